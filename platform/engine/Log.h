#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

namespace lakeside {

// The game's debug log. Lines that the rules name are written verbatim through Info.
namespace Log {
std::shared_ptr<spdlog::logger>& Logger();
void SetLevel(const std::string& level);  // trace, debug, info, warn, error, off
void ToFile(const std::string& path);     // also write the log to a file

template <class... A>
void Info(spdlog::format_string_t<A...> f, A&&... a) { Logger()->info(f, std::forward<A>(a)...); }
template <class... A>
void Warn(spdlog::format_string_t<A...> f, A&&... a) { Logger()->warn(f, std::forward<A>(a)...); }
template <class... A>
void Error(spdlog::format_string_t<A...> f, A&&... a) { Logger()->error(f, std::forward<A>(a)...); }
template <class... A>
void Debug(spdlog::format_string_t<A...> f, A&&... a) { Logger()->debug(f, std::forward<A>(a)...); }
inline void Info(const std::string& text) { Logger()->info("{}", text); }
}  // namespace Log

// Collects every log line written while it lives (tests read them back).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool Contains(const std::string& fragment) const;
    size_t Count(const std::string& fragment) const;
    void Clear();

private:
    class Sink;
    std::shared_ptr<Sink> sink_;
};

}  // namespace lakeside
