#pragma once
#include <functional>
#include <string>

namespace lakeside {

// The system clipboard. The desktop backend puts its own in; without one (headless, tests)
// the text is kept here, so a copy can still be read back.
class Clipboard {
public:
    struct Backend {
        std::function<void(const std::string&)> set;
        std::function<std::string()> get;
    };
    static void SetBackend(Backend backend);
    static void SetText(const std::string& text);
    static std::string GetText();
};

}  // namespace lakeside
