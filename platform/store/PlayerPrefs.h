#pragma once
#include <string>

#include "platform/store/PreferencesStore.h"

namespace lakeside {

// The game's store, reached from anywhere once the program has opened one.
class PlayerPrefs {
public:
    static void Use(PreferencesStore* store);
    static PreferencesStore* store();

    static bool HasKey(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static int GetInt(const std::string& key, int fallback = 0);
    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, int value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
};

}  // namespace lakeside
