#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "support/TempDir.h"
#include "support/XvfbServer.h"

using namespace lakeside;

namespace {

struct ProgramRun {
    int status = -1;
    std::string output;
};

// The program itself in a window, its log and stderr together.
ProgramRun StartProgram(const std::string& args) {
    ProgramRun run;
    const std::string command = std::string(LAKESIDE_TEST_BINARY_DIR) + "/lakeside " + args + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return run;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
    run.status = pclose(p);
    return run;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace

// With no sound card (here: ALSA asked for a device that does not exist) the game says once
// that it plays silently and nothing of the sound library reaches the terminal; it logs how
// long it took to its first interactive frame.
TEST(ProgramStart, SaysOnceThatItPlaysSilentlyAndLogsItsStartUp) {
    test::XvfbServer x;
    std::string error;
    if (!x.Start(error)) {
        if (error == "Xvfb is not installed") GTEST_SKIP() << error;
        FAIL() << error;
    }
    test::TempDir dir;
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "lakeside-no-such-device", 1);
    const ProgramRun run = StartProgram("--offline --seconds 1 --data-dir " + dir.path().string());
    unsetenv("AUDIODEV");
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    EXPECT_EQ(Count(run.output, "ALSA"), 0u) << run.output;
    EXPECT_EQ(Count(run.output, "the game plays silently"), 1u) << run.output;
    const size_t at = run.output.find("[info] start-up: first interactive frame ");
    ASSERT_NE(at, std::string::npos) << run.output;
    const double seconds = std::atof(run.output.c_str() + at + std::string("[info] start-up: first interactive frame ").size());
    EXPECT_GT(seconds, 0) << run.output;
}
