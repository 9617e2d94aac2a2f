#pragma once
#include <functional>
#include <string>

namespace lakeside {

// Opens a web page in the player's browser. The address goes to xdg-open as one argument
// of an argument vector, never through a shell, and only http and https addresses are
// accepted.
class SystemBrowser {
public:
    // False when the address is refused or the opener could not be started.
    static bool Open(const std::string& url);
    static bool IsWebAddress(const std::string& url);
    // Replaces the real opener (tests, headless runs); empty restores it.
    static void SetOpener(std::function<bool(const std::string&)> opener);
};

}  // namespace lakeside
