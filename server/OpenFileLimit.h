#pragma once
#include <cstdint>

namespace lakeside::server {

// Every connection is a descriptor, and the usual soft limit (1024) would cap a server, or a
// load driver, far below what the machine can carry.
class OpenFileLimit {
public:
    // Raises the soft limit to the hard one and, when `wanted` is higher still, tries to raise
    // the hard limit too (only a privileged process may). Returns the soft limit now in effect.
    static uint64_t Raise(uint64_t wanted = 0);
};

}  // namespace lakeside::server
