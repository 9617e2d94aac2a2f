#pragma once
#include <string>

namespace lakeside {

// The player's id on the server: the games-service user id, set at sign-in and sent at
// login. It travels as text everywhere (the wire, the cloud copy, the daily records).
using PlayerId = std::string;

}  // namespace lakeside
