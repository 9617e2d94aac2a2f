/*
 * Keeps a Socket.IO session to one server alive on a background thread and exchanges events with
 * the caller's thread. An attempt runs from Attempt through Connect and Upgrade to Read, which
 * feeds each frame to Handle; failures along the way end in Lost, which schedules the next
 * attempt. Public methods post their work to the io_context, so connection state stays on the
 * network thread, while received events and the last error cross over under a mutex. Connect must
 * come first, and Close ends the thread after letting queued frames out.
 */
#include "platform/net/SocketIoClient.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fstream>
#include <random>
#include <type_traits>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <spdlog/spdlog.h>

#include "platform/net/EngineIo.h"
#include "platform/net/SocketIo.h"
#include "platform/net/WireError.h"

namespace lakeside {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {
using PlainWs = websocket::stream<beast::tcp_stream>;
using TlsWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// The context of https connections: the system's certificate store, plus the operator's own
// authority when one is named; the peer must present a certificate that chains to one of them.
std::unique_ptr<asio::ssl::context> ClientTls(const std::string& caFile, std::string& why) {
    // Returns null with the reason in why when a certificate source cannot be used, and Connect
    // then starts no thread.
    auto ctx = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
    // Refuses TLS 1.0 and 1.1 even if the server offers nothing newer.
    SSL_CTX_set_min_proto_version(ctx->native_handle(), TLS1_2_VERSION);
    boost::system::error_code ec;
    ctx->set_default_verify_paths(ec);
    if (ec) {
        why = "cannot read the system's certificate store: " + ec.message();
        return nullptr;
    }
    if (!caFile.empty()) {
        // Opening the file first gives a plain system reason, such as a missing file, before
        // OpenSSL tries to parse it.
        if (!std::ifstream(caFile)) {
            why = "cannot read the certificate authority file " + caFile + ": " + std::strerror(errno);
            return nullptr;
        }
        ctx->load_verify_file(caFile, ec);
        if (ec) {
            why = "the certificate authority file " + caFile + " is not usable: " + ec.message();
            return nullptr;
        }
    }
    // Without this mode a client handshake would succeed even when the certificate check had
    // failed.
    ctx->set_verify_mode(asio::ssl::verify_peer);
    return ctx;
}

// The certificate must name the host the game asked for: a name by its DNS names (also sent as
// SNI, so the server can pick the right certificate), an address by its IP addresses.
bool NameTheServer(SSL* ssl, const std::string& host) {
    // Parsing serves as the test for a literal address: a clear ec means host is an IP address.
    // This has to run before the handshake, which is when the name is sent and the certificate
    // compared.
    boost::system::error_code ec;
    asio::ip::make_address(host, ec);
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    if (!ec) return X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
    // A wildcard must stand for a whole label: *.host can match, f*.host cannot.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 && SSL_set1_host(ssl, host.c_str()) == 1;
}

// The verification verdict is asked first because it says what is wrong with the certificate,
// where ec tells just that the handshake failed.
std::string TlsFailure(SSL* ssl, const beast::error_code& ec) {
    long verdict = SSL_get_verify_result(ssl);
    if (verdict != X509_V_OK) return std::string("the server's certificate is refused: ") + X509_verify_cert_error_string(verdict);
    return "TLS handshake failed: " + ec.message();
}
}  // namespace

// State of one Connect call. Once the thread runs, the connection fields are used on it alone and
// need no lock; other threads reach them by posting to ioc.
struct SocketIoClient::Impl {
    // Must outlive the network thread, which the owner's destructor ensures by calling Close.
    SocketIoClient& owner;
    Options opt;
    ServerUrl url;
    std::shared_ptr<spdlog::logger> log;
    // Declared before the resolver, streams and timers that use it, so it is destroyed after them.
    asio::io_context ioc;
    // Keeps run() from returning while nothing is pending; Finish releases it to let the thread
    // end.
    asio::executor_work_guard<asio::io_context::executor_type> work{ioc.get_executor()};
    tcp::resolver resolver{ioc};
    std::unique_ptr<asio::ssl::context> tls;  // https: every connection is TLS
    // The connection: plain or TLS, one of the two.
    std::unique_ptr<PlainWs> ws;
    std::unique_ptr<TlsWs> wss;
    std::string certificateWarning;  // the last one logged, so a retry loop logs it once
    beast::flat_buffer buffer;
    asio::steady_timer retryTimer{ioc};
    asio::steady_timer pingWatch{ioc};
    asio::steady_timer closeGuard{ioc};
    // Frames waiting their turn. A WebSocket stream allows one write in flight, so Flush takes
    // them one at a time and writing marks the one under way.
    std::deque<std::string> writes;
    bool writing = false;
    bool stopping = false;
    bool closing = false;  // the close follows once the queued writes are out
    bool open = false;  // the WebSocket is up (Socket.IO may not be yet)
    uint64_t gen = 0;   // callbacks of an older connection are ignored
    // Seconds before the next retry, without jitter. Lost doubles it up to reconnectDelayMax.
    double delay;
    // Starts as the sum of the default ping interval and timeout, 25000 + 20000, until the
    // server's handshake gives its own.
    std::chrono::milliseconds pingLimit{45000};
    std::minstd_rand rng{std::random_device{}()};

