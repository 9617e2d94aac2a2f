#pragma once
#include <cstdint>
#include <string>

#include "platform/net/WireLimits.h"
#include "server/CloudSlotRules.h"

namespace lakeside::server {

struct ServerOptions {
    std::string address = "127.0.0.1";
    uint16_t port = 3000;  // 0 picks a free port
    std::string database = "lakeside-server.db";
    std::string logLevel = "info";
    int threads = 0;  // 0: one per core
    WireLimits limits;
    CloudLimits cloud;
    double eventsPerSecond = 20;  // per connection, with a burst of twice that
    int maxConnectionsPerAddress = 32;  // 0: no limit
    int pingIntervalMs = 25000;
    int pingTimeoutMs = 20000;
    size_t maxQueuedBytes = 4 << 20;  // per connection; a peer that reads slower is dropped
    size_t maxTotalQueuedBytes = 256 << 20;  // all connections; 0: no cap
    size_t slowReaderBytes = 64 << 10;       // a peer this far behind may be shed at the cap
    int newAccountsPerAddressPerMinute = 10;  // 0: no limit
    int flushRetryMs = 250;  // after a failed commit
    int banPollMs = 2000;
    // Public tournaments: the schedule file (empty: the one in the server's content), how many
    // seats rivals fill when few people join (0: none), and the fish lists the rivals catch from.
    std::string tournamentSchedule;
    int rivals = 4;
    std::string fishLists;
    std::string contentDir;  // where those two are looked for when not named; empty: the default
    int tournamentTickMs = 1000;
    // TLS on the game port: a PEM certificate chain and its key (both or neither).
    std::string tlsCertificate, tlsKey;
    int stopDrainMs = 5000;  // how long a graceful stop waits for the games to go
    // Private tournaments: seconds an open room waits for a person before a rival takes it (0: never).
    int rivalAfter = 0;
    // Several processes may listen on the same port (SO_REUSEPORT); the kernel spreads the
    // connections among them.
    bool reusePort = false;
};

}  // namespace lakeside::server
