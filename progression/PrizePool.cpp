/*
 * Reads the prize list from a JSON file in the content folder and keeps one shared pool. Load
 * parses and checks a list and returns it without touching the pool; Use stores such a list, and
 * Current gives access to it, empty until a Use has succeeded.
 */
#include "progression/PrizePool.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Catalogs.h"
#include "core/ContentError.h"
#include "platform/json/JsonHelper.h"
#include "platform/json/JsonReader.h"

namespace lakeside {

namespace {
std::vector<SpinnerRules::Prize>& Pool() {
    static std::vector<SpinnerRules::Prize> pool;
    return pool;
}
}  // namespace

std::vector<SpinnerRules::Prize> PrizePool::Load(const std::string& contentDir, const Catalogs& catalogs) {
    const std::string name = kFile;
    std::ifstream in(std::filesystem::path(contentDir) / "catalog" / name);
    if (!in) throw ContentError(name + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<SpinnerRules::Prize> list;
    try {
        list = JsonHelper::FromJson<SpinnerRules::Prize>(text.str());
    } catch (const JsonError& e) {
        throw ContentError(name + ": " + e.what());
    }
    // More entries than the wheel draws from are accepted; fewer are refused.
    if (list.size() < static_cast<size_t>(SpinnerRules::kPoolSize))
        throw ContentError(name + ": has " + std::to_string(list.size()) + " entries; the wheel draws from " +
                           std::to_string(SpinnerRules::kPoolSize));
    // Check returns the reason for a refusal, and an empty string means the entry passes.
    for (size_t i = 0; i < list.size(); ++i)
        if (std::string why = SpinnerRules::Check(list[i], catalogs); !why.empty())
            throw ContentError(name + ": entry " + std::to_string(i) + ": " + why);
    return list;
}

// Load throws before the assignment, so a bad file leaves the previous pool in place.
void PrizePool::Use(const std::string& contentDir, const Catalogs& catalogs) { Pool() = Load(contentDir, catalogs); }

const std::vector<SpinnerRules::Prize>& PrizePool::Current() { return Pool(); }

}  // namespace lakeside
