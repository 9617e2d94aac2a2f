/*
 * Keeps one process-wide spdlog logger and lets further outputs be attached to it. Logger creates
 * it on first use with a coloured stderr sink; ToFile adds a file sink, and LogCapture adds a sink
 * that keeps lines in memory and takes it out again in its destructor. The sinks hang on the
 * shared logger, so a line that passes its level goes to each of them.
 */
#include "platform/engine/Log.h"

#include <algorithm>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace lakeside {

std::shared_ptr<spdlog::logger>& Log::Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        auto l = std::make_shared<spdlog::logger>("lakeside", console);
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        l->set_level(spdlog::level::info);
        return l;
    }();
    return logger;
}

void Log::SetLevel(const std::string& level) { Logger()->set_level(spdlog::level::from_str(level)); }

void Log::ToFile(const std::string& path) {
    try {
        // The false argument appends to an existing file instead of truncating it.
        auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
        file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        Logger()->sinks().push_back(file);
        // Written as it goes, so the file tells what happened even while the game runs or
        // after it was killed.
        Logger()->flush_on(spdlog::level::trace);
    } catch (const std::exception& e) {
        Logger()->warn("cannot write the log file {}: {}", path, e.what());
    }
}

// Stores the bare message without time or level. base_sink calls sink_it_ with mutex_ held, so
// Snapshot and Reset take the same mutex before they touch lines.
class LogCapture::Sink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<std::string> Snapshot() {
        std::lock_guard lock(mutex_);
        return lines;
    }
    void Reset() {
        std::lock_guard lock(mutex_);
        lines.clear();
    }

private:
    std::vector<std::string> lines;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        lines.emplace_back(msg.payload.data(), msg.payload.size());
    }
    void flush_() override {}
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
    auto& l = Log::Logger();
    // The logger's level filters a line before a sink sees it, so it is brought down to debug; a
    // trace level is left alone.
    if (l->level() > spdlog::level::debug) l->set_level(spdlog::level::debug);
    l->sinks().push_back(sink_);
}

LogCapture::~LogCapture() {
    auto& sinks = Log::Logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

std::vector<std::string> LogCapture::lines() const { return sink_->Snapshot(); }

bool LogCapture::Contains(const std::string& fragment) const { return Count(fragment) > 0; }

size_t LogCapture::Count(const std::string& fragment) const {
    auto l = lines();
    return static_cast<size_t>(
        std::count_if(l.begin(), l.end(), [&](const std::string& s) { return s.find(fragment) != std::string::npos; }));
}

void LogCapture::Clear() { sink_->Reset(); }

}  // namespace lakeside
