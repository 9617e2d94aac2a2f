/*
 * Checks WebSocket frame reading and writing on plain byte strings, with no socket. Client frames
 * go through ReadAll, which feeds one reader piece by piece and collects what it reports, so the
 * same bytes can be tried with different splits. Where the position or the size hint matters, a
 * test calls Next itself. The last tests cover the frames the server writes and its UTF-8 check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WsClientFrames.h"
#include "server/WsFrames.h"

using lakeside::server::WsFrameReader;
using lakeside::server::WsFrames;
using Kind = WsFrameReader::Kind;
using lakeside::test::ClientFrame;

namespace {

// Holds its own copy of the payload, so it stays valid after the reader and the buffer are gone.
struct Read {
    Kind kind;
    std::string payload;
};

// Everything the reader makes of the bytes, fed in pieces of the given size.
std::vector<Read> ReadAll(std::string bytes, size_t piece, size_t max = 1000) {
    WsFrameReader reader(max);
    std::vector<Read> out;
    std::string buffer;
    // The reader advances pos past what it has consumed. The buffer only grows and is never
    // trimmed, so pos stays a valid offset into it.
    size_t pos = 0;
    for (size_t fed = 0; fed < bytes.size();) {
        size_t n = std::min(piece, bytes.size() - fed);
        buffer.append(bytes, fed, n);
        fed += n;
        // One piece may complete several frames, so the reader is asked again until it wants more
        // bytes.
        for (;;) {
            auto item = reader.Next(buffer.data(), buffer.size(), pos);
            if (item.kind == Kind::NeedMore) break;
            out.push_back({item.kind, std::string(item.payload)});
            // Nothing after a refused frame is read, so the failure is the last entry in the
            // result.
            if (item.kind == Kind::Error || item.kind == Kind::TooBig) return out;
        }
    }
    return out;
}

}  // namespace

TEST(WsFrames, ReadsMessagesWhateverPiecesTheyArriveIn) {
    std::string big(70000, 'x');  // a 64-bit length
    std::string mid(300, 'y');    // a 16-bit length
    std::string bytes = ClientFrame(0x1, "42[\"GET_UNIX_TIME\"]") + ClientFrame(0x1, mid) +
                        ClientFrame(0x1, "4", false) + ClientFrame(0x9, "ping") +  // control inside a message
                        ClientFrame(0x0, "2[\"A\"", false) + ClientFrame(0x0, "]") + ClientFrame(0x2, "bin") +
                        ClientFrame(0x1, big) + ClientFrame(0x8, "");
    // Single bytes split every header, and the full size delivers everything at once. Both must
    // give the same result.
    for (size_t piece : {size_t{1}, size_t{7}, size_t{4096}, bytes.size()}) {
        auto got = ReadAll(bytes, piece, 100000);
        // Nine frames make seven items, because the three text fragments join into one message.
        // The ping sent between them is reported first, since the message is complete only with
        // its last fragment.
        ASSERT_EQ(got.size(), 7u) << piece;
        EXPECT_EQ(got[0].payload, "42[\"GET_UNIX_TIME\"]");
        EXPECT_EQ(got[1].payload, mid);
        EXPECT_EQ(got[2].kind, Kind::Ping);
        EXPECT_EQ(got[2].payload, "ping");
        EXPECT_EQ(got[3].kind, Kind::Text);
        EXPECT_EQ(got[3].payload, "42[\"A\"]");
        EXPECT_EQ(got[4].kind, Kind::Binary);
        EXPECT_EQ(got[5].payload, big);
        EXPECT_EQ(got[6].kind, Kind::Close);
    }
}

TEST(WsFrames, RejectsWhatAGameMustNotSend) {
    // The second byte is 0x02: a length of two without the 0x80 mask bit.
    std::string unmasked = "\x81\x02hi";
    struct Case {
        std::string bytes;
        Kind kind;
    } cases[] = {
        {unmasked, Kind::Error},
        {ClientFrame(0x1, "x", true, 0x40), Kind::Error},                   // compression was never agreed
        {ClientFrame(0x3, "x"), Kind::Error},                               // no such opcode
        {ClientFrame(0x0, "x"), Kind::Error},                               // continuation of nothing
        {ClientFrame(0x1, "a", false) + ClientFrame(0x1, "b"), Kind::Error},  // a message inside a message
        {ClientFrame(0x9, "p", false), Kind::Error},                        // fragmented control frame
        {ClientFrame(0x9, std::string(126, 'p')), Kind::Error},             // control frame too long
        {ClientFrame(0x1, std::string(1001, 'x')), Kind::TooBig},
        {ClientFrame(0x1, std::string(600, 'x'), false) + ClientFrame(0x0, std::string(600, 'x')), Kind::TooBig},
    };
    // The default limit of 1000 applies here. 1001 bytes exceed it in a single frame, while two
    // fragments of 600 each fit alone and exceed it only together, at 1200.
    for (auto& c : cases) {
        auto got = ReadAll(c.bytes, c.bytes.size());
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back().kind, c.kind);
    }
    // An oversized frame is refused from its header alone, before its payload is buffered.
    WsFrameReader reader(1000);
    // Eight bytes are the whole header for this size: two fixed, two of extended length and four
    // of mask key.
    std::string header = ClientFrame(0x1, std::string(5000, 'x')).substr(0, 8);
    size_t pos = 0;
    EXPECT_EQ(reader.Next(header.data(), header.size(), pos).kind, Kind::TooBig);
}

TEST(WsFrames, SaysHowMuchAnIncompleteFrameNeeds) {
    WsFrameReader reader(100000);
    std::string f = ClientFrame(0x1, std::string(3000, 'z'));
    std::string part = f.substr(0, 100);
    size_t pos = 0;
    // Only 100 bytes are there, so pos must stay at the frame's start for the next attempt. need()
    // counts the whole frame, 8 of header plus 3000 of payload, not just the missing part.
    EXPECT_EQ(reader.Next(part.data(), part.size(), pos).kind, Kind::NeedMore);
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(reader.need(), f.size());
}

TEST(WsFrames, WritesPlainFramesWithTheRightLength) {
    // The sizes sit on both sides of each change in header: 125 takes 2 bytes, 126 and 65535 take
    // 4, and 65536 takes 10.
    for (size_t n : {size_t{0}, size_t{125}, size_t{126}, size_t{65535}, size_t{65536}}) {
        std::string out;
        WsFrames::AppendText(out, std::string(n, 'q'));
        size_t header = n < 126 ? 2 : n < 65536 ? 4 : 10;
        ASSERT_EQ(out.size(), header + n);
        EXPECT_EQ(static_cast<unsigned char>(out[0]), 0x81u);
        EXPECT_EQ(static_cast<unsigned char>(out[1]) & 0x80u, 0u);  // servers never mask
    }
}

TEST(WsFrames, TextMustBeUtf8) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"plain ascii text, longer than a word", true},
        {"Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84", true},  // Polish
        {"\xE6\x97\xA5\xE6\x9C\xAC", true},
        {"\xF0\x9F\x90\x9F fish", true},
        {"\xC0\xAF", false},          // overlong
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"abc\xC5", false},           // cut short
        {"\x80", false},
    };
    // The last case is a continuation byte with no lead byte before it, the reverse of the one cut
    // short.
    for (auto& c : cases) EXPECT_EQ(WsFrames::ValidUtf8(c.text), c.valid) << c.text;
}
