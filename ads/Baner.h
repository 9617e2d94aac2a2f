#pragma once

namespace lakeside {

// The banner's link: the project's page in the player's browser.
class Baner {
public:
    static bool OpenSite();
};

}  // namespace lakeside
