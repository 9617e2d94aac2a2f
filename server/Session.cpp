#include "server/Session.h"

#include <cstring>
#include <random>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/write.hpp>
#include <boost/asio/post.hpp>

#include "platform/net/EngineIo.h"
#include "platform/net/JsonScan.h"
#include "platform/net/SocketIo.h"
#include "platform/net/WireError.h"
#include "online/protocol/ProtocolEvents.h"
#include "server/GameServer.h"
#include "server/HttpEndpoints.h"
#include "server/SafeText.h"
#include "server/WsHandshake.h"

namespace lakeside::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {
std::string NewSid() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    thread_local std::mt19937_64 rng{std::random_device{}()};
    std::string s(20, ' ');
    for (char& c : s) c = kChars[rng() % 64];
    return s;
}
constexpr int kMaxMalformed = 50;  // then the peer is not a game and is dropped
constexpr size_t kReadChunk = 2048;  // room past a partial frame for the rest of it
constexpr size_t kLoopBufferBytes = 64 * 1024;
constexpr int kReadsPerWake = 4;     // then the other connections of the loop get their turn
constexpr unsigned kOpClose = 0x8;
constexpr unsigned kOpPong = 0xA;
constexpr auto kHandshakeTime = std::chrono::seconds(10);

// Where every plain connection of this thread's loop reads what arrived, one at a time.
char* LoopReadBuffer() {
    thread_local std::unique_ptr<char[]> buffer(new char[kLoopBufferBytes]);
    return buffer.get();
}
}  // namespace

Session::Session(asio::ip::tcp::socket socket, GameServer& server, size_t loop, std::string address)
    : stream_(std::move(socket), server.tls()),
      executor_(stream_.get_executor()),
      server_(server),
      address_(std::move(address)),
      frames_(server.options().limits.maxFrameBytes),
      loop_(loop),
      pings_(server.pings(loop)),
      timer_(executor_) {
    tokens_ = server_.options().eventsPerSecond * 2;
    lastRefill_ = std::chrono::steady_clock::now();
    serial_ = server_.NextSerial();
}

Session::~Session() = default;

void Session::Run() {
    parser_.header_limit(8 * 1024);
    // The TLS handshake and the upgrade together get a fixed time; the pings take over after.
    timer_.expires_after(kHandshakeTime);
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (!ec && !self->open_) self->Close("no WebSocket upgrade in time");
    });
    stream_.async_handshake([self = shared_from_this()](beast::error_code ec) {
        if (self->closed_) return;
        if (ec) {
            self->server_.metrics().Refused(ServerMetrics::Refusal::TlsHandshake);
            return self->Close("TLS handshake failed: " + ec.message());
        }
        http::async_read(self->stream_, self->buffer_, self->parser_, [self](beast::error_code ec, size_t) { self->OnRequest(ec); });
    });
}

void Session::OnRequest(beast::error_code ec) {
    if (closed_) return;
    if (ec) return Close("bad HTTP request: " + ec.message());
    auto& req = parser_.get();
    std::string_view target(req.target().data(), req.target().size());
    if (auto endpoint = HttpEndpoints::Match(std::string_view(req.method_string().data(), req.method_string().size()), target)) {
        auto reply = server_.Answer(*endpoint);
        http::response<http::string_body> r{static_cast<http::status>(reply.status), req.version()};
        r.set(http::field::content_type, reply.contentType);
        r.set(http::field::cache_control, "no-store");
        r.body() = std::move(reply.body);
        return Respond(std::move(r), "answered an endpoint");
    }
    std::string why;
    if (!EngineIo::AcceptsTarget(target, &why)) {
        server_.log().info("{}: refused {}: {}", address_, SafeText::Escape(target, 200), why);
        int code = why == "unsupported transport" ? 0 : why == "unsupported protocol version" ? 5 : 3;
        return Reject(http::status::bad_request, code, why == "unsupported transport" ? "Transport unknown" : "Bad request");
    }
    auto answer = WsHandshake::Answer(req);
    if (answer.result() == http::status::bad_request) return Reject(http::status::bad_request, 3, "Bad request");
    if (answer.result() != http::status::switching_protocols) {
        server_.metrics().Refused(ServerMetrics::Refusal::BadRequest);
        return Respond(std::move(answer), "refused handshake");
    }
    reply_ = std::make_shared<http::response<http::string_body>>(std::move(answer));
    http::async_write(stream_, *reply_, [self = shared_from_this()](beast::error_code ec, size_t) { self->OnAccept(ec); });
}

