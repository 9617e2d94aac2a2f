/*
 * Resolve only picks a path, by falling through a list of sources; Ensure is the step that touches
 * the disk.
 */
#include "platform/services/DataDirectory.h"

#include <cstdlib>
#include <filesystem>

namespace lakeside {

namespace {
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}
}  // namespace

std::string DataDirectory::Resolve(const std::string& override) {
    if (!override.empty()) return override;
    if (auto v = Env("LAKESIDE_DATA_DIR"); !v.empty()) return v;
    // A relative value is ignored and the search moves on to HOME.
    if (auto v = Env("XDG_DATA_HOME"); !v.empty() && v.front() == '/') return v + "/lakeside";
    if (auto home = Env("HOME"); !home.empty()) return home + "/.local/share/lakeside";
    // Last resort, relative to the working directory.
    return ".lakeside";
}

bool DataDirectory::Ensure(const std::string& dir, std::string& error) {
    std::error_code ec;
    // An existing folder leaves ec clear, so it counts as success.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot create the data folder " + dir + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace lakeside
