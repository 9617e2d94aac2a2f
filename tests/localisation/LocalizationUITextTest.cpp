/*
 * Checks that a label bound to a text key shows that key in the current language, in upper case
 * where asked, and with the font and size the language calls for. Bound builds the label, the
 * fixture supplies the language service, and world steps give the components their frame before
 * the first look at a text. After that the tests drive the service or the binding directly and
 * expect the result at once, without another step. The upper-casing itself is also tested alone,
 * with no world.
 */
#include <gtest/gtest.h>

#include "LanguageFixture.h"
#include "localisation/LocalizationUIText.h"
#include "platform/ui/Text.h"

using namespace lakeside;
using lakeside::test::LanguageFixture;

namespace {

class LocalizationUITextTest : public LanguageFixture {
protected:
    // A text element as a screen would build it: its scene text, then the binding.
    Text* Bound(World& world, const std::string& key, bool upper, Transform* parent = nullptr) {
        GameObject* go = world.CreateObject("Label " + key, parent);
        Text* text = go->AddComponent<Text>();
        text->text = "scene text";
        // The binding goes on last, so the element already holds a Text with "scene text"; a test
        // can then tell an untouched label from a translated one.
        go->AddComponent<LocalizationUIText>(key, upper);
        return text;
    }
};

TEST_F(LocalizationUITextTest, UpperCaseFollowsLanguageChanges) {
    World world;
    LanguageManager* lm = CreateIn(world, ThreeLanguages(), 1);
    Text* upper = Bound(world, "GREETING", true);
    // This key has no Polish text, so the label falls back to English while its neighbour shows
    // Polish.
    Text* plain = Bound(world, "ONLY_EN", false);
    world.Step(0.02f);
    EXPECT_EQ(upper->text, "DZIEŃ DOBRY");
    EXPECT_EQ(plain->text, "Only in English");

    lm->ChangeLanguage(2);
    EXPECT_EQ(upper->text, "ДОБРОЕ УТРО");

    // A hidden screen is not refreshed, but shows the new language when it opens.
    upper->gameObject->SetActive(false);
    lm->ChangeLanguage(0);
    EXPECT_EQ(upper->text, "ДОБРОЕ УТРО");
    upper->gameObject->SetActive(true);
    EXPECT_EQ(upper->text, "GOOD MORNING");
}

TEST_F(LocalizationUITextTest, RussianFontStaysAfterSwitchingBack) {
    World world;
    LanguageManager* lm = Create(world, ThreeLanguages());
    lm->russianFont = "Cyrillic";
    Text* bound = Bound(world, "GREETING", false);
    Text* unbound = world.CreateObject("Plain")->AddComponent<Text>();
    world.Step(0.02f);
    EXPECT_EQ(bound->font, "");

    lm->ChangeLanguage(2);
    EXPECT_EQ(bound->font, "Cyrillic");
    EXPECT_EQ(unbound->font, "") << "language changes only touch bound texts";

    // The text returns to English but the font does not: a switch away from Russian leaves the
    // font as it was set.
    lm->ChangeLanguage(0);
    EXPECT_EQ(bound->text, "Good morning");
    EXPECT_EQ(bound->font, "Cyrillic");
}

TEST_F(LocalizationUITextTest, RefreshRussianFontCoversEveryText) {
    World world;
    LanguageManager* lm = Create(world, ThreeLanguages());
    lm->russianFont = "Cyrillic";
    GameObject* panel = world.CreateObject("Panel");
    Text* hidden = world.CreateObject("Hidden", &panel->transform)->AddComponent<Text>();
    // Only the parent is switched off, so the refresh below has to reach texts that are inactive
    // through their hierarchy.
    panel->SetActive(false);
    Text* unbound = world.CreateObject("Plain")->AddComponent<Text>();

    lm->refreshRussianFont();
    EXPECT_EQ(unbound->font, "") << "nothing happens outside Russian";

    // The id is written straight to the field, which skips the refresh inside ChangeLanguage and
    // leaves the explicit call as what sets the fonts.
    lm->currentLanguageID = 2;
    lm->refreshRussianFont();
    EXPECT_EQ(unbound->font, "Cyrillic");
    EXPECT_EQ(hidden->font, "Cyrillic");

    // And a scene built later gets it without anyone asking.
    Text* later = nullptr;
    world.RegisterScene("Menu", [&](World& w) { later = w.CreateObject("Title")->AddComponent<Text>(); });
    world.LoadScene("Menu");
    world.Step(0.02f);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->font, "Cyrillic");
}

