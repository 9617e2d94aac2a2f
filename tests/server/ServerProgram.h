#pragma once
// The real lakeside-server program as a child process, for the tests of the program itself.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace lakeside::test {

inline std::string ServerBinary() { return std::string(LAKESIDE_TEST_BINARY_DIR) + "/server/lakeside-server"; }

// Runs the program with its output on a pipe and its log in `logFile` (empty: thrown away);
// returns its pid and the pipe's read end.
inline std::pair<pid_t, int> Launch(const std::vector<std::string>& args, const std::string& logFile = {}) {
    // Everything the child needs is made before the fork: other threads may hold the allocator.
    std::string binary = ServerBinary();
    std::string log = logFile.empty() ? "/dev/null" : logFile;
    std::vector<char*> argv{binary.data()};
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return {-1, -1};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        int err = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (err >= 0) dup2(err, 2);
        close(out[0]);
        close(out[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    return {pid, out[0]};
}

// An admin command: its exit status and what it printed.
inline std::pair<int, std::string> RunCommand(const std::vector<std::string>& args, const std::string& logFile = {}) {
    auto [pid, fd] = Launch(args, logFile);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// A server started with these arguments. It is killed with SIGKILL (never stopped cleanly)
// when it goes, unless the test stops it with a signal of its own first. url() is empty when
// it did not come up.
class ServerChild {
public:
    explicit ServerChild(const std::vector<std::string>& args, const std::string& logFile = {}) {
        auto [pid, fd] = Launch(args, logFile);
        pid_ = pid;
        std::string text;
        char buf[256];
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, static_cast<size_t>(n));
            auto at = text.find("listening on ");
            if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
                url_ = text.substr(at + 13, text.find('\n', at) - at - 13);
                break;
            }
        }
        close(fd);
    }
    ~ServerChild() { Kill(); }
    ServerChild(const ServerChild&) = delete;
    ServerChild& operator=(const ServerChild&) = delete;
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Sends the signal and waits for the end: the exit status, or -1 when a signal ended it or
    // it took longer than the limit (then it is killed).
    int Stop(int signal, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
        if (pid_ <= 0) return -1;
        kill(pid_, signal);
        auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= end) {
                Kill();
                return -1;
            }
            usleep(10000);
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& url() const { return url_; }
    uint16_t port() const { return static_cast<uint16_t>(std::stoi(url_.substr(url_.rfind(':') + 1))); }

private:
    pid_t pid_ = -1;
    std::string url_;
};

// A server on a free port of 127.0.0.1 with the tests' usual limits off.
class ServerProcess : public ServerChild {
public:
    explicit ServerProcess(const std::string& database, std::vector<std::string> extra = {}, const std::string& logFile = {})
        : ServerChild(Args(database, std::move(extra), logFile.empty()), logFile) {}

private:
    static std::vector<std::string> Args(const std::string& database, std::vector<std::string> extra, bool quiet) {
        std::vector<std::string> args{"--address", "127.0.0.1", "--port", "0", "--database", database, "--log-level",
                                      quiet ? "warn" : "info", "--threads", "2", "--events-per-second", "0",
                                      "--new-accounts-per-minute", "0", "--max-connections-per-address", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
};

}  // namespace lakeside::test