    // Set when the server accepts the session; Lost reads it to tell a lasting connection from a
    // brief one.
    std::chrono::steady_clock::time_point upSince{};

    std::mutex mutex;  // guards received, receivedBytes, flooded and lastError
    std::vector<ReceivedEvent> received;
    size_t receivedBytes = 0;
    bool flooded = false;  // events dropped since the last Poll
    std::string lastError;

    Impl(SocketIoClient& o, Options options, ServerUrl u)
        : owner(o), opt(std::move(options)), url(std::move(u)), delay(opt.reconnectDelay) {
        log = opt.logger ? opt.logger : spdlog::default_logger();
    }

    void SetError(const std::string& e) {
        std::lock_guard lock(mutex);
        lastError = e;
    }

    template <class F>
    void WithWs(F&& f) {
        // f is compiled for both stream types, so callers pass generic lambdas. With neither
        // stream present nothing happens.
        if (wss) f(*wss);
        else if (ws) f(*ws);
    }

    // Starts over with a fresh stream, since one that has been closed is not used again. Raising
    // gen first makes handlers left from the previous stream return at their check.
    void Attempt() {
        if (stopping) return;
        ++gen;
        uint64_t g = gen;
        if (tls) {
            wss = std::make_unique<TlsWs>(ioc, *tls);
            ws.reset();
        } else {
            ws = std::make_unique<PlainWs>(ioc);
            wss.reset();
        }
        // A longer message fails the read and so ends the connection, instead of growing the
        // buffer without bound.
        WithWs([&](auto& s) { s.read_message_max(opt.limits.maxFrameBytes); });
        buffer.clear();
        resolver.async_resolve(url.host, url.port, [this, g](beast::error_code ec, tcp::resolver::results_type r) {
            if (g != gen) return;
            if (ec) return Lost("cannot resolve " + url.host + ": " + ec.message());
            WithWs([&](auto& s) { Connect(s, r); });
        });
    }

    // The connect timeout covers the TCP connect, the TLS handshake and the upgrade together.
    template <class Ws>
    void Connect(Ws& s, const tcp::resolver::results_type& endpoints) {
        uint64_t g = gen;
        auto& tcpStream = beast::get_lowest_layer(s);
        tcpStream.expires_after(std::chrono::milliseconds(static_cast<int64_t>(opt.connectTimeout * 1000)));
        // The handler tests gen before touching s, because a later attempt may have replaced that
        // stream by then.
        tcpStream.async_connect(endpoints, [this, g, &s](beast::error_code ec, const tcp::endpoint&) {
            if (g != gen) return;
            if (ec) return Lost("cannot connect to " + url.ToString() + ": " + ec.message());
            // Small frames go out at once instead of waiting on the previous one's ack.
            beast::error_code ignored;
            beast::get_lowest_layer(s).socket().set_option(tcp::no_delay(true), ignored);
            if constexpr (std::is_same_v<Ws, TlsWs>) {
                // Server name and expected identity must be set before the handshake starts.
                if (!NameTheServer(s.next_layer().native_handle(), url.host)) return Lost("cannot ask TLS for the name " + url.host);
                s.next_layer().async_handshake(asio::ssl::stream_base::client, [this, g, &s](beast::error_code ec) {
                    if (g != gen) return;
                    if (ec) {
                        // Never silently accepted, and worth the player's or operator's eye: a retry
                        // cannot mend it.
                        std::string why = TlsFailure(s.next_layer().native_handle(), ec);
                        // The same reason is logged once across retries; a different one, or the
                        // same one after a successful upgrade has cleared the field, is logged
                        // again.
                        if (why != certificateWarning) log->warn("server connection to {}: {}", url.ToString(), why);
                        certificateWarning = why;
                        return Lost(why);
                    }
                    Upgrade(s);
                });
            } else {
                Upgrade(s);
            }
        });
    }

