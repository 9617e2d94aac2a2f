/*
 * Open validates the address, then hands it to the replacement opener if one is set, else to
 * Spawn, which starts a child process and leaves a detached thread to wait for it.
 */
#include "platform/services/SystemBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"

extern char** environ;

namespace lakeside {

namespace {
// A function-local static is built on first use, so it is ready whenever SetOpener runs.
std::function<bool(const std::string&)>& Opener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}

bool Spawn(const std::string& url) {
    std::string program = "xdg-open";
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // The error number is returned directly, not through errno. Success means the process started,
    // not that a page appeared.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::Warn("could not start the web browser (xdg-open): error {}", rc);
        return false;
    }
    // Reaped off the main thread: some desktops keep xdg-open until the browser exits.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}
}  // namespace

bool SystemBrowser::IsWebAddress(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool scheme = lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0;
    if (!scheme) return false;
    // Unsigned matters: as signed chars, bytes from 0x80 up would be negative and fail the test
    // below.
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f) return false;  // no spaces or control characters
    return true;
}

bool SystemBrowser::Open(const std::string& url) {
    if (!IsWebAddress(url)) {
        Log::Warn("refused to open '{}': not a web address", url);
        return false;
    }
    if (Opener()) return Opener()(url);
    return Spawn(url);
}

void SystemBrowser::SetOpener(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }

}  // namespace lakeside
