// libFuzzer target: any frame from a logged-in or anonymous game, through the server's
// decoding and event handlers, against a real in-memory database.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include "platform/net/EngineIo.h"
#include "platform/net/SocketIo.h"
#include "platform/net/WireError.h"
#include "server/EventRouter.h"
#include "server/GameState.h"
#include "server/PrivateRoomEvents.h"
#include "server/PrivateRooms.h"
#include "server/SqliteStorage.h"
#include "server/WsFrames.h"

using namespace lakeside;
using namespace lakeside::server;

namespace {
struct FakePeer : Peer {
    std::string id, addr = "fuzz";
    size_t sent = 0;
    const std::string& playerId() const override { return id; }
    void BindPlayer(const std::string& p) override { id = p; }
    void Send(std::string frame) override { sent += frame.size(); }
    const std::string& address() const override { return addr; }
};
struct NoDelivery : Delivery {
    void SendToPlayer(const std::string&, std::string) override {}
};
struct Fixture {
    SqliteStorage storage{":memory:"};
    int64_t now = 1'800'000'000;
    GameState state{storage, [this] { return now; }};
    NoDelivery delivery;
    std::shared_ptr<spdlog::logger> log = std::make_shared<spdlog::logger>("fuzz", std::make_shared<spdlog::sinks::null_sink_mt>());
    EventRouter router{state, delivery, log};
    // Private tournaments too, with a rival after a minute so every path is reachable.
    PrivateRooms rooms{state, delivery, log, TournamentRivals(), 60};
    Fixture() { PrivateRoomEvents::Register(router, rooms); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture* f = new Fixture();
    if (size == 0) return 0;
    // The first byte picks the peer's state and moves the clock, so round ends are reached.
    uint8_t mode = data[0];
    f->now += (mode & 0x0F) * 7200;
    f->rooms.Tick();
    FakePeer peer;
    if (mode & 0x10) peer.id = "fuzz-player";
    if (mode & 0x20) f->state.Login({"fuzz-player", "Fuzz", "Linux", "English", ""});
    std::string frame(reinterpret_cast<const char*>(data + 1), size - 1);
    auto dispatch = [&](const std::string& text) {
        try {
            auto p = EngineIo::Decode(text);
            if (p.type != EngineIoType::Message) return;
            auto sp = SocketIo::Decode(p.data);
            if (sp.type != SocketIoType::Event) return;
            f->router.Dispatch(peer, SocketIo::ParseEvent(sp.data));
        } catch (const WireError&) {
        }
    };
    if (mode & 0x80) {
        // The bytes as a WebSocket stream: every text message it yields is a frame.
        WsFrameReader reader(4096);
        size_t pos = 0;
        for (;;) {
            auto item = reader.Next(frame.data(), frame.size(), pos);
            if (item.kind == WsFrameReader::Kind::Text && WsFrames::ValidUtf8(item.payload)) dispatch(std::string(item.payload));
            else if (item.kind == WsFrameReader::Kind::NeedMore || item.kind == WsFrameReader::Kind::Error ||
                     item.kind == WsFrameReader::Kind::TooBig)
                break;
        }
    } else {
        dispatch(frame);
    }
    if (mode & 0x40) f->state.Flush();
    return 0;
}
