/*
 * Exercises the language service against real XML and JSON files written to a temporary folder,
 * with a chosen locale environment and a real preferences store. A typical test writes files,
 * creates the service in a World and then asks it for texts. The start-up choice of language comes
 * from the stored id if there is one, and otherwise from the locale, so preferences and locale
 * must be set before the service is created. CreateIn overrides that choice afterwards for tests
 * that only care about lookups. Since the service is reached through one shared instance, a second
 * World in a test is made only after the first has been destroyed.
 */
#include <gtest/gtest.h>

#include "LanguageFixture.h"
#include "platform/engine/Log.h"

using namespace lakeside;
using lakeside::test::LanguageFixture;

namespace {

class LanguageManagerTest : public LanguageFixture {};

TEST_F(LanguageManagerTest, LooksUpCurrentThenEnglishThenUndefined) {
    auto settings = ThreeLanguages();
    // A second file with Polish's id extends Polish; its repeat of a key loses to the first.
    settings.push_back(File("lang/catalog/pl.xml", Xml(1, "Polski",
                                                       "<Text key=\"GREETING\">Late duplicate</Text>"
                                                       "<Text key=\"FISH_PIKE\">Szczupak</Text>")));
    // Gives English the same key as the Polish catalogue, so the two languages can be told apart
    // when FISH_PIKE is read in each.
    settings.push_back(File("lang/catalog/en.xml", Xml(0, "English", "<Text key=\"FISH_PIKE\">Pike</Text>")));
    World world;
    LanguageManager* lm = CreateIn(world, settings, 1);
    ASSERT_EQ(LanguageManager::Instance(), lm);
    // Files that share an id stay separate entries: three base files and two catalogues make five,
    // and a lookup goes through them in list order.
    ASSERT_EQ(lm->languages.size(), 5u);

    EXPECT_EQ(lm->GetText("GREETING"), "Dzień dobry");
    EXPECT_EQ(lm->GetText("FISH_PIKE"), "Szczupak");
    // Polish has no ONLY_EN, so the text comes from English, the fallback with id 0.
    EXPECT_EQ(lm->GetText("ONLY_EN"), "Only in English");
    EXPECT_EQ(lm->GetText("NOWHERE"), "Undefined");
    EXPECT_EQ(lm->GetText("greeting"), "Undefined");  // keys are case-sensitive

    // Writing the field is enough to change the language of the next lookup. FISH_PIKE is then
    // found in the second English file, as the first one doesn't have it.
    lm->currentLanguageID = 0;
    EXPECT_EQ(lm->GetText("FISH_PIKE"), "Pike");
    EXPECT_EQ(lm->GetText("NOWHERE"), "Undefined");
}

TEST_F(LanguageManagerTest, FirstPairWinsWithinAFile) {
    World world;
    // The element's name plays no part, only its key does: Text, Other and Entry are all read as
    // entries.
    LanguageManager* lm = Create(world, {File("lang/en.xml", Xml(0, "English",
                                                                "<Text key=\"A\">first</Text>"
                                                                "<Other key=\"A\">second</Other>"
                                                                "<Entry key=\"B\">any <b>element</b> name</Entry>"))});
    EXPECT_EQ(lm->GetText("A"), "first");
    // Text content is everything inside the element, nested text included.
    EXPECT_EQ(lm->GetText("B"), "any element name");
    ASSERT_EQ(lm->languages.size(), 1u);
    // The repeated key stays in the list; the first match wins at lookup and nothing is dropped on
    // reading.
    ASSERT_EQ(lm->languages[0].textKeyValueList.size(), 3u);  // the file's pairs are kept in order
    EXPECT_EQ(lm->languages[0].textKeyValueList[1].value, "second");
}

TEST_F(LanguageManagerTest, StoredIdWithoutAFileFallsBackToEnglish) {
    // Stored before the service is created, because the id is read at start-up.
    PlayerPrefs::SetInt("LANGUAGE_ID", 42);
    World world;
    LanguageManager* lm = Create(world, ThreeLanguages());
    // The unknown id is kept as it is, not reset to 0; only the lookup falls back.
    EXPECT_EQ(lm->currentLanguageID, 42);
    EXPECT_EQ(lm->GetText("GREETING"), "Good morning");
}

TEST_F(LanguageManagerTest, MonthNames) {
    World world;
    LanguageManager* lm = CreateIn(world, ThreeLanguages(), 1);
    EXPECT_EQ(lm->GetMonthName(1), "Styczeń");
    // Numbers outside 1 to 12 come back as plain digits, with no text lookup.
    EXPECT_EQ(lm->GetMonthName(0), "0");
    EXPECT_EQ(lm->GetMonthName(13), "13");
    EXPECT_EQ(lm->GetMonthName(-4), "-4");
    // December is a valid month, so it goes through the normal lookup and ends at "Undefined",
    // unlike 13.
    EXPECT_EQ(lm->GetMonthName(12), "Undefined");  // no file has DECEMBER
}

TEST_F(LanguageManagerTest, SystemLanguageDecidesUntilThePlayerChooses) {
    // Ukrainian has no file of its own in this set and is mapped to id 2, Russian.
    SetLocale({{"LANG", "uk_UA.UTF-8"}});
    {
        // The inner scope destroys this World before the next is created, as if the game had been
        // closed and started again.
        World world;
        LanguageManager* lm = Create(world, ThreeLanguages(), 5);
        EXPECT_EQ(lm->currentLanguageID, 2);
        // A language taken from the locale isn't saved, so a later change of locale would still
        // have an effect. Only ChangeLanguage writes the id.
        EXPECT_FALSE(PlayerPrefs::HasKey("LANGUAGE_ID"));
        EXPECT_EQ(lm->GetText("GREETING"), "Доброе утро");

        LogCapture log;
        // None of the three files has id 3, yet the choice is accepted and stored.
        lm->ChangeLanguage(3);
        EXPECT_TRUE(log.Contains("---------------------> SetLanguage: 3"));
        // Reads the store itself, which shows that the value went through PlayerPrefs into the
        // preferences behind it.
        EXPECT_EQ(store_->GetInt("LANGUAGE_ID", -1), 3);
    }
    EXPECT_EQ(LanguageManager::Instance(), nullptr);
    World world;
    LanguageManager* lm = Create(world, ThreeLanguages(), 5);
    // The stored 3 wins over both the locale, which would give 2, and the initial 5.
    EXPECT_EQ(lm->currentLanguageID, 3);
}

TEST_F(LanguageManagerTest, InitialIdAndLocales) {
    struct Case {
        std::map<std::string, std::string> env;
        int expected;  // the scene's initial id is 5
    };
    // The variables are tried in the order LC_ALL, LC_MESSAGES, LANG, and an empty one counts as
    // unset. In the fourth row LC_ALL is empty, so LC_MESSAGES gives Polish, 1, before the German
    // LANG is looked at. For Chinese the region matters: CN and SG give 7, while TW and HK leave
    // the initial id alone.
    const Case cases[] = {
        {{}, 0},                                              // nothing set: unknown
        {{{"LANG", "C"}}, 0},                                 // unknown
        {{{"LC_ALL", "POSIX"}, {"LANG", "pl_PL.UTF-8"}}, 0},  // LC_ALL wins even when it says C
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "pl_PL.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, 1},
        {{{"LANG", "be_BY.UTF-8"}}, 2},
        {{{"LANG", "es_MX.UTF-8"}}, 3},
        {{{"LANG", "de_AT.UTF-8@euro"}}, 4},
        {{{"LANG", "fr_CA"}}, 5},
        {{{"LANG", "it_IT.UTF-8"}}, 6},
        {{{"LANG", "zh_CN.UTF-8"}}, 7},
        {{{"LANG", "zh_SG"}}, 7},
        {{{"LANG", "tr_TR.UTF-8"}}, 8},
        {{{"LANG", "pt_BR.UTF-8"}}, 9},
        {{{"LANG", "en_GB.UTF-8"}}, 0},
        // Outside the table: the initial id stays.
        {{{"LANG", "zh_TW.UTF-8"}}, 5},
        {{{"LANG", "zh_HK.Big5"}}, 5},
        {{{"LANG", "ja_JP.UTF-8"}}, 5},
        {{{"LANG", "sr_RS@latin"}}, 5},
    };
    for (const Case& c : cases) {
        std::string where;
        // Spells out the variables, so that a failing row can be recognised in the trace.
        for (auto& [k, v] : c.env) where += k + "=" + v + " ";
        SCOPED_TRACE(where);
        SetLocale(c.env);
        World world;
        // No language files are passed, which shows that the id is chosen without checking whether
        // a file for it exists.
        LanguageManager* lm = Create(world, {}, 5);
        EXPECT_EQ(lm->currentLanguageID, c.expected);
    }
    EXPECT_FALSE(PlayerPrefs::HasKey("LANGUAGE_ID"));
}

TEST_F(LanguageManagerTest, BrokenFileStopsTheLaterOnes) {
    // A file is rejected as a whole. In the last row the entry "A" is valid, but the entry without
    // a key next to it still keeps the file from being added.
    const std::pair<const char*, std::string> broken[] = {
        {"not XML", "<Language ID=\"1\" LANG=\"Polski\"><Text key=\"A\">a</Language>"},
        {"empty file", ""},
        {"wrong root", "<Lang ID=\"1\" LANG=\"Polski\"><Text key=\"A\">a</Text></Lang>"},
        {"no ID", "<Language LANG=\"Polski\"><Text key=\"A\">a</Text></Language>"},
        {"no LANG", "<Language ID=\"1\"><Text key=\"A\">a</Text></Language>"},
        {"ID not a number", "<Language ID=\"one\" LANG=\"Polski\"/>"},
        {"ID with junk", "<Language ID=\"1x\" LANG=\"Polski\"/>"},
        {"ID out of range", "<Language ID=\"99999999999\" LANG=\"Polski\"/>"},
        {"entry without key", "<Language ID=\"1\" LANG=\"Polski\"><Text key=\"A\">a</Text><Text>b</Text></Language>"},
    };
    for (const auto& [what, text] : broken) {
        SCOPED_TRACE(what);
        auto three = ThreeLanguages();
        // The bad file sits between two good ones, so the result shows both that the earlier file
        // is kept and that the later one is never reached.
        std::vector<LanguageManager::LanguagesSettings> settings{three[0], File("lang/bad.xml", text), three[2]};
        LogCapture log;
        World world;
        // Russian is made current on purpose: its file wasn't loaded, so the greeting can only
        // come from the English fallback.
        LanguageManager* lm = CreateIn(world, settings, 2);
        ASSERT_EQ(lm->languages.size(), 1u);
        EXPECT_EQ(lm->languages[0].languageString, "English");
        EXPECT_EQ(lm->GetText("GREETING"), "Good morning");  // Russian came after the bad file
        EXPECT_TRUE(log.Contains("lang/bad.xml")) << "the error names the file";
    }
}

TEST_F(LanguageManagerTest, MissingFileIsSkipped) {
    auto three = ThreeLanguages();
    // The missing file is in the middle again, but here the one after it is still loaded, giving
    // two languages where a broken file would leave one.
    std::vector<LanguageManager::LanguagesSettings> settings{three[0], {"Nowhere", {}, "lang/catalog/xx.xml"},
                                                             three[1]};
    LogCapture log;
    World world;
    LanguageManager* lm = CreateIn(world, settings, 1);
    EXPECT_EQ(lm->languages.size(), 2u);
    EXPECT_EQ(lm->GetText("GREETING"), "Dzień dobry");
    EXPECT_TRUE(log.Contains("lang/catalog/xx.xml"));
}

TEST_F(LanguageManagerTest, OneInstanceSurvivesSceneLoads) {
    World world;
    world.RegisterScene("Next", [](World&) {});
    LanguageManager* first = CreateIn(world, ThreeLanguages(), 1);
    GameObject* copyObject = world.CreateObject("LanguageManager copy");
    // The object is active when the component is added, so its start-up runs at once and finds the
    // first instance already in place.
    auto* copy = copyObject->AddComponent<LanguageManager>(ThreeLanguages(), dir_.path().string());
    EXPECT_EQ(LanguageManager::Instance(), first);
    EXPECT_TRUE(copy->languages.empty()) << "a duplicate does nothing but remove itself";
    // Ref turns false once the object is destroyed, whereas the raw pointer couldn't be tested
    // after that.
    Ref<GameObject> copyRef(copyObject);
    // The duplicate is removed during a step and not at once, which is why its list could still be
    // read above.
    world.Step(0.02f);
    EXPECT_FALSE(copyRef);

    ASSERT_TRUE(world.LoadScene("Next"));
    world.Step(0.02f);
    EXPECT_EQ(LanguageManager::Instance(), first);
    EXPECT_EQ(first->GetText("GREETING"), "Dzień dobry");
}

TEST_F(LanguageManagerTest, SettingsListFromContent) {
    // Called for the file it writes; the settings entry it returns isn't needed here.
    File("lang/languages.json",
         R"({"Items":[{"langName":"English","langIcon":"flag/en","langFile":"lang/en.xml"},)"
         R"({"langName":"Polski","langIcon":"flag/pl","langFile":"lang/pl.xml"}]})");
    // Writes the language files that the list refers to. The Russian one is written as well but
    // isn't listed, so two languages are loaded and not three.
    ThreeLanguages();
    auto list = LanguageManager::LoadSettings(dir_.path().string());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].langName, "Polski");
    EXPECT_EQ(list[1].langIcon.name, "flag/pl");
    EXPECT_EQ(list[1].langFile, "lang/pl.xml");

    PlayerPrefs::SetInt("LANGUAGE_ID", 1);
    World world;
    LanguageManager* lm = LanguageManager::Spawn(world, dir_.path().string());
    ASSERT_NE(lm, nullptr);
    EXPECT_EQ(lm->languages.size(), 2u);
    EXPECT_EQ(lm->GetText("GREETING"), "Dzień dobry");
    // A second Spawn gives back the running service instead of creating another.
    EXPECT_EQ(LanguageManager::Spawn(world, dir_.path().string()), lm);
}

