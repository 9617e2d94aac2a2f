/*
 * Talks to Redis through hiredis: parses the address, opens and logs in connections, sends
 * argument vectors and turns the answers into owned RedisReply values. Command, Pipeline, Eval and
 * Check pass through WithConnection, which holds one pooled connection's mutex for the whole
 * exchange, connects when needed and, on a RedisError, drops the connection and sets its back-off.
 * The subscriber stays apart from the pool: its thread opens its own connection, polls it and
 * calls the message handler until an atomic flag tells it to stop.
 */
#include "server/RedisClient.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include <hiredis/hiredis.h>
#include <openssl/evp.h>

namespace lakeside::server {

namespace {
using Clock = std::chrono::steady_clock;

// Splits into whole seconds and the rest in microseconds: 2500 ms gives tv_sec 2 and tv_usec 500 *
// 1000 = 500000.
timeval ToTimeval(std::chrono::milliseconds ms) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms.count() % 1000) * 1000);
    return tv;
}

// Copies the whole reply, recursing into arrays, so the result outlives the hiredis object. A null
// pointer, a nil reply and a type without a case here all come out as Nil.
RedisReply Convert(const redisReply* r) {
    RedisReply out;
    if (!r) return out;
    switch (r->type) {
        case REDIS_REPLY_INTEGER:
            out.type = RedisReply::Type::Integer;
            out.integer = r->integer;
            break;
        case REDIS_REPLY_STRING:
            out.type = RedisReply::Type::String;
            out.text.assign(r->str, r->len);
            break;
        case REDIS_REPLY_STATUS:
            out.type = RedisReply::Type::Status;
            out.text.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ERROR:
            out.type = RedisReply::Type::Error;
            out.text.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ARRAY:
            out.type = RedisReply::Type::Array;
            out.items.reserve(r->elements);
            for (size_t i = 0; i < r->elements; ++i) out.items.push_back(Convert(r->element[i]));
            break;
        default: break;
    }
    return out;
}

struct ReplyDeleter {
    void operator()(void* r) const {
        if (r) freeReplyObject(r);
    }
};
using ReplyPtr = std::unique_ptr<void, ReplyDeleter>;

// Only queues the command in the context's output buffer; nothing is sent yet. The pointers borrow
// from argv, which hiredis has copied by the time the call returns. Passing lengths lets a value
// hold spaces or zero bytes.
void AppendArgv(redisContext* c, const RedisClient::Argv& argv) {
    std::vector<const char*> ptrs;
    std::vector<size_t> lens;
    ptrs.reserve(argv.size());
    lens.reserve(argv.size());
    for (auto& a : argv) {
        ptrs.push_back(a.data());
        lens.push_back(a.size());
    }
    redisAppendCommandArgv(c, static_cast<int>(argv.size()), ptrs.data(), lens.data());
}

// An error reply from the server is returned for the caller to inspect; only a failed exchange,
// such as a lost connection or a timeout, throws.
RedisReply Run(redisContext* c, const RedisClient::Argv& argv) {
    AppendArgv(c, argv);
    void* raw = nullptr;
    if (redisGetReply(c, &raw) != REDIS_OK) throw RedisError(std::string("redis: ") + c->errstr);
    ReplyPtr reply(raw);
    return Convert(static_cast<redisReply*>(raw));
}

