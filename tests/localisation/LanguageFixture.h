#pragma once
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "localisation/LanguageManager.h"
#include "platform/engine/World.h"
#include "platform/services/SystemLanguage.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/PreferencesStore.h"
#include "support/TempDir.h"

namespace lakeside::test {

// A content folder of language files in a TempDir, a real preferences store behind
// PlayerPrefs, and a locale environment the test chooses.
class LanguageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = PreferencesStore::Open(dir_.file("prefs.db"));
        PlayerPrefs::Use(store_.get());
        SetLocale({});
    }
    void TearDown() override {
        PlayerPrefs::Use(nullptr);
        SystemLanguage::SetEnvironment({});
    }

    // Variables not named are unset.
    void SetLocale(std::map<std::string, std::string> vars) {
        SystemLanguage::SetEnvironment([vars](const std::string& name) -> std::optional<std::string> {
            auto it = vars.find(name);
            if (it == vars.end()) return std::nullopt;
            return it->second;
        });
    }

    // Writes <content>/<file> and returns its settings entry.
    LanguageManager::LanguagesSettings File(const std::string& file, const std::string& text) {
        auto path = dir_.path() / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return {file, "flag/" + file, file};
    }

    static std::string Xml(int id, const std::string& lang, const std::string& entries) {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Language ID=\"" + std::to_string(id) + "\" LANG=\"" +
               lang + "\">\n" + entries + "</Language>\n";
    }

    // English, Polish and Russian with a few keys each.
    std::vector<LanguageManager::LanguagesSettings> ThreeLanguages() {
        return {
            File("lang/en.xml", Xml(0, "English",
                                    "<Text key=\"GREETING\">Good morning</Text>"
                                    "<Text key=\"ONLY_EN\">Only in English</Text>"
                                    "<Text key=\"JANUARY\">January</Text>")),
            File("lang/pl.xml", Xml(1, "Polski",
                                    "<Text key=\"GREETING\">Dzień dobry</Text>"
                                    "<Text key=\"JANUARY\">Styczeń</Text>")),
            File("lang/ru.xml", Xml(2, "Русский", "<Text key=\"GREETING\">Доброе утро</Text>")),
        };
    }

    // Adds the service on its own object; the initial id stands for the scene's value.
    LanguageManager* Create(World& world, std::vector<LanguageManager::LanguagesSettings> settings,
                            int initialId = 0) {
        GameObject* go = world.CreateObject("LanguageManager");
        go->SetActive(false);
        auto* lm = go->AddComponent<LanguageManager>(std::move(settings), dir_.path().string());
        lm->currentLanguageID = initialId;
        go->SetActive(true);
        return lm;
    }

    // The service with `current` in use, however the start-up choice went.
    LanguageManager* CreateIn(World& world, std::vector<LanguageManager::LanguagesSettings> settings, int current) {
        LanguageManager* lm = Create(world, std::move(settings));
        lm->currentLanguageID = current;
        return lm;
    }

    TempDir dir_;
    std::unique_ptr<PreferencesStore> store_;
};

}  // namespace lakeside::test
