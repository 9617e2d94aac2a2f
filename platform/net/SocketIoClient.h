#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <spdlog/logger.h>

#include "platform/net/ServerUrl.h"
#include "platform/net/WireLimits.h"

namespace lakeside {

// One received event as handlers see it: the name and the first argument's text.
struct ReceivedEvent {
    std::string name;
    std::string text;
};

// A Socket.IO client over a WebSocket. Network work happens on its own thread; received
// events wait in a queue until the owner takes them with Poll() on its own thread.
class SocketIoClient {
public:
    struct Options {
        std::string url;             // http://host:port, or https:// (wss://) for TLS
        // https: a PEM file of certificate authorities trusted besides the system's store (a
        // server with a certificate of its own CA). The server's name is checked either way.
        std::string caFile;
        bool reconnect = true;
        double reconnectDelay = 0.5;     // seconds, doubled after each failed attempt
        double reconnectDelayMax = 10.0;
        // The back-off starts again only once a connection has stayed up this long, so a server
        // that drops every connection at once is not asked again twice a second.
        double stableAfter = 10.0;
        // Received events waiting for Poll(); a flood past either bound is dropped.
        size_t maxQueuedEvents = 20000;
        size_t maxQueuedBytes = 32 << 20;
        double connectTimeout = 10.0;
        WireLimits limits;
        std::shared_ptr<spdlog::logger> logger;  // none: spdlog's default
    };

    explicit SocketIoClient(Options options);
    ~SocketIoClient();
    SocketIoClient(const SocketIoClient&) = delete;
    SocketIoClient& operator=(const SocketIoClient&) = delete;

    // Starts the network thread; it connects, and reconnects after a loss if allowed.
    // False (with the reason in lastError) for an address it cannot use.
    bool Connect();
    // Closes the connection and stops the thread. Safe to call more than once.
    void Close();
    // Drops the current connection as if the network failed (reconnect rules apply).
    void DropConnection();

    bool connected() const { return connected_.load(); }
    // Grows by one with every established connection, so a loss and a quick recovery
    // between two polls is still visible.
    uint64_t connectionCount() const { return connections_.load(); }
    std::string lastError() const;

    // Sends an event; the payload text follows the payload rule. Dropped (false) while
    // the connection is down.
    bool Emit(const std::string& name, std::optional<std::string> payload = std::nullopt);
    std::vector<ReceivedEvent> Poll();

    // Called on the network thread for every raw frame sent (tests watch the wire).
    std::function<void(const std::string&)> onSend;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
    std::thread thread_;
    std::atomic<bool> connected_{false};
    std::atomic<uint64_t> connections_{0};
    Options options_;
    std::string lastErrorNoImpl_;
    friend struct Impl;
};

}  // namespace lakeside