void Session::Reject(http::status status, int code, const std::string& message) {
    server_.metrics().Refused(ServerMetrics::Refusal::BadRequest);
    http::response<http::string_body> r{status, 11};
    r.set(http::field::content_type, "application/json");
    r.body() = "{\"code\":" + std::to_string(code) + ",\"message\":\"" + message + "\"}";
    Respond(std::move(r), "refused handshake");
}

void Session::Respond(http::response<http::string_body> response, const char* why) {
    reply_ = std::make_shared<http::response<http::string_body>>(std::move(response));
    reply_->keep_alive(false);
    reply_->prepare_payload();
    http::async_write(stream_, *reply_, [self = shared_from_this(), why](beast::error_code, size_t) { self->Close(why); });
}

void Session::OnAccept(beast::error_code ec) {
    if (closed_) return;
    if (ec) return Close("WebSocket handshake failed: " + ec.message());
    reply_.reset();
    timer_.cancel();  // the pings watch the connection from here on
    if (!stream_.secure()) {
        // Plain reads happen when the socket is readable and must not block.
        beast::error_code nb;
        stream_.socket().non_blocking(true, nb);
    }
    // Bytes a game sent right behind its request are the first frames.
    auto rest = buffer_.data();
    in_.resize(rest.size());
    if (rest.size() > 0) std::memcpy(in_.data(), rest.data(), rest.size());
    inEnd_ = rest.size();
    buffer_ = beast::flat_buffer();
    // The request's header fields are not needed past the handshake.
    (void)parser_.release();
    open_ = true;
    EngineIoOpen o;
    o.sid = NewSid();
    o.pingInterval = server_.options().pingIntervalMs;
    o.pingTimeout = server_.options().pingTimeoutMs;
    o.maxPayload = static_cast<int64_t>(server_.options().limits.maxFrameBytes);
    Queue(EngineIo::EncodeOpen(o));
    PingPhase(false);
    Read();
}

void Session::PingPhase(bool sendPing) {
    if (closed_ || leaving_) return;
    if (sendPing) {
        awaitingPong_ = true;
        Queue(EngineIo::Encode(EngineIoType::Ping));
    }
    pingWaitIsTimeout_ = sendPing;
    pings_.After(weak_from_this(), sendPing ? PingSchedule::Wait::Timeout : PingSchedule::Wait::Interval, ++pingTicket_);
}

void Session::PingDue(uint32_t ticket) {
    if (closed_ || ticket != pingTicket_) return;
    bool sentPing = pingWaitIsTimeout_;
    if (sentPing && awaitingPong_) return Close("ping timeout");
    if (sentPing && !socketConnected_) return Close("no Socket.IO connect");
    PingPhase(!sentPing);
}

void Session::Read() {
    HandleInput(in_.data(), inEnd_, inPos_);
    if (closed_ || tlsGoodbye_) return;
    if (stream_.secure()) return ReadSecure();
    if (inPos_ == inEnd_) {
        std::vector<char>().swap(in_);
        inPos_ = inEnd_ = 0;
    }
    WaitReadable();
}

// TLS holds bytes of its own past what the socket shows, so a TLS connection reads through
// the stream into its own buffer.
void Session::ReadSecure() {
    // Keep what is left of a frame at the front, with room behind it for the rest.
    if (inPos_ > 0) {
        std::memmove(in_.data(), in_.data() + inPos_, inEnd_ - inPos_);
        inEnd_ -= inPos_;
        inPos_ = 0;
    }
    if (inEnd_ == 0 && in_.size() > 8 * kReadChunk) in_ = std::vector<char>(kReadChunk);  // after a big frame
    size_t want = std::max(frames_.need(), inEnd_ + kReadChunk / 2);
    if (in_.size() < want) in_.resize(std::max(want, std::min(in_.size() * 2, want + kReadChunk * 4)));
    stream_.async_read_some(asio::buffer(in_.data() + inEnd_, in_.size() - inEnd_),
                            [self = shared_from_this()](beast::error_code ec, size_t n) {
                                if (self->closed_) return;
                                if (ec) return self->Close(ec.message());
                                self->inEnd_ += n;
                                self->Read();
                            });
}

