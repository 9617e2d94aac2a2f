/*
 * Reads options from the command line and environment, then either runs one administrative command
 * and exits or serves games until SIGINT or SIGTERM. Migrate and backup run before the configured
 * store is opened; the other commands use the opened store and return before any server setup.
 * Serving builds the optional Redis stores, then GameState, then GameServer, each using what was
 * built before it, so the declaration order in main is also the lifetime order. Exceptions from
 * this work are logged and end the process with status 1.
 */
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include <CLI/CLI.hpp>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "online/protocol/TransferCode.h"
#include "server/AccountSecret.h"
#include "server/ClockOffsetFile.h"
#include "server/DatabaseUrl.h"
#include "server/GameServer.h"
#include "server/GameState.h"
#include "server/OpenFileLimit.h"
#include "server/PlayerBus.h"
#include "server/RedisDailyRecordBook.h"
#include "server/RedisNameRegistry.h"
#include "server/RedisRankingBoard.h"
#include "server/RedisRoomBook.h"
#include "server/RedisTournamentBook.h"
#include "server/ScheduleLease.h"
#include "server/SafeText.h"
#include "server/SqliteBackup.h"
#include "server/StorageFactory.h"
#include "server/StorageMigration.h"

using namespace lakeside::server;

namespace {

// Sorts by id in plain string order, so the listing does not depend on the order in which the
// store returns players.
int ListPlayers(Storage& db) {
    auto banned = db.BannedIds();
    auto players = db.LoadPlayers();
    std::sort(players.begin(), players.end(), [](auto& a, auto& b) { return a.id < b.id; });
    std::printf("%-40s %-24s %6s %8s %6s %s\n", "ID", "NAME", "LEVEL", "POINTS", "FISH", "STATUS");
    for (auto& p : players) {
        // binary_search needs the banned ids in ascending order. BannedIds must deliver them so,
        // or a banned player could be listed without the mark.
        bool b = std::binary_search(banned.begin(), banned.end(), p.id);
        // Players choose these texts: escaped and cut, so no row can forge another or reach the terminal.
        std::printf("%-40s %-24s %6d %8d %6d %s\n", SafeText::Escape(p.id, 40).c_str(), SafeText::Escape(p.name, 24).c_str(),
                    p.level, p.points, p.totalFish, b ? "banned" : "");
    }
    std::printf("%zu players, %zu banned\n", players.size(), banned.size());
    return 0;
}

// A new secret for an existing account; the old one stops working at the next login.
int ResetSecret(Storage& db, const std::string& id) {
    // Either a player record or a stored secret makes the account count as existing, so an account
    // with only one of them can still be reset.
    if (!db.FindPlayer(id) && !db.SecretHash(id)) {
        std::fprintf(stderr, "no player with the id %s\n", SafeText::Escape(id).c_str());
        return 1;
    }
    std::string secret = AccountSecret::Generate();
    // Only the hash goes to the store. The plain secret exists in this run alone, so the lines
    // below are where the operator gets it.
    db.SetSecretHash(id, AccountSecret::Hash(secret));
    // The player types the transfer code into the game; an id the game did not make has none.
    if (auto code = lakeside::protocol::TransferCode::Encode(id, secret))
        std::printf("new secret for %s; transfer code: %s\n", SafeText::Escape(id).c_str(), code->c_str());
    else
        std::printf("new secret for %s: %s\n", SafeText::Escape(id).c_str(), secret.c_str());
    return 0;
}

int Migrate(const std::string& from, const std::string& to, bool force) {
    // Checked before Copy is called, so a wrong target stops the command before either database is
    // touched.
    if (!DatabaseUrl::IsPostgres(to)) {
        std::fprintf(stderr, "--to takes a postgresql:// URL\n");
        return 1;
    }
    auto copied = StorageMigration::Copy(from, to, force);
    int64_t total = 0;
    for (auto& t : copied) {
        std::printf("%-24s %10lld rows", t.table.c_str(), static_cast<long long>(t.rows));
        // The note appears only for tables in which texts had to be changed.
        if (t.altered > 0)
            std::printf(" (%lld texts held a NUL or broken UTF-8, copied with U+FFFD in its place)", static_cast<long long>(t.altered));
        std::printf("\n");
        total += t.rows;
    }
    // The target URL may carry a password, hence the masked form.
    std::printf("copied %lld rows from %s to %s\n", static_cast<long long>(total), from.c_str(), DatabaseUrl::Masked(to).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // CLI11 keeps references to these fields and writes them while parsing. The variables bound
    // below must therefore stay alive until then, and a default has to be set before
    // capture_default_str reads it for the help text. A value on the command line wins over the
    // environment variable, which wins over the default.
    ServerOptions o;
    CLI::App app{"Lakeside game server"};
    app.set_version_flag("--version", "lakeside-server " LAKESIDE_VERSION, "Print the version and stop");
    app.add_option("--address", o.address, "Listen address")->envname("LAKESIDE_SERVER_ADDRESS")->capture_default_str();
    app.add_option("--port", o.port, "Listen port (0 picks a free one)")->envname("LAKESIDE_SERVER_PORT")->capture_default_str();
    app.add_option("--database", o.database, "SQLite database file, or a postgresql:// URL")->envname("LAKESIDE_SERVER_DATABASE")->capture_default_str();
    // The names are checked here because spdlog's from_str turns an unknown name into off, which
    // would silence the log without a word.
    app.add_option("--log-level", o.logLevel, "trace, debug, info, warn, error or off")
        ->envname("LAKESIDE_SERVER_LOG_LEVEL")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}))
        ->capture_default_str();
    app.add_option("--threads", o.threads, "Network threads (0: one per core)")->envname("LAKESIDE_SERVER_THREADS");
    // The upper bound is 64 << 20 = 67108864 bytes, or 64 MiB.
    app.add_option("--max-frame-bytes", o.limits.maxFrameBytes, "Largest accepted frame")
        ->envname("LAKESIDE_SERVER_MAX_FRAME_BYTES")
        ->check(CLI::Range(size_t{64}, size_t{64} << 20))
        ->capture_default_str();
    app.add_option("--events-per-second", o.eventsPerSecond, "Events per second per connection (0: no limit)")
        ->envname("LAKESIDE_SERVER_EVENTS_PER_SECOND")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--max-connections-per-address", o.maxConnectionsPerAddress, "Connections per client address (0: no limit)")
        ->envname("LAKESIDE_SERVER_MAX_CONNECTIONS_PER_ADDRESS")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--ping-interval-ms", o.pingIntervalMs, "How often the server pings each connection")
        ->envname("LAKESIDE_SERVER_PING_INTERVAL_MS")
        ->check(CLI::Range(50, 600000))
        ->capture_default_str();
    app.add_option("--ping-timeout-ms", o.pingTimeoutMs, "How long a ping may wait for its answer")
        ->envname("LAKESIDE_SERVER_PING_TIMEOUT_MS")
        ->check(CLI::Range(50, 600000))
        ->capture_default_str();
    // Zero is within the range, unlike for the frame size, whose lower bound is 64.
    app.add_option("--max-cloud-data-bytes", o.cloud.maxDataBytes, "Largest saved game in a cloud slot")
        ->envname("LAKESIDE_SERVER_MAX_CLOUD_DATA_BYTES")
        ->check(CLI::Range(size_t{0}, size_t{64} << 20))
        ->capture_default_str();
    app.add_option("--max-cloud-description-bytes", o.cloud.maxDescriptionBytes, "Longest cloud slot description")
        ->envname("LAKESIDE_SERVER_MAX_CLOUD_DESCRIPTION_BYTES")
        ->check(CLI::Range(size_t{0}, size_t{1} << 20))
        ->capture_default_str();
    app.add_option("--tournament-schedule", o.tournamentSchedule, "JSON file of the public tournament rotation")
        ->envname("LAKESIDE_SERVER_TOURNAMENT_SCHEDULE");
    app.add_option("--rivals", o.rivals, "Seats rivals fill in a tournament with fewer people (0: none)")
        ->envname("LAKESIDE_SERVER_RIVALS")
        ->check(CLI::Range(0, 50))
        ->capture_default_str();
    app.add_option("--rival-after", o.rivalAfter,
                   "Seconds an open private tournament waits for a person before a rival takes it (0: never)")
        ->envname("LAKESIDE_SERVER_RIVAL_AFTER")
        ->check(CLI::Range(0, 86400))
        ->capture_default_str();
    app.add_option("--max-total-queued-bytes", o.maxTotalQueuedBytes,
                   "Output buffered for all connections together before the newest slow reader is dropped (0: no cap)")
        ->envname("LAKESIDE_SERVER_MAX_TOTAL_QUEUED_BYTES")
        ->capture_default_str();
    app.add_option("--new-accounts-per-minute", o.newAccountsPerAddressPerMinute, "New accounts per client address per minute (0: no limit)")
        ->envname("LAKESIDE_SERVER_NEW_ACCOUNTS_PER_MINUTE")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    auto* cert = app.add_option("--tls-cert", o.tlsCertificate, "PEM certificate chain: the game port speaks TLS (https, wss)")
                     ->envname("LAKESIDE_SERVER_TLS_CERT");
    auto* key = app.add_option("--tls-key", o.tlsKey, "PEM private key of --tls-cert")->envname("LAKESIDE_SERVER_TLS_KEY");
    // Each option needs the other, so giving a certificate without a key, or a key without a
    // certificate, fails at parsing and not when the server starts.
    cert->needs(key);
    key->needs(cert);
    // Stays empty unless the operator names a folder; FindContentDir receives it either way and
    // settles the folder.
    std::string contentDir;
    app.add_option("--content-dir", contentDir, "The game's content folder: the catalogs stored values are checked against, and the tournament schedule")
        ->envname("LAKESIDE_SERVER_CONTENT_DIR");

    // An empty URL means a single process with no Redis. The prefix, and the lease time below, are
    // used only when a URL is given.
    std::string redisUrl, redisPrefix = "lakeside:";
    int leaseMs = 3000;
    app.add_option("--redis", redisUrl,
                   "redis://[:password@]host[:port][/db]: share the rankings, daily records, tournaments, private rooms and players with other processes")
        ->envname("LAKESIDE_SERVER_REDIS");
    app.add_option("--redis-prefix", redisPrefix, "Start of every key and channel this game uses on that Redis")
        ->envname("LAKESIDE_SERVER_REDIS_PREFIX")
        ->capture_default_str();
    app.add_option("--schedule-lease-ms", leaseMs, "How long the process running the schedule may be silent before another takes over")
        ->envname("LAKESIDE_SERVER_SCHEDULE_LEASE_MS")
        ->check(CLI::Range(300, 600000))
        ->capture_default_str();
    app.add_flag("--reuse-port", o.reusePort, "Let several processes listen on the same port (SO_REUSEPORT)")
        ->envname("LAKESIDE_SERVER_REUSE_PORT");
    std::string clockOffsetFile;
    app.add_option("--clock-offset-file", clockOffsetFile,
                   "For tests: a file holding the seconds the game clock runs ahead of the system's, read again every 100 ms")
        ->envname("LAKESIDE_SERVER_CLOCK_OFFSET_FILE");

    // Three subcommands write to this one variable. That works because at most one subcommand is
    // accepted per run.
    std::string playerId;
    auto* ban = app.add_subcommand("ban", "Ban a player (takes effect on a running server within seconds)");
    ban->add_option("player-id", playerId, "Player id")->required();
    auto* unban = app.add_subcommand("unban", "Lift a ban");
    unban->add_option("player-id", playerId, "Player id")->required();
    auto* reset = app.add_subcommand("reset-secret", "Give a player a new login secret and print its transfer code");
    reset->add_option("player-id", playerId, "Player id")->required();
    auto* list = app.add_subcommand("list-players", "List the accounts");
    // Migrate has its own source and target and does not look at --database.
    std::string migrateFrom, migrateTo;
    bool migrateForce = false;
    auto* migrate = app.add_subcommand("migrate", "Copy a SQLite database into PostgreSQL");
    migrate->add_option("--from", migrateFrom, "SQLite database file")->required();
    migrate->add_option("--to", migrateTo, "postgresql:// URL")->required();
    migrate->add_flag("--force", migrateForce, "Replace everything in a target that already holds accounts");
    std::string backupFile;
    // Separate from migrateForce, so each --force belongs to its own subcommand.
    bool force = false;
    auto* backup = app.add_subcommand("backup", "Copy the database consistently, also while a server runs on it");
    backup->add_option("file", backupFile, "Where the copy goes")->required();
    backup->add_flag("--force", force, "Replace the file if it exists");
    // No subcommand at all is allowed and means serving.
    app.require_subcommand(0, 1);
    app.footer(
        "The game port also answers GET /healthz (200 while the database answers, else 503) and GET /metrics\n"
        "(Prometheus text). SIGTERM or SIGINT stops gracefully: no new connections, answers in flight sent,\n"
        "every game sent a close frame, the last writes committed, exit status 0.");
    // This macro returns from main itself on a parse error, and also after printing the help or
    // the version, so nothing below runs in those cases.
    CLI11_PARSE(app, argc, argv);

    // The log goes to stderr, which leaves stdout to the commands' results and the listening line.
    auto log = spdlog::stderr_color_mt("server");
    log->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%^%l%$] %v");
    log->set_level(spdlog::level::from_str(o.logLevel));

    try {
        // Returns before the store is opened, so the database named by --database is not opened
        // for a migration.
        if (migrate->parsed()) return Migrate(migrateFrom, migrateTo, migrateForce);
        // Before the store is opened: a backup must not create a missing database.
        if (backup->parsed()) {
            // Anything with a scheme counts as a database server here, not just postgresql URLs,
            // since the copy works on a file path.
            if (o.database.find("://") != std::string::npos) {
                std::fprintf(stderr, "backup copies the SQLite file; back a database server up with its own tools\n");
                return 1;
            }
            auto r = SqliteBackup::Copy(o.database, backupFile, force);
            std::printf("copied %s to %s (%lld pages, %lld bytes)\n", o.database.c_str(), backupFile.c_str(),
                        static_cast<long long>(r.pages), static_cast<long long>(r.bytes));
            return 0;
        }
        // Declared before the game state and the server, which use it by reference, so it is
        // destroyed after them.
        auto storage = StorageFactory::Open(o.database);
        Storage& db = *storage;
        if (ban->parsed() || unban->parsed()) {
            // An unknown id only brings a note. The ban is stored anyway, so an id can be banned
            // before its account exists.
            if (ban->parsed() && !db.FindPlayer(playerId))
                std::fprintf(stderr, "note: no account has the id %s (yet); banned all the same\n", SafeText::Escape(playerId).c_str());
            // parsed() is true for ban and false for unban, which is exactly the flag to store.
            db.SetBanned(playerId, ban->parsed());
            std::printf("%s %s\n", SafeText::Escape(playerId).c_str(), ban->parsed() ? "banned" : "unbanned");
            return 0;
        }
        // These commands return before the signal mask, the file limit and Redis are set up.
        if (list->parsed()) return ListPlayers(db);
        if (reset->parsed()) return ResetSecret(db, playerId);

        log->info("database: {}", DatabaseUrl::Masked(o.database));
        // Signals are taken by one waiting thread; every other thread keeps them blocked.
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
        // A thread inherits the mask of the one that creates it, so the signals are blocked before
        // the server is built and started. sigwait below also needs them blocked; otherwise their
        // default action would end the process without draining.
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        // Writing to a connection the other side has closed then fails with an error instead of
        // killing the process.
        std::signal(SIGPIPE, SIG_IGN);
        // Each connection is a descriptor; the default soft limit would refuse players at about a thousand.
        if (uint64_t files = OpenFileLimit::Raise(); files < 4096)
            log->warn("the open-file limit is {}: at most about that many players at once; raise it (LimitNOFILE=, ulimit -Hn)", files);
        else
            log->info("open-file limit {}", files);

        // One content folder for the catalogs and the tournament schedule.
        o.contentDir = ServerCatalog::FindContentDir(contentDir);
        // With Redis, the live state is shared and this is one process of several.
        std::unique_ptr<RedisClient> redis;
        // Both are built on *redis and so are declared after it: destruction runs in reverse, and
        // the client goes last.
        std::unique_ptr<PlayerBus> bus;
        std::unique_ptr<ScheduleLease> lease;
        GameState::LiveStores live;
        if (!redisUrl.empty()) {
            RedisClient::Options ro;
            ro.url = redisUrl;
            ro.clientName = "lakeside-server";
            // One more than the number of network threads: --threads 4 gives 5.
            // hardware_concurrency may return 0 when the count is unknown, and the max turns that
            // into 1, so there are at least 2 connections.
            ro.connections = (o.threads > 0 ? o.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))) + 1;
            redis = std::make_unique<RedisClient>(ro, log);
            // Comes before the stores are built, so an exception from it ends the start with
            // nothing yet using the client.
            redis->Check();
            live.ranking = std::make_unique<RedisRankingBoard>(*redis, redisPrefix, log);
            live.records = std::make_unique<RedisDailyRecordBook>(*redis, redisPrefix);
            live.names = std::make_unique<RedisNameRegistry>(*redis, redisPrefix);
            live.rooms = std::make_unique<RedisRoomBook>(*redis, redisPrefix);
            // Standings polls may be as old as a ranking page.
            live.tournaments = std::make_unique<RedisTournamentBook>(*redis, redisPrefix, std::chrono::milliseconds(200));
            live.sharedAccounts = true;
            bus = std::make_unique<PlayerBus>(*redis, redisPrefix, log);
            // Takes the process id from the bus, so the bus has to be built first; both then go by
            // the same id.
            lease = std::make_unique<ScheduleLease>(*redis, redisPrefix, bus->processId(), log, std::chrono::milliseconds(leaseMs));
            log->info("live state on redis at {}, as process {}", redis->url().Shown(), bus->processId());
        }
        GameState::NowFn now = GameState::SystemNow;
        if (!clockOffsetFile.empty()) {
            // The lambda holds a share of the clock, which keeps it alive after this block ends
            // for as long as the game state keeps the function.
            auto clock = std::make_shared<ClockOffsetFile>(clockOffsetFile);
            now = [clock] { return clock->Now(); };
            log->warn("the game clock follows {} ({} s ahead now): for tests only", clockOffsetFile, clock->offset());
        }
        // now and live are moved from here and must not be used afterwards. live is empty without
        // Redis.
        GameState state(db, ServerCatalog::Load(o.contentDir), std::move(now), std::move(live));
        GameServer server(o, state, log);
        // Passes plain pointers, so main keeps ownership. Bus and lease are declared before the
        // server and outlive it. The call comes before Start, so the server knows its cluster from
        // the first connection on.
        if (bus) server.UseCluster(bus.get(), lease.get());
        server.Start();
        // Asks the server for the port, since with --port 0 the actual number is known only after
        // Start.
        std::printf("lakeside-server listening on %s://%s:%u\n", server.tls() ? "https" : "http", o.address.c_str(), server.port());
        // Stdout is fully buffered when it is a pipe, and this thread now waits for a signal.
        // Without the flush, a program waiting for the line would not see it until the exit.
        std::fflush(stdout);
        int sig = 0;
        // The main thread sleeps here for the whole time the server runs; sig receives the signal
        // that ended the wait.
        sigwait(&set, &sig);
        // Games are told and their last writes committed before the file is closed.
        size_t told = server.Drain(std::chrono::milliseconds(o.stopDrainMs));
        // Must follow Drain: games have to be told while their connections are still being served.
        server.Stop();
        // sigabbrev_np gives the name without its prefix, such as TERM, so the format adds SIG.
        log->info("SIG{}: stopped; {} games told, every write committed", sigabbrev_np(sig), told);
        return 0;
    } catch (const std::exception& e) {
        // Reached by commands and server alike: a missing database and a bad schedule both end
        // here as one log line, unless the level is off.
        log->error("{}", e.what());
        return 1;
    }
}
