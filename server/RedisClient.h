#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <spdlog/logger.h>

namespace lakeside::server {

// Redis is down, the answer did not come in time, or the reply was an error.
class RedisError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One reply as Redis sent it.
struct RedisReply {
    enum class Type { Nil, Integer, String, Status, Error, Array };
    Type type = Type::Nil;
    long long integer = 0;
    std::string text;  // String, Status and Error
    std::vector<RedisReply> items;

    bool nil() const { return type == Type::Nil; }
    bool error() const { return type == Type::Error; }
};

// A hash as HGETALL answers it (name, value, name, value, ...), by field name.
using RedisFields = std::map<std::string, std::string>;
RedisFields FieldsOf(const RedisReply& pairs);
// A field's text, empty when it is missing; its number, 0 when it is missing.
std::string FieldText(const RedisFields& f, const std::string& name);
int64_t FieldNum(const RedisFields& f, const std::string& name);

// Where a Redis server is: redis://[[user]:password@]host[:port][/db].
struct RedisUrl {
    std::string host = "127.0.0.1";
    int port = 6379;
    std::string user, password;
    int db = 0;

    // Throws std::invalid_argument with what is wrong (never quoting the password).
    static RedisUrl Parse(const std::string& url);
    // The address as it may be logged: the password is never shown.
    std::string Shown() const;
};

// A Lua script run by its SHA-1, loaded into the server when the server does not know it yet.
class RedisScript {
public:
    explicit RedisScript(std::string source);
    // Deletes KEYS[1] only while it holds ARGV[1]: a key that another process has taken over stays.
    static const RedisScript& DeleteIfEquals();
    const std::string& source() const { return source_; }
    const std::string& sha1() const { return sha1_; }

private:
    std::string source_, sha1_;
};

// The only place that speaks to Redis. Commands go as argument vectors, so no value is ever
// pasted into command text. A few connections are shared by the calling threads; a connection
// that breaks is dropped and made again on the next call, no sooner than its back-off allows,
// and until then calls fail at once with RedisError instead of waiting on a dead server.
class RedisClient {
public:
    struct Options {
        std::string url;
        std::string clientName;  // shown by CLIENT LIST (no spaces); empty: none
        int connections = 4;
        std::chrono::milliseconds connectTimeout{1000};
        std::chrono::milliseconds commandTimeout{2000};
        std::chrono::milliseconds retryMin{50};
        std::chrono::milliseconds retryMax{2000};
    };
    using Argv = std::vector<std::string>;

    RedisClient(Options options, std::shared_ptr<spdlog::logger> log);
    ~RedisClient();
    RedisClient(const RedisClient&) = delete;
    RedisClient& operator=(const RedisClient&) = delete;

    struct Connection;  // one socket and its back-off; opaque outside the .cpp

    // Connects one connection now and checks the server answers; throws RedisError otherwise.
    void Check();
    const RedisUrl& url() const { return url_; }

    // One command; an error reply comes back as a reply of type Error.
    RedisReply Command(const Argv& argv);
    // Several commands in one round trip, replies in order.
    std::vector<RedisReply> Pipeline(const std::vector<Argv>& commands);
    // EVALSHA, loading the script first when the server answers NOSCRIPT. An error reply
    // of the script throws RedisError.
    RedisReply Eval(const RedisScript& script, const Argv& keys, const Argv& args);

    // Receives the messages of these channels on a thread of its own, with its own connection,
    // made again (and subscribed again) when it breaks. One subscription per client.
    using MessageFn = std::function<void(const std::string& channel, std::string message)>;
    void Subscribe(std::vector<std::string> channels, MessageFn onMessage);
    void StopSubscriber();

private:
    Connection& Pick();
    void SubscriberLoop();

    Options options_;
    RedisUrl url_;
    std::shared_ptr<spdlog::logger> log_;
    std::vector<std::unique_ptr<Connection>> pool_;
    std::atomic<size_t> next_{0};

    std::vector<std::string> channels_;
    MessageFn onMessage_;
    std::atomic<bool> subscribing_{false};
    std::thread subscriber_;
};

}  // namespace lakeside::server