    template <class Ws>
    void Upgrade(Ws& s) {
        uint64_t g = gen;
        s.set_option(websocket::stream_base::decorator([](websocket::request_type& req) {
            req.set(beast::http::field::user_agent, "lakeside");
        }));
        s.async_handshake(url.host + ":" + url.port, EngineIo::Target(url.path), [this, g, &s](beast::error_code ec) {
            if (g != gen) return;
            if (ec) return Lost("WebSocket handshake failed: " + ec.message());
            // Lifts the connect deadline, which would otherwise cut the established connection
            // off. The ping watch takes over from here.
            beast::get_lowest_layer(s).expires_never();
            certificateWarning.clear();
            open = true;
            // Until the server's open packet brings its ping times, the connect timeout, in
            // seconds, bounds the wait for it: 5 becomes 5000 ms.
            ArmPingWatch(std::chrono::milliseconds(static_cast<int64_t>(opt.connectTimeout * 1000)));
            Read();
        });
    }

    // Setting a new expiry cancels the earlier wait, whose handler then gets an error and returns.
    // Each call therefore pushes the deadline back and leaves one live wait.
    void ArmPingWatch(std::chrono::milliseconds limit) {
        uint64_t g = gen;
        pingWatch.expires_after(limit);
        pingWatch.async_wait([this, g](beast::error_code ec) {
            if (ec || g != gen) return;
            Lost("the server stopped answering (ping timeout)");
        });
    }

    void Read() {
        uint64_t g = gen;
        WithWs([&](auto& s) {
            s.async_read(buffer, [this, g](beast::error_code ec, size_t) {
                if (g != gen) return;
                if (ec) return Lost("connection lost: " + ec.message());
                // Copied out so the buffer is empty before the next read, which would otherwise
                // append to this frame.
                std::string frame = beast::buffers_to_string(buffer.data());
                buffer.consume(buffer.size());
                // After false, Lost has already run and perhaps scheduled a retry, so no new read
                // may start on this stream.
                if (!Handle(frame)) return;
                Read();
            });
        });
    }

    // False when the connection has ended.
    bool Handle(const std::string& frame) {
        EngineIoPacket p;
        try {
            p = EngineIo::Decode(frame, opt.limits);
        } catch (const WireError& e) {
            // A malformed packet costs just itself; the connection goes on.
            log->warn("dropped a packet from the server: {}", e.what());
            return true;
        }
        switch (p.type) {
            case EngineIoType::Open: {
                try {
                    auto o = EngineIo::DecodeOpen(p.data);
                    pingLimit = std::chrono::milliseconds(o.pingInterval + o.pingTimeout);
                } catch (const WireError& e) {
                    Lost(std::string("bad handshake: ") + e.what());
                    return false;
                }
                ArmPingWatch(pingLimit);
                // Asks to join the default namespace. Emit stays refused until the server's
                // Connect packet answers this.
                Send(EngineIo::Encode(EngineIoType::Message, "0"));
                return true;
            }
            case EngineIoType::Ping:
                ArmPingWatch(pingLimit);
                Send(EngineIo::Encode(EngineIoType::Pong, p.data));
                return true;
            case EngineIoType::Close:
                Lost("the server closed the connection");
                return false;
            case EngineIoType::Message: break;
            default: return true;
        }
        SocketIoPacket sp;
        try {
            sp = SocketIo::Decode(p.data, opt.limits);
        } catch (const WireError& e) {
            log->warn("dropped a packet from the server: {}", e.what());
            return true;
        }
        if (sp.nsp != "/") return true;
        switch (sp.type) {
            case SocketIoType::Connect:
                // The exchange makes a repeated Connect packet count as one connection.
                if (!owner.connected_.exchange(true)) owner.connections_.fetch_add(1);
                upSince = std::chrono::steady_clock::now();
                return true;
            case SocketIoType::ConnectError:
                Lost("the server refused the connection: " + sp.data);
                return false;
            case SocketIoType::Disconnect:
                Lost("the server ended the session");
                return false;
            case SocketIoType::Event: {
                try {
                    auto e = SocketIo::ParseEvent(sp.data, opt.limits);
                    // Moving the name out first does no harm, as FirstArgText reads the arguments
                    // alone.
                    ReceivedEvent r{std::move(e.name), e.FirstArgText()};
                    size_t bytes = r.name.size() + r.text.size();
                    std::lock_guard lock(mutex);
                    // Either limit drops the newest event and keeps those already queued. The
                    // warning appears once until Poll clears flooded.
                    if (received.size() >= opt.maxQueuedEvents || receivedBytes + bytes > opt.maxQueuedBytes) {
                        // The game cannot keep up: what it has not taken yet is enough to hold.
                        if (!flooded) log->warn("the server sends faster than the game handles: dropping events");
                        flooded = true;
                        return true;
                    }
                    receivedBytes += bytes;
                    received.push_back(std::move(r));
                } catch (const WireError& e) {
                    log->warn("dropped an event from the server: {}", e.what());
                }
                return true;
            }
            default: return true;  // acknowledgements are not used
        }
    }

