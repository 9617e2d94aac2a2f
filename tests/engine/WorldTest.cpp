#include <gtest/gtest.h>

#include "platform/engine/World.h"

using namespace lakeside;

TEST(World, Builds) {
    World w;
    auto* g = w.CreateObject("a");
    EXPECT_EQ(w.Find("a"), g);
}
