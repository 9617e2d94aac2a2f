/*
 * Loads the content catalogs into plain counts and limits that the server's checks look up by id.
 * Load reads four JSON files under the content folder's catalog subfolder, keeps one number per
 * fish and per map, and only counts the baits. A row's position in its file is its id, so the
 * order of rows matters. Any file that fails to open or parse throws, so a half-filled catalog is
 * never returned.
 */
#include "server/ServerCatalog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/json/JsonCodec.h"

namespace lakeside::server {

namespace fs = std::filesystem;

namespace {
// Only the members the server judges by; the codec never asks for the others.
struct FishRow {
    float maxGameWeight = 0;
    LK_FIELDS(maxGameWeight)
};
struct AnyRow {
    std::string name;
    LK_FIELDS(name)
};
struct MapRow {
    int levelReq = 1;
    LK_FIELDS(levelReq)
};
template <class Row>
struct ItemList {
    std::vector<Row> Items;
    LK_FIELDS(Items)
};
struct Levels {
    std::vector<int> LevelsExp;
    LK_FIELDS(LevelsExp)
};

// A file that does not open is named by its full path. A codec error is thrown again with the bare
// file name in front, since the codec sees only text.
template <class T>
T ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the catalog " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    try {
        return json::FromText<T>(text.str());
    } catch (const std::exception& e) {
        throw std::runtime_error(file.filename().string() + ": " + e.what());
    }
}
}  // namespace

ServerCatalog ServerCatalog::Load(const std::string& contentDir) {
    fs::path dir = fs::path(contentDir) / "catalog";
    ServerCatalog c;
    for (auto& f : ReadFile<ItemList<FishRow>>(dir / "fish.json").Items) c.fishMaxWeight_.push_back(f.maxGameWeight);
    c.baits_ = static_cast<int>(ReadFile<ItemList<AnyRow>>(dir / "baits.json").Items.size());
    // A requirement below 1 counts as 1, so 0 or -3 in the file both give level 1.
    for (auto& m : ReadFile<ItemList<MapRow>>(dir / "locations.json").Items) c.mapLevels_.push_back(std::max(1, m.levelReq));
    c.maps_ = static_cast<int>(c.mapLevels_.size());
    // Index 0 of the level table is unused: levels run from 1 to its last index.
    c.maxLevel_ = std::max(1, static_cast<int>(ReadFile<Levels>(dir / "levels.json").LevelsExp.size()) - 1);
    if (c.fishMaxWeight_.empty() || c.maps_ == 0) throw std::runtime_error("the catalogs in " + dir.string() + " are empty");
    for (float w : c.fishMaxWeight_) c.heaviest_ = std::max<double>(c.heaviest_, w);
    return c;
}

// The map levels stay empty here, so MapLevel answers 1 for each id.
ServerCatalog ServerCatalog::ForTests(std::vector<float> fishMaxWeights, int baits, int maps, int maxLevel) {
    ServerCatalog c;
    c.fishMaxWeight_ = std::move(fishMaxWeights);
    for (float w : c.fishMaxWeight_) c.heaviest_ = std::max<double>(c.heaviest_, w);
    c.baits_ = baits;
    c.maps_ = maps;
    c.maxLevel_ = maxLevel;
    return c;
}

std::string ServerCatalog::FindContentDir(const std::string& override) {
    if (!override.empty()) return override;
    // A variable set to an empty string counts as unset, and the first name wins over the second.
    for (const char* name : {"LAKESIDE_SERVER_CONTENT_DIR", "LAKESIDE_CONTENT_DIR"})
        if (const char* env = std::getenv(name); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // For a program at /opt/x/bin/server this tries /opt/x/bin/content, then /opt/x/content,
        // then the two share folders. A candidate counts only if it holds a catalog folder.
        for (fs::path candidate : {exe.parent_path() / "content", exe.parent_path().parent_path() / "content",
                                   exe.parent_path().parent_path() / "share" / "lakeside" / "content",
                                   exe.parent_path().parent_path() / "share" / "lakeside-server" / "content"})
            if (fs::exists(candidate / "catalog", ec)) return candidate.string();
    }
#ifdef LAKESIDE_SOURCE_CONTENT
    return LAKESIDE_SOURCE_CONTENT;
#else
    return "content";
#endif
}

}  // namespace lakeside::server