    void Send(std::string frame) {
        // Frames sent while the socket is down are discarded, not kept for the next connection.
        if (!open) return;
        writes.push_back(std::move(frame));
        Flush();
    }

    // Starts one write and returns; the write's handler calls it again until the queue is empty.
    // Calls made during a write just leave their frame queued.
    void Flush() {
        if (writing || !open) return;
        if (writes.empty()) {
            if (closing) {
                closing = false;
                // No gen check here: the pending read may see the close first and go through Lost,
                // yet Finish still has to run to let the thread end.
                WithWs([&](auto& s) { s.async_close(websocket::close_code::normal, [this](beast::error_code) { Finish(); }); });
            }
            return;
        }
        writing = true;
        uint64_t g = gen;
        auto frame = std::make_shared<std::string>(std::move(writes.front()));
        writes.pop_front();
        // Runs on the network thread, before the frame is written.
        if (owner.onSend) owner.onSend(*frame);
        WithWs([&](auto& s) {
            s.text(true);
            // The frame rides along with the handler, so a loss never frees a buffer in flight.
            s.async_write(asio::buffer(*frame), [this, g, frame](beast::error_code ec, size_t) {
                // A stale handler must not clear writing, which may by now belong to a newer
                // connection.
                if (g != gen) return;
                writing = false;
                if (ec) return Lost("write failed: " + ec.message());
                Flush();
            });
        });
    }

    // Common end of a connection or attempt: records the reason, clears the state and, unless
    // stopping or told not to reconnect, arms the retry timer.
    void Lost(const std::string& why) {
        bool wasUp = owner.connected_.exchange(false);
        // Only a connection that lasted starts the back-off again.
        if (wasUp && std::chrono::steady_clock::now() - upSince >= std::chrono::duration<double>(opt.stableAfter))
            delay = opt.reconnectDelay;
        if (wasUp) log->info("server connection lost: {}", why);
        else log->debug("server connection attempt failed: {}", why);
        SetError(why);
        // Has to precede CloseSocket: the operations it aborts then find a newer gen and do not
        // report the same loss again.
        ++gen;  // outstanding callbacks of this connection are stale now
        open = false;
        writing = false;
        writes.clear();
        closing = false;
        pingWatch.cancel();
        CloseSocket();
        if (stopping || !opt.reconnect) return;
        // Back off with a little jitter so many clients do not return in step.
        std::uniform_real_distribution<double> jitter(0.8, 1.2);
        // With delay 1 the wait is 0.8 to 1.2 s, and the next round works from 2. Jitter comes
        // after the cap, so a wait can exceed reconnectDelayMax by up to a fifth.
        double wait = delay * jitter(rng);
        delay = std::min(delay * 2, opt.reconnectDelayMax);
        retryTimer.expires_after(std::chrono::milliseconds(static_cast<int64_t>(wait * 1000)));
        retryTimer.async_wait([this](beast::error_code ec) {
            if (!ec) Attempt();
        });
    }

    void Stop() {
        stopping = true;
        owner.connected_ = false;
        retryTimer.cancel();
        // With no WebSocket up there is nobody to say goodbye to, so a pending lookup or connect
        // is simply abandoned.
        if (!open || (!ws && !wss)) return Finish();
        // What the game sent before it closed still goes out (its last snapshot, a cloud save),
        // then the goodbye the way peers expect, then the close; the guard bounds the wait.
        writes.push_back(EngineIo::Encode(EngineIoType::Message, "1"));
        closing = true;
        // If a write is in flight this returns at once, and that write's handler carries on to the
        // goodbye and the close.
        Flush();
    }