// A new connection, logged in and on its database; throws RedisError.
redisContext* Open(const RedisUrl& url, const RedisClient::Options& o) {
    redisContext* c = redisConnectWithTimeout(url.host.c_str(), url.port, ToTimeval(o.connectTimeout));
    if (!c) throw RedisError("redis: out of memory");
    if (c->err) {
        std::string why = c->errstr;
        redisFree(c);
        throw RedisError("cannot reach redis at " + url.Shown() + ": " + why);
    }
    // Until it is returned, the context has no owner but this raw pointer, so each throw below has
    // to pass through the catch that frees it.
    try {
        // Set before the login, so that AUTH and SELECT are bounded by it too.
        if (o.commandTimeout.count() > 0) redisSetTimeout(c, ToTimeval(o.commandTimeout));
        redisEnableKeepAlive(c);
        if (!url.password.empty()) {
            RedisClient::Argv auth{"AUTH"};
            if (!url.user.empty()) auth.push_back(url.user);
            auth.push_back(url.password);
            auto r = Run(c, auth);
            // The server's answer never repeats the password; ours does not either.
            if (r.error()) throw RedisError("redis at " + url.Shown() + " refused the login: " + r.text);
        }
        if (url.db != 0) {
            auto r = Run(c, {"SELECT", std::to_string(url.db)});
            if (r.error()) throw RedisError("redis at " + url.Shown() + ": " + r.text);
        }
        // The reply is ignored: a server that refuses the name still leaves a usable connection. A
        // broken exchange throws all the same.
        if (!o.clientName.empty()) Run(c, {"CLIENT", "SETNAME", o.clientName});
    } catch (...) {
        redisFree(c);
        throw;
    }
    return c;
}

// Whether the server has closed the connection: a peek that finds the end of the stream.
bool Closed(redisContext* c) {
    char b;
    // Peeking leaves a waiting byte for hiredis to read, and MSG_DONTWAIT keeps the test from
    // blocking. A quiet but live connection fails with EAGAIN or EWOULDBLOCK, which counts as
    // open.
    ssize_t n = recv(c->fd, &b, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

int ParseInt(std::string_view s, const char* what) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character it cannot use, so comparing the end pointer rejects
    // "6379x". A minus sign does parse, which is why Parse checks the ranges itself.
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) throw std::invalid_argument(std::string("bad ") + what + " in the redis address");
    return v;
}
}  // namespace

RedisFields FieldsOf(const RedisReply& pairs) {
    RedisFields f;
    // Stopping at i + 1 drops a trailing name that has no value; a repeated name keeps its last
    // value.
    for (size_t i = 0; i + 1 < pairs.items.size(); i += 2) f[pairs.items[i].text] = pairs.items[i + 1].text;
    return f;
}

std::string FieldText(const RedisFields& f, const std::string& name) {
    auto it = f.find(name);
    return it == f.end() ? std::string() : it->second;
}

int64_t FieldNum(const RedisFields& f, const std::string& name) {
    auto it = f.find(name);
    return it == f.end() ? 0 : std::strtoll(it->second.c_str(), nullptr, 10);
}

RedisUrl RedisUrl::Parse(const std::string& text) {
    RedisUrl u;
    std::string_view s(text);
    constexpr std::string_view scheme = "redis://";
    if (s.substr(0, scheme.size()) != scheme) throw std::invalid_argument("a redis address starts with redis://");
    s.remove_prefix(scheme.size());
    // Splitting at the last '@' and then at the first ':' lets a password contain either:
    // "u:a:b@c@host" gives user "u", password "a:b@c" and host "host".
    if (auto at = s.rfind('@'); at != std::string_view::npos) {
        std::string_view cred = s.substr(0, at);
        s.remove_prefix(at + 1);
        auto colon = cred.find(':');
        if (colon == std::string_view::npos) {
            u.password = std::string(cred);  // redis://secret@host: the password alone
        } else {
            u.user = std::string(cred.substr(0, colon));
            u.password = std::string(cred.substr(colon + 1));
        }
    }
    std::string_view hostPort = s.substr(0, s.find('/'));
    if (hostPort.empty()) throw std::invalid_argument("no host in the redis address");
    if (auto slash = s.find('/'); slash != std::string_view::npos) {
        std::string_view db = s.substr(slash + 1);
        if (!db.empty()) u.db = ParseInt(db, "database number");
        if (u.db < 0) throw std::invalid_argument("bad database number in the redis address");
    }
    if (!hostPort.empty() && hostPort.front() == '[') {  // [::1]:6379
        auto close = hostPort.find(']');
        if (close == std::string_view::npos) throw std::invalid_argument("bad host in the redis address");
        // For "[::1]:6379" the bracket closes at index 4, so substr(1, 3) is "::1" and ":6379" is
        // left for the port.
        u.host = std::string(hostPort.substr(1, close - 1));
        hostPort.remove_prefix(close + 1);
        if (!hostPort.empty()) {
            if (hostPort.front() != ':') throw std::invalid_argument("bad host in the redis address");
            u.port = ParseInt(hostPort.substr(1), "port");
        }
    } else if (auto colon = hostPort.rfind(':'); colon != std::string_view::npos) {
        // The last colon is taken as the start of the port, so an IPv6 host has to be written in
        // brackets.
        u.host = std::string(hostPort.substr(0, colon));
        u.port = ParseInt(hostPort.substr(colon + 1), "port");
    } else if (!hostPort.empty()) {
        u.host = std::string(hostPort);
    }
    if (u.host.empty()) throw std::invalid_argument("no host in the redis address");
    if (u.port <= 0 || u.port > 65535) throw std::invalid_argument("bad port in the redis address");
    return u;
}

