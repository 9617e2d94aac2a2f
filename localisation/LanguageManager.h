#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Sprite.h"
#include "platform/json/Record.h"
#include "platform/services/SystemLanguage.h"

namespace lakeside {

class World;

// languages.json could not be read; the message names the file and the cause.
class LanguageSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every text the player sees, looked up by key in the current language. One per process:
// the first one created keeps itself across scene loads, later copies remove themselves.
class LanguageManager : public Component {
public:
    struct LanguagesSettings {
        std::string langName;
        Sprite langIcon;
        std::string langFile;  // XML language file, relative to the content folder
        LK_FIELDS(langName, langIcon, langFile)
    };
    struct TextKeyValue {
        std::string key;
        std::string value;
    };
    struct Language {
        std::string languageString;
        int languageID = 0;
        std::vector<TextKeyValue> textKeyValueList;
    };

    static constexpr int kRussian = 2;
    static constexpr int kTurkish = 8;

    LanguageManager() = default;
    // The list is read in Awake, so it has to be in place when the component is added.
    LanguageManager(std::vector<LanguagesSettings> settings, std::string contentDir)
        : languagesSettings(std::move(settings)), contentFolder(std::move(contentDir)) {}

    static LanguageManager* Instance() { return instance_; }

    // The settings list from <contentDir>/lang/languages.json; throws LanguageSettingsError.
    static std::vector<LanguagesSettings> LoadSettings(const std::string& contentDir);
    // A persistent "LanguageManager" object with the shipped languages. A broken settings
    // file is logged and leaves the service without texts rather than stopping the game.
    static LanguageManager* Spawn(World& world, const std::string& contentDir);

    int currentLanguageID = 0;
    std::string russianFont = "DejaVuSans";
    std::vector<LanguagesSettings> languagesSettings;
    std::vector<Language> languages;
    std::string contentFolder;

    // Current language, else language 0, else "Undefined". Never fails.
    std::string GetText(std::string_view key) const;
    void ChangeLanguage(int index);
    void RefreshLanguage();
    void refreshRussianFont();
    std::string GetMonthName(int nr) const;

    // The language id a system language selects; nullopt keeps the initial one.
    static std::optional<int> LanguageIdFor(SystemLanguage::Language language);
    // Unicode upper case for Latin, Greek and Cyrillic text; Turkish maps i to İ.
    // Bytes that are not valid UTF-8 pass through untouched.
    static std::string ToUpper(std::string_view utf8, bool turkish = false);

    // Rebuilds the look-up tables from `languages`, for code that fills it by hand.
    void RebuildIndex();

    void Awake() override;
    void OnDestroy() override;

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Table = std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>;

    void ChooseLanguage();
    void LoadLanguages();
    const Table* TableFor(int languageID) const;

    // One table per language id, in the order the ids first appear.
    std::vector<std::pair<int, Table>> tables_;

    static LanguageManager* instance_;
};

}  // namespace lakeside
