#pragma once
#include <stdexcept>
#include <string>

namespace lakeside {

// Authored content that cannot be used. The message names the file, the entry and the
// field, so whoever edited the content can find the mistake.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace lakeside
