#pragma once
#include <stdexcept>

namespace lakeside::server {

// A database that cannot be opened, read or written; the message says which and why.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace lakeside::server
