/*
 * Pins down the text formats the network code reads and writes, from the outer layer inwards:
 * Engine.IO packets, the Socket.IO packets inside them, and the JSON arguments inside those.
 * Server addresses are tested at the end. The codecs are called as plain functions on strings,
 * with no connection, and bad input from a peer is expected to raise WireError. Address and
 * handshake checks instead report failure through their result, with an optional reason.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/net/EngineIo.h"
#include "platform/net/JsonScan.h"
#include "platform/net/ServerUrl.h"
#include "platform/net/SocketIo.h"
#include "platform/net/WireError.h"

using namespace lakeside;

TEST(EngineIoCodec, EncodesAndDecodesEveryPacketType) {
    EXPECT_EQ(EngineIo::Encode(EngineIoType::Ping), "2");
    // The leading 4 is the Engine.IO message type and the 2 after it already belongs to the
    // Socket.IO packet, which is why event frames begin with 42.
    EXPECT_EQ(EngineIo::Encode(EngineIoType::Message, "2[\"x\"]"), "42[\"x\"]");
    auto p = EngineIo::Decode("3probe");
    EXPECT_EQ(p.type, EngineIoType::Pong);
    EXPECT_EQ(p.data, "probe");
    EXPECT_EQ(EngineIo::Decode("6").type, EngineIoType::Noop);
}

TEST(EngineIoCodec, RejectsBadPacketsWithAClearError) {
    WireLimits small;
    // Low enough for the ten-byte frame below to break it, while the other frames fit and must
    // fail for their own reasons.
    small.maxFrameBytes = 8;
    struct Case {
        std::string frame;
        std::string message;
    } cases[] = {
        {"", "empty"},
        {"9", "unknown Engine.IO packet type"},
        {"b4AAA", "unknown Engine.IO packet type"},  // binary payloads of the polling transport
        {"4123456789", "exceeds the limit"},
    };
    for (auto& c : cases) {
        try {
            EngineIo::Decode(c.frame, small);
            ADD_FAILURE() << "accepted " << c.frame;
        } catch (const WireError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.frame << ": " << e.what();
        }
    }
}

TEST(EngineIoCodec, OpenPacketRoundTripsAndValidates) {
    EngineIoOpen o;
    o.sid = "abc";
    o.pingInterval = 100;
    o.pingTimeout = 50;
    std::string frame = EngineIo::EncodeOpen(o);
    EXPECT_EQ(frame, R"(0{"sid":"abc","upgrades":[],"pingInterval":100,"pingTimeout":50,"maxPayload":1000000})");
    // DecodeOpen takes the JSON alone, so the type digit in front is cut off first.
    auto back = EngineIo::DecodeOpen(frame.substr(1));
    EXPECT_EQ(back.sid, "abc");
    EXPECT_EQ(back.pingInterval, 100);
    EXPECT_THROW(EngineIo::DecodeOpen("{}"), WireError);
    EXPECT_THROW(EngineIo::DecodeOpen("{\"sid\":\"a\",\"pingInterval\":-5}"), WireError);
    EXPECT_THROW(EngineIo::DecodeOpen("not json"), WireError);
}

TEST(EngineIoCodec, HandshakeTargets) {
    EXPECT_EQ(EngineIo::Target(), "/socket.io/?EIO=4&transport=websocket");
    EXPECT_TRUE(EngineIo::AcceptsTarget("/socket.io/?EIO=4&transport=websocket"));
    // The parameters may come in another order and with extra ones between or after them.
    EXPECT_TRUE(EngineIo::AcceptsTarget("/socket.io/?transport=websocket&EIO=4&t=abc"));
    std::string why;
    EXPECT_FALSE(EngineIo::AcceptsTarget("/socket.io/?EIO=3&transport=websocket", &why));
    EXPECT_EQ(why, "unsupported protocol version");
    EXPECT_FALSE(EngineIo::AcceptsTarget("/socket.io/?EIO=4&transport=polling", &why));
    EXPECT_EQ(why, "unsupported transport");
    EXPECT_FALSE(EngineIo::AcceptsTarget("/other/?EIO=4&transport=websocket", &why));
}

TEST(SocketIoCodec, PacketsWithNamespaceAndAckId) {
    // Read from the left: type 2, a namespace that ends at the comma, the digits 12 as
    // acknowledgement id, then the JSON from the bracket on. A packet without a namespace gets
    // "/".
    auto p = SocketIo::Decode("2/admin,12[\"a\",1]");
    EXPECT_EQ(p.type, SocketIoType::Event);
    EXPECT_EQ(p.nsp, "/admin");
    EXPECT_EQ(p.ackId.value(), 12u);
    EXPECT_EQ(p.data, "[\"a\",1]");
    EXPECT_EQ(SocketIo::Encode(p), "2/admin,12[\"a\",1]");
    auto c = SocketIo::Decode("0");
    EXPECT_EQ(c.type, SocketIoType::Connect);
    EXPECT_EQ(c.nsp, "/");
    // Type 5 is an event with binary attachments, which this codec refuses.
    EXPECT_THROW(SocketIo::Decode("51-[\"a\",{\"_placeholder\":true,\"num\":0}]"), WireError);
    EXPECT_THROW(SocketIo::Decode("2[\"a\""), WireError);
    // The id has 21 digits, more than 64 bits can hold, and has to be rejected, not wrapped round.
    EXPECT_THROW(SocketIo::Decode("2123456789012345678901[\"a\"]"), WireError);
}

// The outgoing rule: whole JSON values go in as values, anything else as a string.
TEST(SocketIoCodec, OutgoingPayloadRule) {
    // The text has to be one complete JSON value to go in as it is. "17 18" is two values and so
    // becomes a string. The thirty-digit number keeps all its digits, which shows it is copied as
    // text and not passed through a double.
    struct Case {
        const char* text;
        const char* json;
    } cases[] = {
        {"17", "17"},
        {"{\"offset\":0,\"itemsLimit\":20}", "{\"offset\":0,\"itemsLimit\":20}"},
        {"g:player-1", "\"g:player-1\""},
        {"", "\"\""},
        {"true", "true"},
        {"17 18", "\"17 18\""},
        {"012", "\"012\""},  // not a JSON number, so it keeps its leading zero
        {"say \"hi\"\n", "\"say \\\"hi\\\"\\n\""},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"1e999", "\"1e999\""},  // no peer could read it as a number
    };
    for (auto& c : cases) EXPECT_EQ(SocketIo::PayloadJson(c.text), c.json) << c.text;
    // No payload leaves the argument out altogether, unlike an empty payload, which by the rule
    // above is sent as "".
    EXPECT_EQ(SocketIo::EventFrame("GET_UNIX_TIME", std::nullopt), "42[\"GET_UNIX_TIME\"]");
    EXPECT_EQ(SocketIo::EventFrame("GET_TOURNAMENT_PARTICIPANTS", std::string_view("17")),
              "42[\"GET_TOURNAMENT_PARTICIPANTS\",17]");
}

// The incoming rule: a string argument arrives bare, any other value as its JSON text.
TEST(SocketIoCodec, IncomingArgumentRule) {
    struct Case {
        const char* data;
        const char* name;
        const char* text;
    } cases[] = {
        {"[\"GET_UNIX_TIME\",1766460000]", "GET_UNIX_TIME", "1766460000"},
        {"[\"USER_GET_PRIVATE_TOURNAMENTS\",\"NOT_AVAILABLE\"]", "USER_GET_PRIVATE_TOURNAMENTS", "NOT_AVAILABLE"},
        {"[\"E\", {\"a\": [1, 2.5]} ]", "E", "{\"a\": [1, 2.5]}"},
        {"[\"E\",\"caf\\u00e9 \\ud83d\\udc1f\"]", "E", "caf\xC3\xA9 \xF0\x9F\x90\x9F"},
        {"[\"USER_LOGIN\"]", "USER_LOGIN", ""},
        {"[\"E\",[]]", "E", "[]"},
        {"[\"E\",12345678901234567890123]", "E", "12345678901234567890123"},
    };
    for (auto& c : cases) {
        auto e = SocketIo::ParseEvent(c.data);
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.FirstArgText(), c.text) << c.data;
    }
}

TEST(SocketIoCodec, MalformedEventsAreRejected) {
    // Covers wrong outer shapes, an empty or non-string name, broken separators, invalid numbers
    // and literals, raw control characters, surrogates without their partner and text after the
    // closing bracket.
    const char* bad[] = {
        "[]", "[1]", "[\"\"]", "{\"a\":1}", "[\"E\",]", "[\"E\" 1]", "[\"E\",01]", "[\"E\",\"\x01\"]",
        "[\"E\",nul]", "[\"E\",\"\\x\"]", "[\"E\",\"\\udc00\"]", "[\"E\",\"\\ud83d x\"]", "[\"E\"] x", "[\"E\",{\"a\"}]", "[\"E\",{1:2}]", "[\"E\",1.]", "[\"E\",-]",
    };
    for (const char* b : bad) EXPECT_THROW(SocketIo::ParseEvent(b), WireError) << b;
    // This array and the long name below are well-formed JSON, so what rejects them is a limit on
    // nesting and on name length.
    std::string deep = "[\"E\"," + std::string(100, '[') + std::string(100, ']') + "]";
    EXPECT_THROW(SocketIo::ParseEvent(deep), WireError);
    std::string longName = "[\"" + std::string(200, 'n') + "\"]";
    EXPECT_THROW(SocketIo::ParseEvent(longName), WireError);
}

TEST(ServerUrlParse, AcceptsAddressesAndExplainsRejections) {
    auto u = ServerUrl::Parse("http://127.0.0.1:3000");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->host, "127.0.0.1");
    EXPECT_EQ(u->port, "3000");
    EXPECT_EQ(u->path, "/socket.io/");
    // The brackets around an IPv6 address are not part of the host, and a path without a closing
    // slash gains one. With no path at all, as above, the default is /socket.io/.
    auto v6 = ServerUrl::Parse("ws://[::1]:81/game");
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->host, "::1");
    EXPECT_EQ(v6->path, "/game/");
    EXPECT_EQ(ServerUrl::Parse("https://example.org")->port, "443");
    std::string why;
    // In order: no scheme, a foreign scheme, no host, port zero, a port above 65535, and a port
    // with a letter in it.
    for (const char* bad : {"127.0.0.1:3000", "ftp://x", "http://:80", "http://x:0", "http://x:99999", "http://x:8a"}) {
        EXPECT_FALSE(ServerUrl::Parse(bad, &why)) << bad;
        EXPECT_FALSE(why.empty());
    }
}
