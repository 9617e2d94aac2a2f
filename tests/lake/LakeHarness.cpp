#include "LakeHarness.h"

#include "world/WorldContent.h"

namespace lakeside::test {

void LakeHarness::SetUp() {
    world = std::make_unique<World>();
    GameSetup::Options options;
    options.dataDir = dir.path().string();
    options.seed = 7;
    options.offline = true;  // no server: the tests step the world themselves
    std::string error;
    ASSERT_TRUE(setup.Start(*world, options, error)) << error;
    RegisterWorldContent(*world, setup.contentDir());
    Frames(2);  // the game-state object starts and loads the profile
}

void LakeHarness::TearDown() { world.reset(); }

void LakeHarness::Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(1.f / 60.f);
}

void LakeHarness::Load(const std::string& scene) {
    ASSERT_TRUE(world->LoadScene(scene)) << scene;
    Frames(3);
}

}  // namespace lakeside::test
