/*
 * Checks when the static picture registry runs a painter, and what it keeps of the result. Each
 * test registers painters that count their calls, asks for pictures by name and compares the
 * counts. The registry outlives a single test and the painters hold references to local counters,
 * so each test ends by removing the names it registered.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/render/TextureLibrary.h"
#include "platform/ui/PictureRegistry.h"

namespace lakeside {
namespace {

// The byte count is separate from the size so that a picture can be made too short on purpose; a
// complete one needs w * h * 4 bytes, such as 2 * 3 * 4 = 24.
std::shared_ptr<Texture> Picture(int w, int h, size_t bytes) {
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->rgba.assign(bytes, 200);
    return t;
}

}  // namespace

TEST(PictureRegistryTest, PaintsOnceOnFirstUseAndRepaintsOnlyAfterARegistration) {
    int painted = 0;
    PictureRegistry::Register("test/once", [&] {
        ++painted;
        return Picture(2, 3, 24);
    });
    EXPECT_TRUE(PictureRegistry::Known("test/once"));
    EXPECT_EQ(painted, 0) << "registering paints nothing";
    auto first = PictureRegistry::Get("test/once");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 2);
    // The same pointer, not just an equal picture: the first result is kept and handed out again.
    EXPECT_EQ(PictureRegistry::Get("test/once"), first);
    EXPECT_EQ(painted, 1);

    const uint64_t rev = PictureRegistry::revision();
    PictureRegistry::Register("test/once", [&] {
        ++painted;
        return Picture(4, 4, 64);
    });
    // Registering a known name again raises the revision and drops the kept picture, so the next
    // Get runs the new painter.
    EXPECT_GT(PictureRegistry::revision(), rev);
    EXPECT_EQ(PictureRegistry::Get("test/once")->width, 4);
    EXPECT_EQ(painted, 2);

    PictureRegistry::Register("test/once", nullptr);  // an empty painter removes the name
    EXPECT_FALSE(PictureRegistry::Known("test/once"));
    EXPECT_EQ(PictureRegistry::Get("test/once"), nullptr);
}

TEST(PictureRegistryTest, UnknownNamesAndBrokenPicturesGiveNothingAndAreNotRetried) {
    EXPECT_FALSE(PictureRegistry::Known("test/none"));
    EXPECT_EQ(PictureRegistry::Get("test/none"), nullptr);
    const struct {
        const char* name;
        // The last case has 60 bytes where 4 * 4 * 4 = 64 are needed, one pixel short.
        std::shared_ptr<Texture> picture;
    } broken[] = {{"test/null", nullptr}, {"test/empty", Picture(0, 0, 0)}, {"test/short", Picture(4, 4, 60)}};
    for (const auto& b : broken) {
        int calls = 0;
        PictureRegistry::Register(b.name, [&calls, p = b.picture] {
            ++calls;
            return p;
        });
        EXPECT_EQ(PictureRegistry::Get(b.name), nullptr) << b.name;
        EXPECT_EQ(PictureRegistry::Get(b.name), nullptr) << b.name;
        // Two requests, one call: a failed painting is remembered just like a good one.
        EXPECT_EQ(calls, 1) << b.name;
        PictureRegistry::Register(b.name, nullptr);
    }
}

TEST(PictureRegistryTest, PreparingPaintsInTheBackgroundAndGetWaitsForIt) {
    // Atomic because the painter may run on another thread than the one that reads the count.
    std::atomic<int> painted{0};
    PictureRegistry::Register("test/early", [&] {
        // The delay makes it likely that Get arrives while the painting is still under way, which
        // is the case where it has to wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ++painted;
        return Picture(8, 8, 256);
    });
    PictureRegistry::PrepareAll();
    PictureRegistry::PrepareAll();  // already on its way: not painted twice
    auto p = PictureRegistry::Get("test/early");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, 8);
    EXPECT_EQ(painted.load(), 1);
    PictureRegistry::PrepareAll();  // done: nothing more
    EXPECT_EQ(PictureRegistry::Get("test/early"), p);
    EXPECT_EQ(painted.load(), 1);
    PictureRegistry::Register("test/early", nullptr);
}

}  // namespace lakeside
