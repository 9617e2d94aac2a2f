#include "server/Session.h"

#include <random>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>

#include "platform/net/EngineIo.h"
#include "platform/net/JsonScan.h"
#include "platform/net/SocketIo.h"
#include "platform/net/WireError.h"
#include "server/GameServer.h"

namespace lakeside::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

namespace {
std::string NewSid() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    thread_local std::mt19937_64 rng{std::random_device{}()};
    std::string s(20, ' ');
    for (char& c : s) c = kChars[rng() % 64];
    return s;
}
constexpr int kMaxMalformed = 50;  // then the peer is not a game and is dropped
}  // namespace

Session::Session(asio::ip::tcp::socket socket, GameServer& server, std::string address)
    : ws_(std::move(socket)), server_(server), address_(std::move(address)), pingTimer_(ws_.get_executor()) {
    tokens_ = server_.options().eventsPerSecond * 2;
    lastRefill_ = std::chrono::steady_clock::now();
}

Session::~Session() = default;

void Session::Run() {
    parser_.header_limit(8 * 1024);
    beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(10));
    http::async_read(beast::get_lowest_layer(ws_), buffer_, parser_,
                     [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRequest(ec); });
}

void Session::OnRequest(beast::error_code ec) {
    if (ec) return Close("bad HTTP request: " + ec.message());
    auto& req = parser_.get();
    std::string why;
    if (!EngineIo::AcceptsTarget(std::string_view(req.target().data(), req.target().size()), &why)) {
        server_.log().info("{}: refused {}: {}", address_, std::string(req.target()), why);
        int code = why == "unsupported transport" ? 0 : why == "unsupported protocol version" ? 5 : 3;
        return Reject(http::status::bad_request, code, why == "unsupported transport" ? "Transport unknown" : "Bad request");
    }
    if (!websocket::is_upgrade(req)) return Reject(http::status::bad_request, 3, "Bad request");
    beast::get_lowest_layer(ws_).expires_never();
    websocket::stream_base::timeout t{};
    t.handshake_timeout = std::chrono::seconds(10);
    t.idle_timeout = websocket::stream_base::none();  // Engine.IO pings do this job
    t.keep_alive_pings = false;
    ws_.set_option(t);
    ws_.read_message_max(server_.options().limits.maxFrameBytes);
    ws_.async_accept(req, [self = shared_from_this()](beast::error_code ec) { self->OnAccept(ec); });
}

void Session::Reject(http::status status, int code, const std::string& message) {
    rejection_ = std::make_shared<http::response<http::string_body>>(status, 11);
    rejection_->set(http::field::content_type, "application/json");
    rejection_->body() = "{\"code\":" + std::to_string(code) + ",\"message\":\"" + message + "\"}";
    rejection_->keep_alive(false);
    rejection_->prepare_payload();
    http::async_write(beast::get_lowest_layer(ws_), *rejection_, [self = shared_from_this()](beast::error_code, size_t) {
        self->Close("refused handshake");
    });
}

void Session::OnAccept(beast::error_code ec) {
    if (ec) return Close("WebSocket handshake failed: " + ec.message());
    open_ = true;
    sid_ = NewSid();
    EngineIoOpen o;
    o.sid = sid_;
    o.pingInterval = server_.options().pingIntervalMs;
    o.pingTimeout = server_.options().pingTimeoutMs;
    o.maxPayload = static_cast<int64_t>(server_.options().limits.maxFrameBytes);
    Queue(std::make_shared<const std::string>(EngineIo::EncodeOpen(o)));
    PingPhase(false);
    Read();
}

void Session::PingPhase(bool sendPing) {
    if (closed_) return;
    if (sendPing) {
        awaitingPong_ = true;
        Queue(std::make_shared<const std::string>(EngineIo::Encode(EngineIoType::Ping)));
        pingTimer_.expires_after(std::chrono::milliseconds(server_.options().pingTimeoutMs));
    } else {
        pingTimer_.expires_after(std::chrono::milliseconds(server_.options().pingIntervalMs));
    }
    pingTimer_.async_wait([self = shared_from_this(), sendPing](beast::error_code ec) {
        if (ec || self->closed_) return;
        if (sendPing && self->awaitingPong_) return self->Close("ping timeout");
        if (sendPing && !self->socketConnected_) return self->Close("no Socket.IO connect");
        self->PingPhase(!sendPing);
    });
}

void Session::Read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) {
        if (ec) {
            if (ec == websocket::error::message_too_big)
                self->server_.log().warn("{}: dropped: a frame exceeds {} bytes", self->address_,
                                         self->server_.options().limits.maxFrameBytes);
            return self->Close(ec.message());
        }
        if (!self->ws_.got_text()) {
            self->buffer_.consume(self->buffer_.size());
            self->Malformed("binary frame");
        } else {
            // A flat buffer holds the message in one piece: handle it where it lies.
            auto data = self->buffer_.data();
            self->Handle(std::string_view(static_cast<const char*>(data.data()), data.size()));
            self->buffer_.consume(self->buffer_.size());
        }
        if (!self->closed_) self->Read();
    });
}

void Session::Malformed(const std::string& what) {
    // Log at most once a second per connection so a flood cannot fill the disk.
    auto now = std::chrono::steady_clock::now();
    if (now - lastWarn_ >= std::chrono::seconds(1)) {
        server_.log().warn("{}: dropped input: {}{}", address_, what,
                           suppressed_ ? " (and " + std::to_string(suppressed_) + " more)" : "");
        lastWarn_ = now;
        suppressed_ = 0;
    } else {
        ++suppressed_;
    }
    if (++malformed_ > kMaxMalformed) Close("too much malformed input");
}

