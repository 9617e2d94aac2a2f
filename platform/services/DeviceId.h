#pragma once
#include <string>

namespace lakeside {

// A stable identifier of this machine for this game: a hash of the machine id and the
// application name, so the raw machine id never leaves the machine.
class DeviceId {
public:
    static std::string Get();
    static std::string FromMachineId(const std::string& machineId);
};

}  // namespace lakeside
