#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "online/protocol/ProtocolRecords.h"

namespace lakeside::server {

// How much one cloud slot may hold.
struct CloudLimits {
    size_t maxDataBytes = 512 * 1024;
    size_t maxDescriptionBytes = 256;
};

// What a cloud slot request must look like before it reaches storage.
class CloudSlotRules {
public:
    static constexpr size_t kMaxNameLength = 32;

    // 1 to 32 characters of A-Z, a-z, 0-9 and _.
    static bool ValidName(std::string_view name);
    // Why the write is refused, or nothing when it may be stored.
    static std::optional<std::string> RefuseSave(const protocol::CloudGameSave& save, const CloudLimits& limits);
};

}  // namespace lakeside::server
