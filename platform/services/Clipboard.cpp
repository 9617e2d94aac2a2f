/*
 * Passes text to the installed backend or a kept string, choosing separately for reading and
 * writing.
 */
#include "platform/services/Clipboard.h"

#include <mutex>

namespace lakeside {

namespace {
std::mutex mutex;
Clipboard::Backend backend;
std::string kept;
}  // namespace

void Clipboard::SetBackend(Backend b) {
    std::lock_guard lock(mutex);
    backend = std::move(b);
}

void Clipboard::SetText(const std::string& text) {
    std::lock_guard lock(mutex);
    // Runs under the lock, so a backend must not call back into Clipboard.
    if (backend.set) backend.set(text);
    else kept = text;
}

std::string Clipboard::GetText() {
    std::lock_guard lock(mutex);
    return backend.get ? backend.get() : kept;
}

}  // namespace lakeside