    // Drops the TCP connection without a closing handshake. The stream object stays, since aborted
    // handlers are still to run.
    void CloseSocket() {
        WithWs([](auto& s) {
            beast::error_code ignored;
            beast::get_lowest_layer(s).socket().close(ignored);
        });
    }

    // Releases what keeps run() busy: timers, socket, lookup and the work guard. Cancelling
    // closeGuard also keeps it from stopping the context later.
    void Finish() {
        owner.connected_ = false;
        ++gen;
        open = false;
        pingWatch.cancel();
        closeGuard.cancel();
        CloseSocket();
        work.reset();
        resolver.cancel();
    }
};

SocketIoClient::SocketIoClient(Options options) : options_(std::move(options)) {}

SocketIoClient::~SocketIoClient() { Close(); }

// True means the network thread is running, not that the server has been reached. A call while it
// runs changes nothing; a refused address or certificate file returns false.
bool SocketIoClient::Connect() {
    if (thread_.joinable()) return true;
    std::string why;
    auto url = ServerUrl::Parse(options_.url, &why);
    if (!url) {
        // With no Impl left, lastError falls back to lastErrorNoImpl_.
        impl_.reset();
        lastErrorNoImpl_ = "bad server address \"" + options_.url + "\": " + why;
        return false;
    }
    std::unique_ptr<asio::ssl::context> tls;
    if (url->secure && !(tls = ClientTls(options_.caFile, why))) {
        impl_.reset();
        lastErrorNoImpl_ = why;
        return false;
    }
    // Replaces the Impl of an earlier run, and any events not yet polled from it are lost.
    impl_ = std::make_shared<Impl>(*this, options_, *url);
    impl_->tls = std::move(tls);
    asio::post(impl_->ioc, [impl = impl_.get()] { impl->Attempt(); });
    // An exception from a handler leaves run(), so it is logged and run() entered again; a normal
    // return means the work is done.
    thread_ = std::thread([impl = impl_.get()] {
        for (;;) {
            try {
                impl->ioc.run();
                break;
            } catch (const std::exception& e) {
                impl->log->error("network thread: {}", e.what());
            }
        }
    });
    return true;
}

// Blocks until the thread ends, so it must not be called from onSend, which runs on that thread.
// The Impl survives, so Poll and lastError still work afterwards.
void SocketIoClient::Close() {
    if (!thread_.joinable()) return;
    asio::post(impl_->ioc, [impl = impl_.get()] {
        // A peer that never answers the close must not hold us up for long.
        impl->closeGuard.expires_after(std::chrono::seconds(2));
        // Finish cancels this wait, and the handler then sees an error and does nothing. If two
        // seconds pass first, the context is stopped with whatever is still pending.
        impl->closeGuard.async_wait([impl](boost::system::error_code ec) {
            if (!ec) impl->ioc.stop();
        });
        impl->Stop();
    });
    thread_.join();
    connected_ = false;
}

// Goes through Lost, so the usual retry follows when reconnecting is enabled.
void SocketIoClient::DropConnection() {
    if (!impl_) return;
    asio::post(impl_->ioc, [impl = impl_.get()] {
        if (impl->open) impl->Lost("connection dropped");
    });
}

std::string SocketIoClient::lastError() const {
    if (!impl_) return lastErrorNoImpl_;
    std::lock_guard lock(impl_->mutex);
    return impl_->lastError;
}

// True means the frame was handed to the network thread, not that it was sent: a connection lost
// in between drops it.
bool SocketIoClient::Emit(const std::string& name, std::optional<std::string> payload) {
    if (!impl_ || !connected_) return false;
    std::string frame = payload ? SocketIo::EventFrame(name, std::string_view(*payload)) : SocketIo::EventFrame(name, std::nullopt);
    asio::post(impl_->ioc, [impl = impl_.get(), f = std::move(frame)]() mutable { impl->Send(std::move(f)); });
    return true;
}

std::vector<ReceivedEvent> SocketIoClient::Poll() {
    std::vector<ReceivedEvent> out;
    if (!impl_) return out;
    std::lock_guard lock(impl_->mutex);
    // The swap keeps the lock short and empties the queue, and resetting the counters makes room
    // for new events.
    out.swap(impl_->received);
    impl_->receivedBytes = 0;
    impl_->flooded = false;
    return out;
}

}  // namespace lakeside