void Session::Handle(std::string_view frame) {
    // Almost every frame is an Engine.IO message; it needs no copy.
    if (!frame.empty() && frame[0] == '4' && frame.size() <= server_.options().limits.maxFrameBytes)
        return HandleMessage(frame.substr(1));
    EngineIoPacket p;
    try {
        p = EngineIo::Decode(frame, server_.options().limits);
    } catch (const WireError& e) {
        return Malformed(e.what());
    }
    switch (p.type) {
        case EngineIoType::Pong: awaitingPong_ = false; return;
        case EngineIoType::Ping: Queue(std::make_shared<const std::string>(EngineIo::Encode(EngineIoType::Pong, p.data))); return;
        case EngineIoType::Close: return Close("closed by the peer");
        case EngineIoType::Message: return HandleMessage(p.data);
        default: return;
    }
}

bool Session::TakeToken() {
    double rate = server_.options().eventsPerSecond;
    if (rate <= 0) return true;
    auto now = std::chrono::steady_clock::now();
    double dt = std::chrono::duration<double>(now - lastRefill_).count();
    lastRefill_ = now;
    tokens_ = std::min(rate * 2, tokens_ + dt * rate);
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
}

bool Session::HandleEventFast(std::string_view data) {
    // An event on the default namespace without an acknowledgement id: "2[...]". Whatever
    // this path does not accept goes the long way, which gives the same answers and errors.
    if (!socketConnected_ || data.size() < 2 || data[0] != '2' || data[1] != '[') return false;
    const auto& limits = server_.options().limits;
    std::vector<std::string_view> parts;
    try {
        parts = JsonScan::SplitArray(data.substr(1), limits.maxJsonDepth);
    } catch (const WireError&) {
        return false;
    }
    if (parts.empty() || parts[0].size() < 2 || parts[0].front() != '"') return false;
    std::string_view name = parts[0].substr(1, parts[0].size() - 2);
    std::string unquoted;
    if (name.find('\\') != std::string_view::npos) {
        unquoted = JsonScan::Unquote(parts[0]);
        name = unquoted;
    }
    if (name.empty() || name.size() > limits.maxEventNameBytes) return false;
    if (!TakeToken()) {
        Malformed("over the event rate limit");
        return true;
    }
    server_.router().Dispatch(*this, RoutedEvent{name, parts.size() > 1 ? parts[1] : std::string_view()});
    return true;
}

void Session::HandleMessage(std::string_view data) {
    if (HandleEventFast(data)) return;
    const auto& limits = server_.options().limits;
    SocketIoPacket sp;
    try {
        sp = SocketIo::Decode(data, limits);
    } catch (const WireError& e) {
        return Malformed(e.what());
    }
    switch (sp.type) {
        case SocketIoType::Connect:
            if (sp.nsp != "/") {
                Queue(std::make_shared<const std::string>("44" + sp.nsp + ",{\"message\":\"Invalid namespace\"}"));
                return;
            }
            socketConnected_ = true;
            Queue(std::make_shared<const std::string>("40{\"sid\":\"" + NewSid() + "\"}"));
            return;
        case SocketIoType::Disconnect: return Close("Socket.IO disconnect");
        case SocketIoType::Event: break;
        default: return;  // acknowledgements are not used
    }
    if (!socketConnected_ || sp.nsp != "/") return Malformed("event outside the connected namespace");
    if (!TakeToken()) return Malformed("over the event rate limit");
    SocketIoEvent event;
    try {
        event = SocketIo::ParseEvent(sp.data, limits);
    } catch (const WireError& e) {
        return Malformed(e.what());
    }
    server_.router().Dispatch(*this, event);
}

void Session::BindPlayer(const std::string& id) {
    playerId_ = id;
    server_.Bind(id, shared_from_this());
}

void Session::Send(std::string frame) {
    auto f = std::make_shared<const std::string>(std::move(frame));
    asio::dispatch(ws_.get_executor(), [self = shared_from_this(), f] { self->Queue(f); });
}

void Session::Queue(std::shared_ptr<const std::string> frame) {
    if (closed_ || !open_) return;
    queuedBytes_ += frame->size();
    out_.push_back(std::move(frame));
    if (queuedBytes_ > server_.options().maxQueuedBytes) return Close("the peer reads too slowly");
    Write();
}

void Session::Write() {
    if (writing_ || out_.empty() || closed_) return;
    writing_ = true;
    ws_.text(true);
    // The frame rides along with the handler, so closing never frees a buffer in flight.
    auto frame = out_.front();
    ws_.async_write(asio::buffer(*frame), [self = shared_from_this(), frame](beast::error_code ec, size_t) {
        self->writing_ = false;
        if (self->closed_) return;
        if (ec) return self->Close("write failed: " + ec.message());
        self->queuedBytes_ -= frame->size();
        self->out_.pop_front();
        self->Write();
    });
}

void Session::Close(const std::string& why) {
    if (closed_) return;
    closed_ = true;
    server_.log().debug("{}: connection closed: {}", address_, why);
    pingTimer_.cancel();
    beast::error_code ignored;
    auto& sock = beast::get_lowest_layer(ws_).socket();
    sock.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    sock.close(ignored);
    out_.clear();
    queuedBytes_ = 0;
    server_.Closed(this, playerId_, address_);
}

}  // namespace lakeside::server
