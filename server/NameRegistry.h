#pragma once
#include <string>

namespace lakeside::server {

// Who holds each display name (compared in lower case) across every process, so two processes
// cannot each give the same free name to a different player at the same moment.
class NameRegistry {
public:
    virtual ~NameRegistry() = default;
    // Takes lowerName for the player unless another holds it, and lets go of lowerOld; false
    // when it is taken. Throws when the registry cannot be reached.
    virtual bool Claim(const std::string& playerId, const std::string& lowerName, const std::string& lowerOld) = 0;
};

}  // namespace lakeside::server
