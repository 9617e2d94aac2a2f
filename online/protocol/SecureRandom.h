#pragma once
#include <string>

namespace lakeside::protocol {

// Unpredictable bits from the operating system, for the ids the game makes and the secrets the
// server issues. Never the game's seeded generator: a seeded run must not pick the same account
// as every other seeded run.
class SecureRandom {
public:
    // digits lower-case hex digits (4 bits each); empty when the system cannot supply them.
    static std::string Hex(size_t digits);
};

}  // namespace lakeside::protocol
