/*
 * Loads the real language files from the source content folder and holds each translation against
 * English. The settings give the expected file order, the loaded list is matched to it, and then
 * languages 1 to 9 are compared with the English key map for missing keys, extra keys, empty
 * values and changed markup. Most checks are EXPECTs, so one run reports many gaps at once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "LanguageFixture.h"
#include "platform/engine/Log.h"

using namespace lakeside;
using lakeside::test::LanguageFixture;

namespace {

const char* const kCodes[] = {"en", "pl", "ru", "es", "de", "fr", "it", "zh", "tr", "pt"};

// Markup and placeholders a translation has to carry over unchanged.
std::multiset<std::string> Markup(const std::string& text) {
    // Matches a whole tag, or a brace group that starts with a digit, such as {0} or {1:0.0}. A
    // multiset ignores order but keeps counts: "{0} of {1}" equals "{1} / {0}", while a
    // placeholder used twice in one text and once in the other is a difference.
    static const std::regex pattern(R"(<[^>]*>|\{[0-9]+[^}]*\})");
    std::multiset<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

class ShippedLanguages : public LanguageFixture {};

TEST_F(ShippedLanguages, EveryLanguageHasEveryKey) {
    const std::string content = LAKESIDE_SOURCE_CONTENT;
    auto settings = LanguageManager::LoadSettings(content);
    // Fatal on purpose, since the loops below index settings up to 19.
    ASSERT_EQ(settings.size(), 20u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(settings[i].langFile, std::string("lang/") + kCodes[i] + ".xml");
        EXPECT_EQ(settings[10 + i].langFile, std::string("lang/catalog/") + kCodes[i] + ".xml");
    }

    // The capture has to exist before the component is added, because the files are loaded while
    // it is being built.
    LogCapture log;
    World world;
    GameObject* go = world.CreateObject("LanguageManager");
    auto* lm = go->AddComponent<LanguageManager>(settings, content);
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("not loaded"), std::string::npos) << line;

    // The ten interface files come first and in id order; catalog files follow where present.
    ASSERT_GE(lm->languages.size(), 10u);
    // i walks the settings and next walks what was loaded, so absent catalog files leave no hole.
    // If just settings 10 and 12 exist on disk, languages[10] must have id 0 and languages[11] id
    // 2.
    size_t next = 10;
    for (size_t i = 10; i < 20; ++i) {
        if (!std::filesystem::exists(std::filesystem::path(content) / settings[i].langFile)) continue;
        ASSERT_LT(next, lm->languages.size());
        EXPECT_EQ(lm->languages[next++].languageID, static_cast<int>(i - 10)) << settings[i].langFile;
    }
    EXPECT_EQ(next, lm->languages.size());

    std::map<std::string, std::string> english;
    for (const auto& kv : lm->languages[0].textKeyValueList) {
        // emplace refuses a key that is already there, so second is false for a repeat and the
        // first value stays.
        EXPECT_TRUE(english.emplace(kv.key, kv.value).second) << "English repeats " << kv.key;
        EXPECT_TRUE(std::regex_match(kv.key, std::regex("[A-Z][A-Z0-9]*(_[A-Z0-9]+)*"))) << kv.key;
        EXPECT_FALSE(kv.value.empty()) << kv.key;
    }
    for (const char* month : {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST",
                              "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER", "LOADING"})
        EXPECT_TRUE(english.count(month)) << month;

    for (int id = 1; id < 10; ++id) {
        const LanguageManager::Language& language = lm->languages[id];
        SCOPED_TRACE(std::string(kCodes[id]) + " (" + language.languageString + ")");
        EXPECT_EQ(language.languageID, id);
        std::map<std::string, std::string> texts;
        for (const auto& kv : language.textKeyValueList) {
            EXPECT_TRUE(texts.emplace(kv.key, kv.value).second) << "repeats " << kv.key;
            EXPECT_TRUE(english.count(kv.key)) << "has a key English lacks: " << kv.key;
        }
        // Counts texts equal to English. The limit is strictly under a tenth: of 500 keys, 49
        // equal texts pass and 50 fail.
        size_t same = 0;
        for (const auto& [key, value] : english) {
            auto it = texts.find(key);
            if (it == texts.end()) {
                ADD_FAILURE() << "no translation of " << key;
                continue;
            }
            EXPECT_FALSE(it->second.empty()) << key;
            EXPECT_EQ(Markup(it->second), Markup(value)) << key;
            if (it->second == value) ++same;
        }
        // A few words are the same everywhere ("OK"); a copied file is not a translation.
        EXPECT_LT(same * 10, english.size()) << same << " texts are identical to English";
    }
}

}  // namespace