std::string RedisUrl::Shown() const {
    std::string s = "redis://";
    // A user "app" with a password shows as "app:***@"; without a password the user is left out as
    // well.
    if (!password.empty()) s += (user.empty() ? "" : user + ":") + "***@";
    s += host.find(':') != std::string::npos ? "[" + host + "]" : host;
    s += ":" + std::to_string(port);
    if (db != 0) s += "/" + std::to_string(db);
    return s;
}

// The server knows a script by the SHA-1 of its exact text, so the digest covers the source byte
// for byte. Each byte becomes two lowercase digits, high half first: 0xaf gives "af", and the 20
// bytes give 40 characters.
RedisScript::RedisScript(std::string source) : source_(std::move(source)) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(source_.data(), source_.size(), digest, &n, EVP_sha1(), nullptr);
    static const char* hex = "0123456789abcdef";
    for (unsigned i = 0; i < n; ++i) {
        sha1_ += hex[digest[i] >> 4];
        sha1_ += hex[digest[i] & 15];
    }
}

const RedisScript& RedisScript::DeleteIfEquals() {
    static const RedisScript s(R"(
if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end
return 0
)");
    return s;
}

// The mutex guards the other three fields and stays held while a command runs. A zero backoff
// means no failure since the last successful connect.
struct RedisClient::Connection {
    std::mutex mutex;
    redisContext* context = nullptr;
    Clock::time_point retryAt{};
    std::chrono::milliseconds backoff{0};

    ~Connection() {
        if (context) redisFree(context);
    }
};

RedisClient::RedisClient(Options options, std::shared_ptr<spdlog::logger> log)
    : options_(std::move(options)), url_(RedisUrl::Parse(options_.url)), log_(std::move(log)) {
    // At least one connection is made whatever the option says: Check uses pool_[0], and Pick
    // divides by the pool size.
    for (int i = 0; i < std::max(1, options_.connections); ++i) pool_.push_back(std::make_unique<Connection>());
}

// The thread uses this object's members, so it has to be joined before they are destroyed.
RedisClient::~RedisClient() { StopSubscriber(); }

RedisClient::Connection& RedisClient::Pick() {
    // A free connection if there is one, else the next in turn.
    for (auto& c : pool_)
        if (c->mutex.try_lock()) {
            // The lock is only a probe. Another thread may take the connection before the caller
            // locks it again in WithConnection; the caller then just waits its turn.
            c->mutex.unlock();
            return *c;
        }
    return *pool_[next_++ % pool_.size()];
}

