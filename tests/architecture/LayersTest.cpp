// The include directions of the README's layer picture, checked over every source file: a
// folder includes only the folders below it, and a third-party header only where the one
// folder that wraps it lives. The libraries of the build follow the same picture, so a wrong
// include usually shows here first with a clearer message than the linker's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What each folder may include besides itself, directly. Lower layers come first.
std::map<std::string, std::set<std::string>> AllowedIncludes() {
    std::map<std::string, std::set<std::string>> allowed;
    auto add = [&](const std::string& folder, std::set<std::string> below) { allowed[folder] = std::move(below); };
    add("platform/text", {});
    add("platform/json", {"platform/text"});
    add("platform/net", {"platform/text", "platform/json"});
    add("online/protocol", {"platform/text", "platform/json"});
    add("platform/engine", {"platform/text", "platform/json"});
    std::set<std::string> engine = {"platform/text", "platform/json", "platform/engine"};
    for (const char* f : {"platform/physics", "platform/anim", "platform/audio", "platform/input", "platform/render",
                          "platform/store", "platform/xml", "platform/services"})
        add(f, engine);
    std::set<std::string> ui = engine;
    ui.insert({"platform/input", "platform/render"});
    add("platform/ui", ui);

    std::set<std::string> platform = {"platform/text",   "platform/json",  "platform/net",   "platform/engine",
                                      "platform/physics", "platform/anim",  "platform/audio", "platform/input",
                                      "platform/render", "platform/store", "platform/xml",   "platform/services",
                                      "platform/ui"};
    add("localisation", platform);
    std::set<std::string> core = platform;
    core.insert({"localisation", "online/protocol"});
    add("core", core);
    std::set<std::string> gameui = core;
    gameui.insert("core");
    add("gameui", gameui);
    // The subsystems reach each other only through interfaces declared in core.
    std::set<std::string> subsystem = gameui;
    subsystem.insert("gameui");
    const std::vector<std::string> subsystems = {"fishing", "equipment", "progression", "online", "settings", "ads"};
    for (const auto& f : subsystems) add(f, subsystem);
    std::set<std::string> world = subsystem;
    world.insert(subsystems.begin(), subsystems.end());
    add("world", world);
    // The desktop backend draws the engine's model and knows nothing of the game.
    add("app/desktop", platform);
    std::set<std::string> app = world;
    app.insert({"world", "app/desktop", "server"});
    add("app", app);
    // The server shares only the wire codec and the payload records with the game.
    add("server", {"platform/text", "platform/json", "platform/net", "online/protocol"});
    return allowed;
}

// Third-party headers by the start of their include path, and the folders that wrap them.
const std::vector<std::pair<std::string, std::set<std::string>>> kThirdParty = {
    {"SDL2/", {"app/desktop"}},
    {"SDL.h", {"app/desktop"}},
    {"GL/", {"app/desktop"}},
    {"imgui", {"app/desktop"}},
    {"png.h", {"app/desktop"}},
    {"btBulletDynamicsCommon.h", {"platform/physics"}},
    {"BulletCollision/", {"platform/physics"}},
    {"BulletDynamics/", {"platform/physics"}},
    {"LinearMath/", {"platform/physics"}},
    {"sqlite3.h", {"platform/store", "server"}},
    {"libpq-fe.h", {"server"}},
    {"pugixml", {"platform/xml"}},
    {"boost/", {"platform/net", "server"}},
    {"nlohmann/", {"platform/json", "platform/net"}},
    {"spdlog/", {"platform/engine", "platform/net", "server"}},
    {"CLI/", {"app", "server"}},
    {"openssl/", {"platform/net", "server"}},
    {"hiredis/", {"server"}},
};

fs::path SourceRoot() { return fs::path(LAKESIDE_SOURCE_CONTENT).parent_path(); }

// The folder of the table a path lies in: the longest folder that starts it.
std::string FolderOf(const std::string& path, const std::map<std::string, std::set<std::string>>& table) {
    std::string best;
    for (const auto& [folder, _] : table)
        if ((path == folder || path.rfind(folder + "/", 0) == 0) && folder.size() > best.size()) best = folder;
    return best;
}

struct Include {
    std::string file;
    int line = 0;
    std::string target;
    bool angled = false;
};

std::vector<Include> ReadIncludes(const fs::path& root, const fs::path& file) {
    static const std::regex pattern(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::vector<Include> out;
    std::ifstream in(file);
    std::string text;
    int n = 0;
    while (std::getline(in, text)) {
        ++n;
        std::smatch m;
        if (std::regex_search(text, m, pattern))
            out.push_back({fs::relative(file, root).generic_string(), n, m[2].str(), m[1].str() == "<"});
    }
    return out;
}

std::vector<Include> AllIncludes(const std::map<std::string, std::set<std::string>>& table) {
    const fs::path root = SourceRoot();
    std::vector<Include> all;
    std::set<std::string> tops;
    for (const auto& [folder, _] : table) tops.insert(folder.substr(0, folder.find('/')));
    for (const auto& top : tops) {
        if (!fs::exists(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            auto found = ReadIncludes(root, entry.path());
            all.insert(all.end(), found.begin(), found.end());
        }
    }
    return all;
}

}  // namespace

TEST(Layers, TheAllowedDirectionsHaveNoCycle) {
    auto table = AllowedIncludes();
    // Depth-first search for a way back to where it started.
    std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> path;
    std::function<bool(const std::string&)> visit = [&](const std::string& f) {
        if (state[f] == 1) return true;
        if (state[f] == 2) return false;
        state[f] = 1;
        path.push_back(f);
        for (const auto& below : table[f])
            if (visit(below)) return true;
        path.pop_back();
        state[f] = 2;
        return false;
    };
    for (const auto& [folder, _] : table) {
        path.clear();
        ASSERT_FALSE(visit(folder)) << "cycle through " << folder;
    }
}

TEST(Layers, EveryIncludeGoesDownThePicture) {
    const auto table = AllowedIncludes();
    const auto includes = AllIncludes(table);
    ASSERT_GT(includes.size(), 100u) << "no sources found under " << SourceRoot();
    std::vector<std::string> wrong;
    for (const auto& inc : includes) {
        const std::string from = FolderOf(inc.file, table);
        if (from.empty()) continue;
        for (const auto& [prefix, owners] : kThirdParty)
            if (inc.target.rfind(prefix, 0) == 0 && !owners.count(from))
                wrong.push_back(inc.file + ":" + std::to_string(inc.line) + " includes " + inc.target +
                                ", which only the folder that wraps it may include");
        if (inc.angled) continue;
        if (inc.target.find('/') == std::string::npos) continue;  // a neighbour in the same folder
        const std::string to = FolderOf(inc.target, table);
        if (to.empty() || to == from) continue;
        if (!table.at(from).count(to))
            wrong.push_back(inc.file + ":" + std::to_string(inc.line) + " includes \"" + inc.target + "\": " + from +
                            " may not include " + to);
    }
    std::string report;
    for (const auto& w : wrong) report += "\n  " + w;
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " includes against the layers:" << report;
}