TEST_F(LocalizationUITextTest, WithoutTheServiceTextsStayAsBuilt) {
    World world;
    Text* text = Bound(world, "GREETING", true);
    auto* binding = text->GetComponent<LocalizationUIText>();
    world.Step(0.02f);
    EXPECT_EQ(text->text, "scene text");
    binding->SetKey("ONLY_EN");
    EXPECT_EQ(binding->key, "GREETING") << "the key is not stored without the service";

    // The service arrives after the binding was built. SetKey looks for it at the time of the
    // call, so the same binding now works and still applies its upper-case flag.
    Create(world, ThreeLanguages());
    binding->SetKey("ONLY_EN");
    EXPECT_EQ(binding->key, "ONLY_EN");
    EXPECT_EQ(text->text, "ONLY IN ENGLISH");
}

TEST_F(LocalizationUITextTest, FontSizeByLanguage) {
    World world;
    LanguageManager* lm = Create(world, ThreeLanguages());
    Text* text = Bound(world, "GREETING", false);
    auto* binding = text->GetComponent<LocalizationUIText>();
    // Order matters here: the second {0, 16} follows a run of 12s and shows that the larger size
    // is put back, not just left alone.
    const std::pair<int, int> cases[] = {{0, 16}, {1, 12}, {2, 12}, {5, 12}, {0, 16}, {9, 16}};
    for (auto [language, size] : cases) {
        lm->currentLanguageID = language;
        binding->SetFontValues();
        EXPECT_EQ(text->fontSize, size) << "language " << language;
    }
}

// Upper-casing may change the length, as ß becomes SS, and leaves tags as they are, so a colour
// value keeps its lower-case hex digits. In "a < b > c" the brackets are no tag and the b is
// raised. Broken UTF-8 bytes pass through unchanged. The Turkish flag matters for i, which becomes
// İ instead of I.
TEST(UpperCase, Scripts) {
    const struct {
        const char* in;
        const char* out;
        bool turkish;
    } cases[] = {
        {"Loading... 12 kg", "LOADING... 12 KG", false},
        {"Große Straße", "GROSSE STRASSE", false},
        {"żółć źdźbło ŁÓDŹ", "ŻÓŁĆ ŹDŹBŁO ŁÓDŹ", false},
        {"français œuvre ÿ àéîõü ñ", "FRANÇAIS ŒUVRE Ÿ ÀÉÎÕÜ Ñ", false},
        {"ığüşöç", "IĞÜŞÖÇ", false},
        {"istanbul ılık", "İSTANBUL ILIK", true},
        {"ёжик в тумане", "ЁЖИК В ТУМАНЕ", false},
        {"їжак ґанок єнот", "ЇЖАК ҐАНОК ЄНОТ", false},
        {"беларуская ў", "БЕЛАРУСКАЯ Ў", false},
        {"românește ș ț", "ROMÂNEȘTE Ș Ț", false},
        {"αβγ ως ά", "ΑΒΓ ΩΣ Ά", false},
        {"钓鱼 锦标赛", "钓鱼 锦标赛", false},
        {"pike <color=#94e202>5 pcs</color> <b>bold</b>", "PIKE <color=#94e202>5 PCS</color> <b>BOLD</b>", false},
        {"a < b > c", "A < B > C", false},
        {"bad \xff\xc3 tail \xe2\x82", "BAD \xff\xc3 TAIL \xe2\x82", false},
        {"", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(LanguageManager::ToUpper(c.in, c.turkish), c.out) << c.in;
}

TEST_F(LocalizationUITextTest, TurkishUpperCaseDotsTheI) {
    World world;
    CreateIn(world, {File("lang/tr.xml", Xml(8, "Türkçe", "<Text key=\"ENTER\">Giriş</Text>"))}, 8);
    Text* text = Bound(world, "ENTER", true);
    world.Step(0.02f);
    // With the general rule this would read "GIRIŞ"; the dots show that the binding passes the
    // language on to the upper-casing.
    EXPECT_EQ(text->text, "GİRİŞ");
}

}  // namespace
