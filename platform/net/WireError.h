#pragma once
#include <stdexcept>
#include <string>

namespace lakeside {

// Input on the wire that is not a packet we accept: the message says what was wrong.
class WireError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace lakeside
