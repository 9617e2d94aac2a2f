#pragma once
#include <string>

namespace lakeside {

// Web pages the game opens in the browser: settings of the build, which an operator may
// replace in the data folder's settings.json ("projectPage", "tutorialPage").
struct ProjectLinks {
    std::string projectPage = "https://lakeside-game.example/";
    std::string tutorialPage = "https://lakeside-game.example/tutorial";

    static ProjectLinks& Current();
};

}  // namespace lakeside