namespace {
// Runs fn on the connection, connecting first; a broken connection is dropped and its
// next attempt put off by a growing back-off.
template <class Fn>
auto WithConnection(RedisClient::Connection& conn, const RedisUrl& url, const RedisClient::Options& o, spdlog::logger& log,
                    Fn&& fn) {
    std::lock_guard lock(conn.mutex);
    auto fail = [&](const std::string& why) {
        if (conn.context) {
            redisFree(conn.context);
            conn.context = nullptr;
        }
        bool first = conn.backoff.count() == 0;
        // With the default options the waits run 50, 100, 200, up to 1600 and then 2000 ms, where
        // retryMax holds them. Only the first failure of a series is logged.
        conn.backoff = first ? o.retryMin : std::min(o.retryMax, conn.backoff * 2);
        conn.retryAt = Clock::now() + conn.backoff;
        if (first) log.warn("{}", why);
        throw RedisError(why);
    };
    if (conn.context && Closed(conn.context)) {
        // Dropped while idle (Redis restarted, or it closed idle clients): nothing was sent
        // on it, so a new connection may take the command.
        redisFree(conn.context);
        conn.context = nullptr;
        // An idle drop is no failed attempt, so the reconnect below need not wait for a back-off.
        conn.retryAt = {};
    }
    if (!conn.context) {
        // This throw bypasses fail, so calls turned away during the wait do not lengthen it.
        if (Clock::now() < conn.retryAt) throw RedisError("redis at " + url.Shown() + " is unavailable");
        try {
            conn.context = Open(url, o);
        } catch (const RedisError& e) {
            fail(e.what());
        }
        if (conn.backoff.count() != 0) log.info("connected to redis at {} again", url.Shown());
        conn.backoff = std::chrono::milliseconds(0);
    }
    try {
        // A command that fails here is not sent again, because the server may have run it before
        // the connection broke.
        return fn(conn.context);
    } catch (const RedisError& e) {
        fail(e.what());
        throw;  // not reached
    }
}
}  // namespace

void RedisClient::Check() {
    auto r = WithConnection(*pool_[0], url_, options_, *log_, [](redisContext* c) { return Run(c, {"PING"}); });
    if (r.error()) throw RedisError("redis at " + url_.Shown() + ": " + r.text);
}

RedisReply RedisClient::Command(const Argv& argv) {
    return WithConnection(Pick(), url_, options_, *log_, [&](redisContext* c) { return Run(c, argv); });
}

std::vector<RedisReply> RedisClient::Pipeline(const std::vector<Argv>& commands) {
    return WithConnection(Pick(), url_, options_, *log_, [&](redisContext* c) {
        // All commands are queued first and leave together when the first reply is asked for.
        // Every reply must then be read, or the next user of this connection would receive the
        // leftovers.
        for (auto& argv : commands) AppendArgv(c, argv);
        std::vector<RedisReply> out;
        out.reserve(commands.size());
        for (size_t i = 0; i < commands.size(); ++i) {
            void* raw = nullptr;
            if (redisGetReply(c, &raw) != REDIS_OK) throw RedisError(std::string("redis: ") + c->errstr);
            ReplyPtr reply(raw);
            out.push_back(Convert(static_cast<redisReply*>(raw)));
        }
        return out;
    });
}

RedisReply RedisClient::Eval(const RedisScript& script, const Argv& keys, const Argv& args) {
    // The key count tells Redis where KEYS end and ARGV begin: one key and one argument give
    // EVALSHA, the hash, "1", the key, the argument.
    Argv argv{"EVALSHA", script.sha1(), std::to_string(keys.size())};
    argv.insert(argv.end(), keys.begin(), keys.end());
    argv.insert(argv.end(), args.begin(), args.end());
    auto r = WithConnection(Pick(), url_, options_, *log_, [&](redisContext* c) {
        auto reply = Run(c, argv);
        // A restarted or flushed server has forgotten the script: load it and run it again.
        if (reply.error() && reply.text.rfind("NOSCRIPT", 0) == 0) {
            // NOSCRIPT means nothing has run yet, so running the script after loading it cannot
            // apply its changes twice. Both steps use the same locked connection.
            auto loaded = Run(c, {"SCRIPT", "LOAD", script.source()});
            if (loaded.error()) return loaded;
            reply = Run(c, argv);
        }
        return reply;
    });
    // Thrown outside WithConnection, so a script's error does not drop a working connection or
    // start its back-off.
    if (r.error()) throw RedisError("redis script failed: " + r.text);
    return r;
}

