#pragma once
#include <string>

namespace lakeside {

// Where the player's files live: an explicit folder, else $LAKESIDE_DATA_DIR, else
// $XDG_DATA_HOME/lakeside, else ~/.local/share/lakeside.
class DataDirectory {
public:
    static std::string Resolve(const std::string& override = "");
    // Creates the folder when missing; false with a reason when that fails.
    static bool Ensure(const std::string& dir, std::string& error);
};

}  // namespace lakeside
