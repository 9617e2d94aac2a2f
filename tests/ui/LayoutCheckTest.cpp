// The layout check the window tests run on every screen: it must see what a player sees.
#include "UiFixture.h"

#include "support/LayoutCheck.h"

namespace lakeside::test {

namespace {
struct LayoutCheck : UiFixture {
    // A text inside `on` whose letters took `ink` (screen pixels).
    GameObject* Words(const std::string& name, GameObject* on, Rect ink) {
        GameObject* g = world.CreateObject(name, &on->transform);
        RectTransform::Of(g)->Stretch();
        g->AddComponent<Text>()->text = name;
        inks.push_back({g, ink});
        return g;
    }
    std::vector<std::string> Faults() {
        ui.Step();
        return FindLayoutFaults(world, inks, 1920, 1080);
    }
    std::vector<UiTextInk> inks;
};
}  // namespace

TEST_F(LayoutCheck, SeesOverlapsSpillsAndWhatIsOffScreenButNotWhatIsCovered) {
    // Buttons centred at (960 + x, 540 + y) on the 1920x1080 screen.
    GameObject* ok = Box("Ok", nullptr, {-300, 0}, {200, 80});
    ok->AddComponent<Button>();
    Words("OkText", ok, Rect(640, 525, 40, 30));
    EXPECT_TRUE(Faults().empty()) << "a button with its own text inside";

    GameObject* cancel = Box("Cancel", nullptr, {-130, 20}, {200, 80});
    cancel->AddComponent<Button>();
    auto f = Faults();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NE(f[0].find("'Ok' overlaps 'Cancel'"), std::string::npos) << f[0];
    cancel->SetActive(false);

    Words("Long", ok, Rect(600, 525, 300, 30));
    f = Faults();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NE(f[0].find("'Ok/Long' (\"Long\") spills out of its box"), std::string::npos) << f[0];
    inks.pop_back();

    GameObject* edge = Box("Edge", nullptr, {900, 0}, {200, 80});
    edge->AddComponent<Button>();
    f = Faults();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NE(f[0].find("off the screen"), std::string::npos) << f[0];
    edge->SetActive(false);

    // A window over it all: what lies under its dimmer is not looked at, what is on it is.
    cancel->SetActive(true);
    GameObject* dimmer = Box("Dimmer", nullptr, {0, 0}, {1920, 1080});
    dimmer->GetComponent<Image>()->color = Color(0, 0, 0, 0.6f);
    EXPECT_TRUE(Faults().empty());
    GameObject* a = Box("A", &dimmer->transform, {0, 0}, {200, 80});
    GameObject* b = Box("B", &dimmer->transform, {50, 0}, {200, 80});
    a->AddComponent<Button>();
    b->AddComponent<Button>();
    EXPECT_EQ(Faults().size(), 1u);
}

}  // namespace lakeside::test