void RedisClient::Subscribe(std::vector<std::string> channels, MessageFn onMessage) {
    // The old thread reads channels_ and onMessage_ without a lock, so it must have ended before
    // they are replaced.
    StopSubscriber();
    channels_ = std::move(channels);
    onMessage_ = std::move(onMessage);
    subscribing_ = true;
    subscriber_ = std::thread([this] { SubscriberLoop(); });
}

void RedisClient::StopSubscriber() {
    // The loop sees the flag after at most a 10 ms sleep or a 200 ms poll, once any connect or
    // handler in progress has finished. The handler must not call this: a thread cannot join
    // itself.
    subscribing_ = false;
    if (subscriber_.joinable()) subscriber_.join();
}

// Redis does not keep published messages for absent subscribers, so those sent while this loop is
// reconnecting do not arrive later.
void RedisClient::SubscriberLoop() {
    auto backoff = options_.retryMin;
    bool warned = false;
    auto pause = [&](std::chrono::milliseconds d) {
        // Sleeping in short slices lets a stop cut the wait short instead of sitting out a
        // back-off of up to retryMax.
        for (auto end = Clock::now() + d; subscribing_ && Clock::now() < end;)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    while (subscribing_) {
        redisContext* c = nullptr;
        try {
            c = Open(url_, options_);
        } catch (const RedisError& e) {
            if (!warned) log_->warn("subscriber: {}", e.what());
            warned = true;
            pause(backoff);
            backoff = std::min(options_.retryMax, backoff * 2);
            continue;
        }
        if (warned) log_->info("subscriber connected to redis at {} again", url_.Shown());
        warned = false;
        backoff = options_.retryMin;
        Argv argv{"SUBSCRIBE"};
        argv.insert(argv.end(), channels_.begin(), channels_.end());
        AppendArgv(c, argv);
        bool ok = true;
        for (int done = 0; ok && !done;) ok = redisBufferWrite(c, &done) == REDIS_OK;
        while (ok && subscribing_) {
            void* raw = nullptr;
            // Parses only bytes already read; a null raw means no complete reply is buffered yet.
            if (redisGetReplyFromReader(c, &raw) != REDIS_OK) break;
            if (raw) {
                ReplyPtr reply(raw);
                auto* r = static_cast<redisReply*>(raw);
                // Confirmations of SUBSCRIBE are three-element arrays too, so the first element
                // has to be compared with "message"; the other two are then the channel and the
                // payload.
                if (r->type == REDIS_REPLY_ARRAY && r->elements == 3 && r->element[0]->type == REDIS_REPLY_STRING &&
                    std::string_view(r->element[0]->str, r->element[0]->len) == "message") {
                    try {
                        onMessage_(std::string(r->element[1]->str, r->element[1]->len),
                                   std::string(r->element[2]->str, r->element[2]->len));
                    } catch (const std::exception& e) {
                        // An exception that left the thread would end the process, so it is logged
                        // and the next message is taken.
                        log_->error("subscriber: handling a message failed: {}", e.what());
                    }
                }
                // Everything buffered is handled before polling, since poll cannot see bytes that
                // hiredis has already taken from the socket.
                continue;
            }
            // Nothing buffered: wait for the socket, waking now and then to see whether to stop.
            pollfd p{c->fd, POLLIN, 0};
            int n = poll(&p, 1, 200);
            if (n < 0 && errno != EINTR) break;
            if (n > 0 && redisBufferRead(c) != REDIS_OK) break;
        }
        if (subscribing_) {
            log_->warn("subscriber lost redis at {}{}{}", url_.Shown(), c->err ? ": " : "", c->err ? c->errstr : "");
            // Makes the next successful connect log the recovery, and keeps failed attempts until
            // then from warning again.
            warned = true;
        }
        redisFree(c);
    }
}

}  // namespace lakeside::server
