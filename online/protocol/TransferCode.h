#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace lakeside::protocol {

// An account's id and secret in a form a player can copy to another computer: 48 letters and
// digits in twelve groups of four ("7K2M-…"), ending in a checksum, so a mistyped code is
// caught before it reaches the server. Reading ignores case, spaces and dashes, and takes
// O for 0 and I or L for 1.
class TransferCode {
public:
    // An account id the game makes: 24 lower-case hex digits (96 random bits).
    static constexpr size_t kIdHexDigits = 24;
    // A secret the server issues: 32 lower-case hex digits (128 random bits).
    static constexpr size_t kSecretHexDigits = 32;

    struct Account {
        std::string playerId, secret;
    };

    // Null unless both are of the forms above.
    static std::optional<std::string> Encode(std::string_view playerId, std::string_view secret);
    // Null for anything that is not a whole, correct code.
    static std::optional<Account> Decode(std::string_view code);

    static bool IsHex(std::string_view text, size_t digits);
};

}  // namespace lakeside::protocol
