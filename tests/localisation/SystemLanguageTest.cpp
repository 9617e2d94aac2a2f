/*
 * Checks how the player's language is found from environment variables and from a single locale
 * name. Env stands in for the process environment, so Detect can be tested without changing real
 * variables; FromLocale is then tested directly on the names such variables hold.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/services/SystemLanguage.h"

using namespace lakeside;
using L = SystemLanguage::Language;

namespace {

// The lambda keeps its own copy of the map, so it stays valid after this call returns. An absent
// variable gives nullopt and an empty one gives "", two cases Detect has to treat alike.
SystemLanguage::Environment Env(std::map<std::string, std::string> vars) {
    return [vars](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(SystemLanguage, FirstNonEmptyVariableDecides) {
    EXPECT_EQ(SystemLanguage::Detect(Env({})), L::Unknown);
    EXPECT_EQ(SystemLanguage::Detect(Env({{"LANG", "ru_RU.UTF-8"}})), L::Russian);
    EXPECT_EQ(SystemLanguage::Detect(Env({{"LC_MESSAGES", "fr_FR"}, {"LANG", "ru_RU.UTF-8"}})), L::French);
    EXPECT_EQ(SystemLanguage::Detect(Env({{"LC_ALL", "it_IT"}, {"LC_MESSAGES", "fr_FR"}})), L::Italian);
    EXPECT_EQ(SystemLanguage::Detect(Env({{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "tr_TR"}})), L::Turkish);
    // A set LC_ALL decides even when it names no language, so the Turkish LANG is not consulted.
    EXPECT_EQ(SystemLanguage::Detect(Env({{"LC_ALL", "C.UTF-8"}, {"LANG", "tr_TR"}})), L::Unknown);
}

// Case, separator, encoding and modifier do not affect the result. For Chinese a script outranks
// the region: zh-Hans-HK is simplified although zh_HK is traditional, and plain zh counts as
// simplified. Other means a language was named but has no entry of its own; Unknown means none was
// named.
TEST(SystemLanguage, LocaleNames) {
    const std::pair<const char*, L> cases[] = {
        {"en_US.UTF-8", L::English},        {"EN_us", L::English},
        {"pl_PL", L::Polish},               {"uk_UA.UTF-8", L::Ukrainian},
        {"be_BY@latin", L::Belarusian},     {"de_CH.UTF-8@euro", L::German},
        {"pt-BR", L::Portuguese},           {"zh_CN.GB18030", L::ChineseSimplified},
        {"zh", L::ChineseSimplified},       {"zh-Hans-HK", L::ChineseSimplified},
        {"zh_TW.UTF-8", L::ChineseTraditional}, {"zh_HK", L::ChineseTraditional},
        {"zh_MO", L::ChineseTraditional},   {"zh-Hant", L::ChineseTraditional},
        {"ja_JP.UTF-8", L::Japanese},       {"nb_NO", L::Norwegian},
        {"tlh_KL", L::Other},               {"C", L::Unknown},
        {"POSIX", L::Unknown},              {"", L::Unknown},
        {".UTF-8", L::Unknown},
    };
    for (auto [locale, expected] : cases)
        EXPECT_EQ(SystemLanguage::FromLocale(locale), expected)
            << locale << " gave " << SystemLanguage::Name(SystemLanguage::FromLocale(locale));
}

}  // namespace
