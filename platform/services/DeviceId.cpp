/*
 * Get takes the first line of the first usable machine id file, and FromMachineId hashes it into
 * 32 hex digits.
 */
#include "platform/services/DeviceId.h"

#include <cstdint>
#include <cstdio>
#include <fstream>

namespace lakeside {

std::string DeviceId::FromMachineId(const std::string& machineId) {
    // Two FNV-1a passes with different seeds give 128 stable bits.
    auto fnv = [](const std::string& s, uint64_t h) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
        return h;
    };
    std::string input = "lakeside:" + machineId;
    uint64_t a = fnv(input, 14695981039346656037ull);
    // The second seed depends on the first result. Changing the prefix or a constant changes every
    // identifier.
    uint64_t b = fnv(input, a ^ 0x9e3779b97f4a7c15ull);
    char buf[40];
    // Zero padding keeps the length at 32 whatever the values.
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return buf;
}

std::string DeviceId::Get() {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream f(path);
        std::string id;
        if (f && std::getline(f, id) && !id.empty()) return FromMachineId(id);
    }
    // Machines without a readable id all share this identifier.
    return FromMachineId("unknown-machine");
}

}  // namespace lakeside
