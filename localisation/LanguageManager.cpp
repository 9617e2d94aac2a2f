/*
 * Loads the translated texts and answers look-ups by key. Spawn reads the language list and
 * creates the manager; its Awake picks the current language, parses the files and indexes them
 * into one table per language ID. GetText searches the current language and then language 0.
 * ChangeLanguage switches the ID, makes visible texts fetch again and stores the choice. ToUpper
 * stands apart: it needs no manager and upper-cases UTF-8 without touching rich-text tags.
 */
#include "localisation/LanguageManager.h"

#include "platform/text/Utf8.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "localisation/LocalizationUIText.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/json/JsonHelper.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "platform/xml/XmlDocument.h"

namespace lakeside {

// Set by the first Awake and cleared when that same object is destroyed.
LanguageManager* LanguageManager::instance_ = nullptr;

namespace {

constexpr const char* kLanguageKey = "LANGUAGE_ID";
// GetText returns this when neither the current language nor language 0 has the key.
constexpr const char* kUndefined = "Undefined";
constexpr const char* kMonths[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                     "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are, so the parsers see the file's own line ends and
    // encoding. A file that cannot be opened gives nullopt, an empty one an empty string.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::optional<int> ParseInt(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    // std::from_chars accepts no leading plus, so it is removed by hand.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up: " +12 " gives 12, while "12a", an empty text and a number
    // too large for int give nullopt.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Throws std::runtime_error naming what is wrong with the file.
LanguageManager::Language ParseLanguage(std::string_view text) {
    // The lambda lets doc be initialised in one step while XmlError is turned into the
    // runtime_error that this function promises.
    XmlDocument doc = [&] {
        try {
            return XmlDocument::Parse(text);
        } catch (const XmlError& e) {
            throw std::runtime_error(std::string("not well-formed XML: ") + e.what());
        }
    }();
    auto root = doc.Root();
    if (!root) throw std::runtime_error("no root element");
    if (root->name() != "Language")
        throw std::runtime_error("root element is <" + root->name() + ">, expected <Language>");
    auto id = root->Attribute("ID");
    if (!id) throw std::runtime_error("the root has no ID attribute");
    auto lang = root->Attribute("LANG");
    if (!lang) throw std::runtime_error("the root has no LANG attribute");
    auto parsedId = ParseInt(*id);
    if (!parsedId) throw std::runtime_error("ID \"" + *id + "\" is not an integer");

    LanguageManager::Language language;
    language.languageID = *parsedId;
    language.languageString = *lang;
    auto children = root->Children();
    language.textKeyValueList.reserve(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        auto key = children[i].Attribute("key");
        if (!key)
            throw std::runtime_error("entry " + std::to_string(i + 1) + " <" + children[i].name() +
                                     "> has no key attribute");
        // Any child element counts as an entry whatever its name, as long as it has a key.
        // Duplicate keys are kept here and settled in RebuildIndex.
        language.textKeyValueList.push_back({*key, children[i].TextContent()});
    }
    return language;
}

// --- UTF-8 upper case -------------------------------------------------------------------

// Decodes one well-formed sequence at s[i]; 0 length means the byte is not valid UTF-8.
size_t Decode(std::string_view s, size_t i, char32_t& cp) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    unsigned char c = b(0);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    // The lead byte gives the length. Bytes 0x80 to 0xBF only continue a sequence, so one found
    // here yields 0.
    size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    // Also refuses a sequence cut off by the end of the text, which keeps b(k) within bounds
    // below.
    if (len == 0 || c > 0xF4 || i + len > s.size()) return 0;
    // Strips the length marker from the lead byte. For C3 A9 the mask is 0x1F, leaving 3; the loop
    // then adds six bits and gives 0xE9.
    cp = c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        if ((b(k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, values beyond Unicode and surrogates. C0 80 decodes to 0, which is
    // below the two-byte minimum of 0x80.
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

void Encode(char32_t cp, std::string& out) { Utf8::Append(out, cp); }

bool In(char32_t cp, char32_t lo, char32_t hi) { return cp >= lo && cp <= hi; }

// Blocks where upper and lower case alternate: the lower one sits at the odd or even slot.
char32_t Paired(char32_t cp, bool lowerIsOdd) { return ((cp & 1) == (lowerIsOdd ? 1u : 0u)) ? cp - 1 : cp; }

// Appends the capital of cp, which may be two characters. Characters that no branch maps are
// written unchanged. The order of the branches matters where a single character lies inside a
// later range.
void AppendUpper(char32_t cp, bool turkish, std::string& out) {
    char32_t u = cp;
    if (In(cp, 'a', 'z')) {
        // Turkish pairs dotted i with dotted capital U+0130; the dotless U+0131 further down
        // becomes a plain I.
        u = (turkish && cp == 'i') ? 0x130 : cp - 0x20;
    } else if (cp < 0x80) {
        u = cp;
    } else if (cp == 0xB5) {
        u = 0x39C;
    } else if (cp == 0xDF) {
        // Sharp s becomes two letters, so the output can hold more characters than the input.
        out += "SS";
        return;
    } else if (In(cp, 0xE0, 0xFE) && cp != 0xF7) {
        u = cp - 0x20;
    } else if (cp == 0xFF) {
        u = 0x178;
    } else if (In(cp, 0x100, 0x12F) || In(cp, 0x132, 0x137) || In(cp, 0x14A, 0x177)) {
        // Capitals are even here, so 0x101 becomes 0x100. The range stops before 0x130 and 0x131,
        // which are not a pair.
        u = Paired(cp, true);
    } else if (cp == 0x131) {
        u = 'I';
    } else if (In(cp, 0x139, 0x148) || In(cp, 0x179, 0x17E)) {
        // In these blocks the capital is the odd one: 0x13A becomes 0x139.
        u = Paired(cp, false);
    } else if (cp == 0x149) {
        // This letter has no single-character capital, so it is written as an apostrophe letter
        // followed by N.
        Encode(0x2BC, out);
        out += 'N';
        return;
    } else if (cp == 0x17F) {
        u = 'S';
    } else if (In(cp, 0x1CD, 0x1DC)) {
        u = Paired(cp, false);
    } else if (cp == 0x1DD) {
        u = 0x18E;
    } else if (In(cp, 0x1DE, 0x1EF) || In(cp, 0x1F8, 0x21F) || In(cp, 0x222, 0x233)) {
        u = Paired(cp, true);
    } else if (cp == 0x3AC) {
        u = 0x386;
    } else if (In(cp, 0x3AD, 0x3AF)) {
        u = cp - 0x25;
    } else if (cp == 0x3C2) {
        // Final sigma shares its capital with the ordinary sigma. It must be caught before the
        // next range, where subtracting 0x20 would give the unassigned 0x3A2.
        u = 0x3A3;
    } else if (In(cp, 0x3B1, 0x3CB)) {
        u = cp - 0x20;
    } else if (cp == 0x3CC) {
        u = 0x38C;
    } else if (In(cp, 0x3CD, 0x3CE)) {
        u = cp - 0x3F;
    } else if (In(cp, 0x430, 0x44F)) {
        u = cp - 0x20;
    } else if (In(cp, 0x450, 0x45F)) {
        // Cyrillic letters such as 0x451 sit 0x50 above their capitals, here 0x401, unlike the
        // basic alphabet above with its distance of 0x20.
        u = cp - 0x50;
    } else if (In(cp, 0x460, 0x481) || In(cp, 0x48A, 0x4BF) || In(cp, 0x4D0, 0x52F)) {
        u = Paired(cp, true);
    } else if (In(cp, 0x4C1, 0x4CE)) {
        u = Paired(cp, false);
    } else if (cp == 0x4CF) {
        u = 0x4C0;
    } else if (In(cp, 0x1E00, 0x1E95) || In(cp, 0x1EA0, 0x1EFF)) {
        u = Paired(cp, true);
    } else if (In(cp, 0xFF41, 0xFF5A)) {
        u = cp - 0x20;
    }
    Encode(u, out);
}

// Length of a rich-text tag (<b>, </b>, <i>, <color=#94E202>, </color>, <size=20>) at s[i],
// or 0. Tags stay as written when a text is upper-cased, so the renderer still knows them.
size_t RichTextTagLength(std::string_view s, size_t i) {
    if (s[i] != '<') return 0;
    size_t close = s.find('>', i);
    if (close == std::string_view::npos) return 0;
    std::string_view inner = s.substr(i + 1, close - i - 1);
    if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
    std::string_view name = inner.substr(0, inner.find('='));
    // A value follows an equals sign. The tags b and i must not have one, while color and size
    // pass with or without, since their closing tags carry none. Names are matched in lower case.
    // "<color=#94E202>" returns 15.
    bool hasValue = name.size() < inner.size();
    if (name == "b" || name == "i") return hasValue ? 0 : close - i + 1;
    if (name == "color" || name == "size") return close - i + 1;
    return 0;
}

}  // namespace

// --- settings ----------------------------------------------------------------------------

std::vector<LanguageManager::LanguagesSettings> LanguageManager::LoadSettings(const std::string& contentDir) {
    std::filesystem::path file = std::filesystem::path(contentDir) / "lang" / "languages.json";
    auto text = ReadWholeFile(file);
    if (!text) throw LanguageSettingsError("cannot read the language list " + file.string());
    std::vector<LanguagesSettings> list;
    try {
        list = JsonHelper::FromJson<LanguagesSettings>(*text);
    } catch (const std::exception& e) {
        throw LanguageSettingsError("language list " + file.string() + ": " + e.what());
    }
    // A list entry without a file name fails the whole list. The entry number in this message
    // counts from 0, whereas ParseLanguage counts from 1.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].langFile.empty())
            throw LanguageSettingsError("language list " + file.string() + ": entry " + std::to_string(i) +
                                        " (" + list[i].langName + ") has no langFile");
    return list;
}

LanguageManager* LanguageManager::Spawn(World& world, const std::string& contentDir) {
    // Repeated calls return the existing manager and ignore contentDir.
    if (instance_) return instance_;
    std::vector<LanguagesSettings> settings;
    try {
        settings = LoadSettings(contentDir);
    } catch (const LanguageSettingsError& e) {
        // An unreadable list is not fatal: the manager is still created, with no settings, so
        // callers get a usable object.
        Log::Error("{}; texts will read \"{}\"", e.what(), kUndefined);
    }
    GameObject* go = world.CreateObject("LanguageManager");
    go->AddComponent<LanguageManager>(std::move(settings), contentDir);
    // Relies on AddComponent having run Awake, which is what sets instance_.
    return instance_;
}

// --- lifecycle ---------------------------------------------------------------------------

void LanguageManager::Awake() {
    // A second manager removes itself before it loads anything or registers a handler.
    if (instance_ && instance_ != this) {
        world().Destroy(gameObject);
        return;
    }
    instance_ = this;
    world().DontDestroyOnLoad(gameObject);
    ChooseLanguage();
    LoadLanguages();
    // Screens built by a scene load come up in the scene's font; Cyrillic needs ours.
    Ref<LanguageManager> self(this);
    // The handler stays in the world's list after the manager is gone, so it tests the Ref before
    // each use.
    world().sceneLoaded.push_back([self](const std::string&) {
        if (self) self->refreshRussianFont();
    });
}

void LanguageManager::OnDestroy() {
    // A duplicate that is being destroyed must not clear the pointer to the live manager.
    if (instance_ == this) instance_ = nullptr;
}

// A stored choice beats the system language and is taken as it is, without a check that its texts
// were loaded; GetText covers that case by falling back to language 0.
void LanguageManager::ChooseLanguage() {
    if (PlayerPrefs::HasKey(kLanguageKey)) {
        currentLanguageID = PlayerPrefs::GetInt(kLanguageKey, currentLanguageID);
        Log::Debug("language {} from the stored choice", currentLanguageID);
        return;
    }
    SystemLanguage::Language system = SystemLanguage::Detect();
    // A system language with no mapping leaves currentLanguageID at its initial value.
    if (auto id = LanguageIdFor(system)) currentLanguageID = *id;
    Log::Debug("system language {}: language {}", SystemLanguage::Name(system), currentLanguageID);
}

// The numbers must match the ID attributes in the language files, as the tables are found by them.
// Belarusian and Ukrainian share the Russian texts.
std::optional<int> LanguageManager::LanguageIdFor(SystemLanguage::Language language) {
    using L = SystemLanguage::Language;
    switch (language) {
        case L::English:
        case L::Unknown: return 0;
        case L::Polish: return 1;
        case L::Russian:
        case L::Belarusian:
        case L::Ukrainian: return 2;
        case L::Spanish: return 3;
        case L::German: return 4;
        case L::French: return 5;
        case L::Italian: return 6;
        case L::ChineseSimplified: return 7;
        case L::Turkish: return 8;
        case L::Portuguese: return 9;
        default: return std::nullopt;
    }
}

void LanguageManager::LoadLanguages() {
    for (const LanguagesSettings& entry : languagesSettings) {
        std::filesystem::path path =
            contentFolder.empty() ? std::filesystem::path(entry.langFile) : std::filesystem::path(contentFolder) / entry.langFile;
        auto text = ReadWholeFile(path);
        if (!text) {
            // A language whose file is not there yet only costs its own texts.
            Log::Warn("language file {} ({}) is missing; skipped", entry.langFile, entry.langName);
            continue;
        }
        try {
            languages.push_back(ParseLanguage(*text));
        } catch (const std::exception& e) {
            Log::Error("language file {} ({}): {}; it and the files after it are not loaded", entry.langFile,
                       entry.langName, e.what());
            break;
        }
    }
    // Reached after a break as well, so the languages read before a broken file remain usable. If
    // the second of three files is malformed, the first is still indexed.
    RebuildIndex();
}

// Rebuilds the tables from scratch. Files with the same ID are merged into one table.
void LanguageManager::RebuildIndex() {
    tables_.clear();
    for (const Language& language : languages) {
        Table* table = nullptr;
        for (auto& [id, t] : tables_)
            if (id == language.languageID) table = &t;
        // The pointer is looked up anew for each language, because adding a table may move the
        // earlier ones.
        if (!table) table = &tables_.emplace_back(language.languageID, Table{}).second;
        // emplace keeps what is there: the first pair wins, earlier files before later ones.
        for (const TextKeyValue& kv : language.textKeyValueList) table->emplace(kv.key, kv.value);
    }
}

// --- look-ups ----------------------------------------------------------------------------

const LanguageManager::Table* LanguageManager::TableFor(int languageID) const {
    for (const auto& [id, table] : tables_)
        if (id == languageID) return &table;
    return nullptr;
}

// An entry with an empty text counts as found, so it is returned and the fallback is not tried.
std::string LanguageManager::GetText(std::string_view key) const {
    if (const Table* t = TableFor(currentLanguageID)) {
        auto it = t->find(key);
        if (it != t->end()) return it->second;
    }
    if (currentLanguageID != 0)
        if (const Table* t = TableFor(0)) {
            auto it = t->find(key);
            if (it != t->end()) return it->second;
        }
    return kUndefined;
}

std::string LanguageManager::GetMonthName(int nr) const {
    // Months count from 1. Other numbers come back as digits, so 13 gives "13".
    if (nr >= 1 && nr <= 12) return GetText(kMonths[nr - 1]);
    return std::to_string(nr);
}

// --- language changes --------------------------------------------------------------------

void LanguageManager::ChangeLanguage(int index) {
    // The ID has to change before the refresh, because the elements fetch their texts again during
    // it.
    currentLanguageID = index;
    RefreshLanguage();
    Log::Info("---------------------> SetLanguage: " + std::to_string(index));
    // ChooseLanguage reads this value at the next start, where it takes precedence over the system
    // language.
    PlayerPrefs::SetInt(kLanguageKey, index);
}

void LanguageManager::RefreshLanguage() {
    if (!gameObject) return;
    for (LocalizationUIText* bound : world().FindObjectsOfType<LocalizationUIText>()) {
        // Hidden or disabled elements are skipped, since the SetEnabled(true) below would switch
        // on one that was meant to stay off. They fetch their text when they are next enabled.
        if (!bound->isActiveAndEnabled()) continue;
        // Re-enabling makes the element fetch its text the way it does when a screen opens.
        bound->SetEnabled(false);
        bound->SetEnabled(true);
        if (currentLanguageID == kRussian)
            if (Text* text = bound->GetComponent<Text>()) text->font = russianFont;
    }
}

// Covers every text in the world, including those without a LocalizationUIText, which
// RefreshLanguage does not reach.
void LanguageManager::refreshRussianFont() {
    if (currentLanguageID != kRussian || !gameObject) return;
    // Hidden panels too, so a screen opened later is not left in a font without Cyrillic.
    for (Text* text : world().FindObjectsOfType<Text>(true)) text->font = russianFont;
}

// Works through the text piece by piece: a tag is copied, a valid character is mapped and a broken
// byte is passed on. "<b>Straße</b>" becomes "<b>STRASSE</b>".
std::string LanguageManager::ToUpper(std::string_view utf8, bool turkish) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        if (size_t tag = RichTextTagLength(utf8, i)) {
            out.append(utf8.substr(i, tag));
            i += tag;
            continue;
        }
        char32_t cp = 0;
        size_t len = Decode(utf8, i, cp);
        if (len == 0) {
            // Copying one invalid byte and moving on keeps the rest of the text intact and
            // guarantees that the loop advances.
            out += utf8[i++];
            continue;
        }
        AppendUpper(cp, turkish, out);
        i += len;
    }
    return out;
}

}  // namespace lakeside