void Session::WaitReadable() {
    stream_.socket().async_wait(asio::socket_base::wait_read, [self = shared_from_this()](beast::error_code ec) {
        if (self->closed_) return;
        if (ec) return self->Close(ec.message());
        self->ReadSome();
    });
}

void Session::ReadSome() {
    for (int reads = 0; reads < kReadsPerWake; ++reads) {
        if (closed_) return;
        beast::error_code ec;
        if (inPos_ == inEnd_) {
            // Nothing pending: whole frames are handled straight from the loop's buffer.
            char* buffer = LoopReadBuffer();
            size_t n = stream_.socket().read_some(asio::buffer(buffer, kLoopBufferBytes), ec);
            if (ec == asio::error::would_block || ec == asio::error::try_again) return WaitReadable();
            if (ec) return Close(ec.message());
            size_t pos = 0;
            HandleInput(buffer, n, pos);
            if (closed_) return;
            if (pos < n) {
                // The start of a frame still on its way keeps room for the whole of it.
                in_.resize(std::max(n - pos + kReadChunk, frames_.need()));
                std::memcpy(in_.data(), buffer + pos, n - pos);
                inPos_ = 0;
                inEnd_ = n - pos;
            }
            // A short read emptied the socket: the next arrival wakes the wait again.
            if (n < kLoopBufferBytes) return WaitReadable();
            continue;
        }
        // Keep what is left of a frame at the front, with room behind it for the rest.
        if (inPos_ > 0) {
            std::memmove(in_.data(), in_.data() + inPos_, inEnd_ - inPos_);
            inEnd_ -= inPos_;
            inPos_ = 0;
        }
        size_t want = std::max(frames_.need(), inEnd_ + kReadChunk / 2);
        if (in_.size() < want) in_.resize(std::max(want, std::min(in_.size() * 2, want + kReadChunk * 4)));
        size_t room = in_.size() - inEnd_;
        size_t n = stream_.socket().read_some(asio::buffer(in_.data() + inEnd_, room), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) return WaitReadable();
        if (ec) return Close(ec.message());
        inEnd_ += n;
        HandleInput(in_.data(), inEnd_, inPos_);
        if (closed_) return;
        if (inPos_ == inEnd_) {
            std::vector<char>().swap(in_);  // the big frame is done with
            inPos_ = inEnd_ = 0;
        }
        if (n < room) return WaitReadable();
    }
    asio::post(executor_, [self = shared_from_this()] {
        if (!self->closed_) self->ReadSome();
    });
}

void Session::HandleInput(char* data, size_t end, size_t& pos) {
    while (!closed_) {
        auto item = frames_.Next(data, end, pos);
        switch (item.kind) {
            case WsFrameReader::Kind::NeedMore: return;
            case WsFrameReader::Kind::Text:
                if (!WsFrames::ValidUtf8(item.payload)) return Close("a text frame is not UTF-8", true);
                if (banned_ || leaving_) break;  // told and closing: nothing more it says is acted on
                Handle(item.payload);
                break;
            case WsFrameReader::Kind::Binary: Malformed("binary frame"); break;
            case WsFrameReader::Kind::Ping:
                if (leaving_) break;
                // Pings cost an answer like any event, so they share the event rate.
                if (!TakeToken()) {
                    Malformed("over the event rate limit", ServerMetrics::Refusal::EventRate);
                    break;
                }
                Queue(item.payload, kOpPong);
                break;
            case WsFrameReader::Kind::Pong: break;
            case WsFrameReader::Kind::Close: return Farewell();
            case WsFrameReader::Kind::TooBig:
                server_.metrics().Refused(ServerMetrics::Refusal::FrameTooBig);
                server_.log().warn("{}: dropped: a frame exceeds {} bytes", address_, server_.options().limits.maxFrameBytes);
                return Close("message too big");
            case WsFrameReader::Kind::Error: return Close(std::string("WebSocket protocol error: ") + item.error, true);
        }
    }
}