TEST_F(LanguageManagerTest, BadSettingsListIsAClearError) {
    // The rows fail at different stages: the text doesn't parse, Items is an object where a list
    // is needed, and an item lacks its langFile.
    const std::pair<const char*, std::string> cases[] = {
        {"not JSON", "{\"Items\":["},
        {"wrong shape", "{\"Items\":{}}"},
        {"no file", R"({"Items":[{"langName":"English"}]})"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        File("lang/languages.json", text);
        try {
            LanguageManager::LoadSettings(dir_.path().string());
            ADD_FAILURE() << "no error";
        } catch (const LanguageSettingsError& e) {
            // The message has to name the settings file, so that whoever reads the error knows
            // which one to look at.
            EXPECT_NE(std::string(e.what()).find("languages.json"), std::string::npos) << e.what();
        }
    }
    // A missing list is an error too, unlike a missing language file, which is only skipped.
    std::filesystem::remove(dir_.path() / "lang" / "languages.json");
    EXPECT_THROW(LanguageManager::LoadSettings(dir_.path().string()), LanguageSettingsError);

    // The game still comes up: every text reads "Undefined".
    LogCapture log;
    World world;
    // Spawn doesn't let the error through as LoadSettings does: it logs it and still creates a
    // service, which has no languages to look in.
    LanguageManager* lm = LanguageManager::Spawn(world, dir_.path().string());
    ASSERT_NE(lm, nullptr);
    EXPECT_EQ(lm->GetText("GREETING"), "Undefined");
    EXPECT_TRUE(log.Contains("languages.json"));
}

}  // namespace
