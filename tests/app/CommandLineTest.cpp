/*
 * Tests the sign-in code from two ends: the parser that turns arguments into signInCode, exitCode
 * and a yes or no, and the component that hands the code to an account service while a world
 * steps. The parsing tests go through one helper that builds argv. The component tests share a
 * World from their fixture and move it on by counted frames. No test passes the fake service to
 * the component, so declaring it is what makes a service available, and its place relative to the
 * frames decides each outcome.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <optional>
#include <vector>

#include "app/CodeSignIn.h"
#include "app/CommandLine.h"
#include "platform/engine/World.h"
#include "support/FakeAccountService.h"

namespace lakeside::test {
namespace {

struct Parsed {
    bool ok;
    int exitCode;
    CommandLine cl;
};

// Puts a program name in front because argv[0] is not an option; callers list just the options.
Parsed Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "lakeside");
    // exitCode starts at -1, so a 0 after the call was put there by the parser, as the help test
    // requires.
    Parsed p{false, -1, {}};
    p.ok = p.cl.Parse(static_cast<int>(args.size()), args.data(), p.exitCode);
    return p;
}

TEST(CommandLine, SignInTakesTheCode) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        std::string code;
    } cases[] = {
        {{"--headless"}, true, ""},
        {{"--sign-in", "7K2M-AB3D-Q9ZZ"}, true, "7K2M-AB3D-Q9ZZ"},
        {{"--sign-in=7k2m ab3d"}, true, "7k2m ab3d"},
        {{"--sign-in"}, false, ""},                    // no code at all
        {{"--sign-in", ""}, false, ""},                // an empty one
        {{"--sign-in", " - "}, false, ""},             // only what the reader skips
        {{"--sign-in", "ABCD", "--offline"}, false, ""},  // no server to ask
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.args);
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : c.args[0]);
        EXPECT_EQ(p.ok, c.ok);
        if (c.ok) EXPECT_EQ(p.cl.signInCode, c.code);
        else EXPECT_NE(p.exitCode, 0);
    }
}

// The safer ways: a code on the command line shows in the process list and the shell history.
TEST(CommandLine, SignInReadsTheCodeFromStandardInput) {
    std::istringstream typed("7K2M-AB3D-Q9ZZ\n");
    // Swaps the buffer of the global std::cin, which must be put back before typed goes out of
    // scope, or later reads would use a dead buffer.
    std::streambuf* old = std::cin.rdbuf(typed.rdbuf());
    Parsed fromInput = Parse({"--sign-in", "-"});
    std::cin.rdbuf(old);
    EXPECT_TRUE(fromInput.ok);
    EXPECT_EQ(fromInput.cl.signInCode, "7K2M-AB3D-Q9ZZ");

    std::istringstream nothing("");
    // Setting a buffer also clears the stream's state flags, so an end of input met in the first
    // read cannot cause this second result.
    old = std::cin.rdbuf(nothing.rdbuf());
    Parsed empty = Parse({"--sign-in", "-"});
    std::cin.rdbuf(old);
    EXPECT_FALSE(empty.ok);
}

TEST(CommandLine, KeepsTheOtherOptions) {
    Parsed p = Parse({"--headless", "--fast", "--seconds", "6", "--seed", "42", "--width", "800"});
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(p.cl.headless);
    EXPECT_TRUE(p.cl.fast);
    EXPECT_FLOAT_EQ(p.cl.seconds, 6);
    EXPECT_EQ(p.cl.seed, 42);
    EXPECT_EQ(p.cl.width, 800);
    EXPECT_EQ(p.cl.height, 720);
    EXPECT_FALSE(Parse({"--bot-trips", "3"}).ok) << "needs --bot";
    EXPECT_FALSE(Parse({"--bot-quest", "0"}).ok) << "needs --bot";
    Parsed quest = Parse({"--bot", "--bot-quest", "2"});
    EXPECT_TRUE(quest.ok);
    EXPECT_EQ(quest.cl.botQuest, 2);
    // Help makes Parse return false with exit code 0: the program should stop, but nothing went
    // wrong.
    testing::internal::CaptureStdout();
    Parsed help = Parse({"--help"});
    EXPECT_NE(testing::internal::GetCapturedStdout().find("--sign-in"), std::string::npos);
    EXPECT_FALSE(help.ok);
    EXPECT_EQ(help.exitCode, 0);
}

class CodeSignInTest : public ::testing::Test {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(0.02f);
    }
    World world;
};

TEST_F(CodeSignInTest, WaitsForTheServiceThenSignsInOnce) {
    CodeSignIn* signIn = CodeSignIn::Spawn(world, "GOOD");
    Frames(5);
    EXPECT_EQ(signIn->state(), CodeSignIn::State::Waiting);
    // Declared after the first five frames on purpose, so the component has to wait and then find
    // the service.
    FakeAccountService accounts;
    accounts.rightCode = "GOOD";
    Frames(5);
    EXPECT_EQ(signIn->state(), CodeSignIn::State::Accepted);
    // Comparing the whole list also catches a second call made in the remaining frames.
    EXPECT_EQ(accounts.signInCalls, std::vector<std::string>{"GOOD"});
}

TEST_F(CodeSignInTest, AWrongCodeIsReportedAndNotRetried) {
    FakeAccountService accounts;
    accounts.rightCode = "GOOD";
    CodeSignIn* signIn = CodeSignIn::Spawn(world, "BAD");
    testing::internal::CaptureStderr();
    Frames(5);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(signIn->state(), CodeSignIn::State::Refused);
    EXPECT_EQ(accounts.signInCalls.size(), 1u);
    EXPECT_NE(err.find("--sign-in"), std::string::npos) << err;
    EXPECT_NE(err.find("TRANSFER_CODE_WRONG"), std::string::npos) << err;
    EXPECT_NE(err.find("current account"), std::string::npos) << err;
}

TEST_F(CodeSignInTest, GivesUpWhenNoServiceComes) {
    CodeSignIn* signIn = CodeSignIn::Spawn(world, "GOOD");
    testing::internal::CaptureStderr();
    // Two frames past the limit, so the result does not hang on the exact step that gives up.
    Frames(CodeSignIn::kWaitFrames + 2);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(signIn->state(), CodeSignIn::State::NoService);
    EXPECT_NE(err.find("no game server"), std::string::npos) << err;
}

}  // namespace
}  // namespace lakeside::test
