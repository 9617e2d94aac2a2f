#pragma once
// The real lakeside-server program as a child process of a test.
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

// Runs the program with its output on a pipe and its log in logFile (else nowhere); returns
// its pid and the pipe's read end.
inline std::pair<pid_t, int> Launch(const std::vector<std::string>& args, const std::string& logFile = {}) {
    // Everything the child needs is made before the fork: other threads may hold the allocator.
    std::string binary = ServerBinary();
    std::vector<char*> argv{binary.data()};
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const char* log = logFile.empty() ? "/dev/null" : logFile.c_str();
    int out[2];
    if (pipe(out) != 0) return {-1, -1};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        int err = open(log, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) dup2(err, 2);
        close(out[0]);
        close(out[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    return {pid, out[0]};
}

// A server started with these arguments, killed with SIGKILL (never stopped cleanly) when it
// goes. url() is empty when it did not come up.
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
    const std::string& url() const { return url_; }

private:
    pid_t pid_ = -1;
    std::string url_;
};

}  // namespace lakeside::test