// The peer has said goodbye. Over TLS the goodbye of TLS follows, so the game sees a clean end
// rather than a cut stream; a peer that never gives it is cut off after a moment.
void Session::Farewell() {
    if (!stream_.secure() || writing_) return Close("WebSocket closed by the peer");
    tlsGoodbye_ = true;
    leaving_ = true;  // nothing more goes out
    timer_.expires_after(std::chrono::seconds(2));
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (!ec) self->Close("no TLS goodbye from the peer");
    });
    stream_.async_shutdown([self = shared_from_this()](beast::error_code) { self->Close("WebSocket closed by the peer"); });
}

bool Session::TakeWarning() {
    // At most one warning a second per connection, so a flood cannot fill the disk.
    auto now = std::chrono::steady_clock::now();
    if (now - lastWarn_ < std::chrono::seconds(1)) {
        ++suppressed_;
        return false;
    }
    if (suppressed_) server_.log().info("{}: {} more warnings about this connection were not logged", address_, suppressed_);
    lastWarn_ = now;
    suppressed_ = 0;
    return true;
}

void Session::Malformed(const std::string& what, ServerMetrics::Refusal counted) {
    server_.metrics().Refused(counted);
    if (TakeWarning()) server_.log().warn("{}: dropped input: {}", address_, SafeText::Escape(what, 200));
    if (++malformed_ > kMaxMalformed) Close("too much malformed input", true);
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
        case EngineIoType::Pong:
            // The next ping goes a whole interval after this answer, as the peer expects one
            // within interval + timeout of the last; waiting out the timeout first made the
            // gap exactly that long, and the game's watch dropped the connection.
            if (awaitingPong_) {
                awaitingPong_ = false;
                PingPhase(false);
            }
            return;
        case EngineIoType::Ping:
            if (!TakeToken()) return Malformed("over the event rate limit", ServerMetrics::Refusal::EventRate);
            Queue(EngineIo::Encode(EngineIoType::Pong, p.data));
            return;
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
        Malformed("over the event rate limit", ServerMetrics::Refusal::EventRate);
        return true;
    }
    Dispatch(RoutedEvent{name, parts.size() > 1 ? parts[1] : std::string_view()});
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
                Queue("44" + sp.nsp + ",{\"message\":\"Invalid namespace\"}");
                return;
            }
            socketConnected_ = true;
            Queue("40{\"sid\":\"" + NewSid() + "\"}");
            return;
        case SocketIoType::Disconnect: return Close("Socket.IO disconnect");
        case SocketIoType::Event: break;
        default: return;  // acknowledgements are not used
    }
    if (!socketConnected_ || sp.nsp != "/") return Malformed("event outside the connected namespace");
    if (!TakeToken()) return Malformed("over the event rate limit", ServerMetrics::Refusal::EventRate);
    SocketIoEvent event;
    try {
        event = SocketIo::ParseEvent(sp.data, limits);
    } catch (const WireError& e) {
        return Malformed(e.what());
    }
    Dispatch(event);
}

void Session::Dispatch(const auto& event) {
    // The answers a handler queues leave only once the batch holding its writes is committed,
    // so nothing the game was told is lost if the process dies.
    GameState::TakeThreadWrite();
    dispatching_ = true;
    auto started = std::chrono::steady_clock::now();
    server_.router().Dispatch(*this, event);
    server_.metrics().eventTime().Add(std::chrono::steady_clock::now() - started);
    dispatching_ = false;
    holdUntil_ = std::max(holdUntil_, GameState::TakeThreadWrite());
    Write();
}

void Session::BindPlayer(const std::string& id) {
    playerId_ = id;
    server_.Bind(id, shared_from_this());
    server_.metrics().LoggedIn();
}

void Session::Send(std::string frame) {
    asio::dispatch(executor_, [self = shared_from_this(), f = std::move(frame)] { self->Queue(f); });
}

