/*
 * Makes a randomly named folder under the system's temporary path, and deletes it with its
 * contents on destruction.
 */
#include "support/TempDir.h"

#include <random>

namespace lakeside::test {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("lakeside-test-" + std::to_string(rd()));
        // False means the name exists already, so another is drawn.
        if (std::filesystem::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace lakeside::test
