#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lakeside {

// The language the desktop session runs in, read from the locale environment.
class SystemLanguage {
public:
    enum class Language {
        Unknown,  // no locale set, or the plain "C" / "POSIX" locale
        English,
        Polish,
        Russian,
        Belarusian,
        Ukrainian,
        Spanish,
        German,
        French,
        Italian,
        ChineseSimplified,
        ChineseTraditional,
        Turkish,
        Portuguese,
        Japanese,
        Korean,
        Dutch,
        Czech,
        Slovak,
        Hungarian,
        Romanian,
        Bulgarian,
        Greek,
        Swedish,
        Norwegian,
        Danish,
        Finnish,
        Arabic,
        Hebrew,
        Hindi,
        Indonesian,
        Vietnamese,
        Thai,
        Other,  // a locale we recognise as set but not as one of the above
    };

    // Reads one environment variable; nullopt when it is not set.
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;

    // The first non-empty of LC_ALL, LC_MESSAGES and LANG decides.
    static Language Detect();
    static Language Detect(const Environment& env);
    static std::string LocaleName(const Environment& env);

    // "uk_UA.UTF-8", "zh_TW", "pt-BR", "sr_RS@latin", "C" ...
    static Language FromLocale(std::string_view locale);
    static const char* Name(Language language);

    // Replaces the process environment for Detect() (tests); an empty function restores it.
    static void SetEnvironment(Environment env);
};

}  // namespace lakeside
