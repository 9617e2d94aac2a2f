/*
 * Starts Xvfb as a child process and learns its display number through a pipe; the destructor ends
 * the child. The rest measures screenshots: PictureStats sums up one picture's brightness and
 * colours, and MeanDifference compares two.
 */
#include "support/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/desktop/PngImage.h"

extern char** environ;

namespace lakeside::test {

namespace {
// Searches PATH in order and returns the first executable match, or an empty string. An empty
// entry, as in "/bin::/usr/bin", means the current folder.
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (true) {
        size_t end = dirs.find(':', start);
        std::string d = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string p = (d.empty() ? "." : d) + "/" + name;
        if (access(p.c_str(), X_OK) == 0) return p;
        if (end == std::string::npos) return {};
        start = end + 1;
    }
}
}  // namespace

bool XvfbServer::Start(std::string& error, const std::string& screen) {
    std::string exe = FindProgram("Xvfb");
    if (exe.empty()) {
        error = "Xvfb is not installed";
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        error = "pipe failed";
        return false;
    }
    std::string fd = std::to_string(fds[1]);
    // With -displayfd the server picks a free display and writes its number to this descriptor,
    // which the child inherits.
    std::vector<std::string> args = {exe, "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Sends the server's stderr to /dev/null, out of the test log.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or a server that dies early would never show up as end
    // of file and the read loop would wait out its timeout.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        error = "cannot start Xvfb";
        return false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The 15 seconds apply to each wait for a byte. A newline, end of file or timeout ends the
    // loop.
    while (poll(&p, 1, 15000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    // The child may still be running here; pid_ is set, so the destructor stops it.
    if (number.empty()) {
        error = "Xvfb did not report a display";
        return false;
    }
    display_ = ":" + number;
    return true;
}

XvfbServer::~XvfbServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Waits for the child to exit, so no zombie process stays behind.
        waitpid(pid_, nullptr, 0);
    }
}

PictureStats PictureStats::Of(const PngImage& img) {
    PictureStats s;
    // One flag for each colour cut to 5 bits a channel, 32768 in all, so near-equal shades count
    // once.
    std::vector<bool> seen(1 << 15, false);
    double sum = 0, sum2 = 0;
    const size_t n = size_t(img.width) * img.height;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &img.rgba[i * 4];
        double l = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
        sum += l;
        sum2 += l * l;
        // For (255, 128, 8) the parts are 31, 16 and 1, giving 31744 + 512 + 1 = 32257.
        int key = ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3);
        if (!seen[key]) {
            seen[key] = true;
            ++s.distinctColours;
        }
    }
    s.meanLuma = n ? sum / n : 0;
    // Standard deviation of brightness: half black and half white gives 127.5, one flat colour 0.
    // The max stops rounding from putting a tiny negative number under the root.
    s.lumaSpread = n ? std::sqrt(std::max(0.0, sum2 / n - s.meanLuma * s.meanLuma)) : 0;
    return s;
}

double MeanDifference(const PngImage& a, const PngImage& b) {
    // Pictures that cannot be compared get the largest possible difference.
    if (a.rgba.size() != b.rgba.size() || a.rgba.empty()) return 255;
    double d = 0;
    // Alpha bytes are averaged in too, so opaque black against opaque white gives 191.25, not 255.
    for (size_t i = 0; i < a.rgba.size(); ++i) d += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    return d / double(a.rgba.size());
}

}  // namespace lakeside::test