void Session::SendAfter(std::string frame, uint64_t batch) {
    asio::dispatch(executor_, [self = shared_from_this(), f = std::move(frame), batch] {
        self->holdUntil_ = std::max(self->holdUntil_, batch);
        self->Queue(f);
    });
}

void Session::Committed() {
    asio::post(executor_, [self = shared_from_this()] { self->CommittedHere(); });
}

void Session::CommittedHere() {
    awaitingCommit_ = false;
    Write();
}

void Session::Queue(std::string_view frame, unsigned opcode) {
    if (closed_ || !open_ || leaving_) return;
    size_t before = out_.size();
    WsFrames::Append(out_, opcode, frame);
    size_t added = out_.size() - before;
    queuedBytes_ += added;
    server_.AddQueued(static_cast<int64_t>(added));
    if (queuedBytes_ > server_.options().maxQueuedBytes) {
        server_.metrics().Refused(ServerMetrics::Refusal::SlowReader);
        return Close("the peer reads too slowly", true);
    }
    if (!dispatching_) Write();
}

void Session::Ban() {
    asio::dispatch(executor_, [self = shared_from_this()] {
        if (self->closed_ || self->banned_) return;
        self->banned_ = true;
        self->closeWhenSent_ = true;
        self->Queue(SocketIo::EventFrame(ProtocolEvents::USER_BANED, std::nullopt));
        self->Write();
    });
}

void Session::Shed() {
    asio::post(executor_, [self = shared_from_this()] {
        self->server_.metrics().Refused(ServerMetrics::Refusal::OutputCap);
        self->Close("the server's output buffers are full and this peer reads slowly", true);
        self->server_.ShedDone();
    });
}

void Session::GoAway() {
    asio::dispatch(executor_, [self = shared_from_this()] {
        if (self->closed_ || self->leaving_) return;
        if (!self->open_) return self->Close("server stopping");
        // 1001 "going away": the game reconnects once the server is back.
        static constexpr char kGoingAway[] = "\x03\xE9server stopping";
        self->Queue(std::string_view(kGoingAway, sizeof kGoingAway - 1), kOpClose);
        self->leaving_ = true;
        ++self->pingTicket_;  // no more heartbeats
        self->Write();
    });
}

void Session::Write() {
    if (closeWhenSent_ && out_.empty() && !writing_) return Close("banned", true);
    if (writing_ || out_.empty() || closed_ || dispatching_) return;
    if (server_.state().committedBatch() < holdUntil_) {
        if (!awaitingCommit_) {
            awaitingCommit_ = true;
            server_.WaitForCommit(shared_from_this(), holdUntil_);
        }
        return;
    }
    writing_ = true;
    // Whatever was queued goes in one write; sending_ stays put until the write completes,
    // and the handler keeps the session, so closing never frees a buffer in flight.
    sending_.swap(out_);
    asio::async_write(stream_, asio::buffer(sending_), [self = shared_from_this()](beast::error_code ec, size_t) {
        self->writing_ = false;
        if (self->closed_) return;
        if (ec) return self->Close("write failed: " + ec.message());
        self->queuedBytes_ -= self->sending_.size();
        self->server_.AddQueued(-static_cast<int64_t>(self->sending_.size()));
        // Fifty thousand idle games must not each keep the room of their last answer.
        std::string().swap(self->sending_);
        if (self->out_.empty()) std::string().swap(self->out_);
        self->Write();
    });
}

void Session::Close(const std::string& why, bool notable) {
    if (closed_) return;
    closed_ = true;
    // A peer the server drops is worth one line for the operator; ordinary goodbyes are not.
    if (notable) server_.log().info("{}: closed the connection{}: {}", address_,
                                    playerId_.empty() ? std::string() : " of '" + SafeText::Escape(playerId_) + "'", why);
    else server_.log().debug("{}: connection closed: {}", address_, why);
    timer_.cancel();
    stream_.Close();
    std::string().swap(out_);
    std::vector<char>().swap(in_);
    server_.AddQueued(-static_cast<int64_t>(queuedBytes_.exchange(0)));
    server_.Closed(this, playerId_, address_);
}

}  // namespace lakeside::server
