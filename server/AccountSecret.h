#pragma once
#include <string>
#include <string_view>

namespace lakeside::server {

// The secret an account logs in with. The server hands it out once and keeps only its hash,
// so a copy of the database does not let anyone log in as its players.
class AccountSecret {
public:
    static constexpr size_t kBytes = 16;  // 128 random bits, sent as 32 lower-case hex digits

    // From the operating system's random source; throws std::runtime_error when it fails.
    static std::string Generate();
    // SHA-256 of the secret's text, as 32 raw bytes.
    static std::string Hash(std::string_view secret);
    // Whether the secret hashes to the stored hash, compared in constant time.
    static bool Matches(std::string_view secret, std::string_view storedHash);
};

}  // namespace lakeside::server
