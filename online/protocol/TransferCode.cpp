/*
 * Packs an account's id and secret, followed by a checksum, into a grouped code that a person can
 * type, and unpacks it again. Encode goes from hex to bytes to 5-bit letters, and Decode runs the
 * same path backwards, so byte order, bit order and alphabet must change in both together. Either
 * one returns nullopt on input it cannot accept, never a partial result.
 */
#include "online/protocol/TransferCode.h"

#include <array>
#include <cstdint>
#include <vector>

namespace lakeside::protocol {

namespace {

constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";  // no I, L, O, U
constexpr size_t kIdBytes = TransferCode::kIdHexDigits / 2;
constexpr size_t kSecretBytes = TransferCode::kSecretHexDigits / 2;
constexpr size_t kBytes = kIdBytes + kSecretBytes + 2;  // and the checksum
constexpr size_t kChars = kBytes * 8 / 5;
// Without this, bits would be left over at the end, and neither loop below has a step to pad or
// flush them.
static_assert(kBytes * 8 % 5 == 0, "the code is a whole number of letters");

// CRC-16 with start value 0xFFFF and polynomial 0x1021, highest bit first. Codes already handed
// out depend on these constants.
uint16_t Crc16(const uint8_t* data, size_t size) {
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= static_cast<uint16_t>(data[i] << 8);
        for (int b = 0; b < 8; ++b) crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

// Capitals are refused on purpose of the round trip: AppendHex writes lower case, so Decode gives
// back exactly the text Encode took.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void AppendHex(std::string& out, const uint8_t* data, size_t size) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < size; ++i) {
        out += kHex[data[i] >> 4];
        out += kHex[data[i] & 15];
    }
}

int LetterValue(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    for (int i = 0; i < 32; ++i)
        if (kAlphabet[i] == c) return i;
    return -1;
}

}  // namespace

bool TransferCode::IsHex(std::string_view text, size_t digits) {
    if (text.size() != digits) return false;
    for (char c : text)
        if (HexValue(c) < 0) return false;
    return true;
}

std::optional<std::string> TransferCode::Encode(std::string_view playerId, std::string_view secret) {
    if (!IsHex(playerId, kIdHexDigits) || !IsHex(secret, kSecretHexDigits)) return std::nullopt;
    std::array<uint8_t, kBytes> bytes{};
    size_t n = 0;
    // Two digits make one byte, id first: "a3" gives 10 * 16 + 3 = 163. IsHex has fixed both
    // lengths above, so n cannot run past the room left for the checksum.
    for (std::string_view hex : {playerId, secret})
        for (size_t i = 0; i < hex.size(); i += 2)
            bytes[n++] = static_cast<uint8_t>(HexValue(hex[i]) << 4 | HexValue(hex[i + 1]));
    uint16_t crc = Crc16(bytes.data(), n);
    bytes[n++] = static_cast<uint8_t>(crc >> 8);
    bytes[n++] = static_cast<uint8_t>(crc & 0xFF);

    std::string code;
    uint32_t acc = 0;
    int bits = 0;
    size_t letters = 0;
    // A byte of 0xA3 is 10100 011 in bits: the first five give 20, the letter M, and the other
    // three wait for the next byte. Used bits are not cleared from acc; the mask with 31 ignores
    // them.
    for (uint8_t b : bytes) {
        acc = (acc << 8) | b;
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            // Puts the dash before the 5th, 9th and later group starts, so the code neither begins
            // nor ends with one.
            if (letters > 0 && letters % 4 == 0) code += '-';
            code += kAlphabet[(acc >> bits) & 31];
            ++letters;
        }
    }
    return code;
}

std::optional<TransferCode::Account> TransferCode::Decode(std::string_view code) {
    std::vector<int> values;
    for (char c : code) {
        if (c == '-' || c == ' ') continue;
        int v = LetterValue(c);
        // Stops at the first letter too many, so a long input cannot grow the list beyond kChars.
        if (v < 0 || values.size() == kChars) return std::nullopt;
        values.push_back(v);
    }
    if (values.size() != kChars) return std::nullopt;
    std::array<uint8_t, kBytes> bytes{};
    uint32_t acc = 0;
    int bits = 0;
    size_t n = 0;
    for (int v : values) {
        acc = (acc << 5) | static_cast<uint32_t>(v);
        bits += 5;
        // One test is enough here, where Encode needs a loop: at most 7 bits wait, and 5 more make
        // 12, which holds a single whole byte.
        if (bits >= 8) {
            bits -= 8;
            bytes[n++] = static_cast<uint8_t>((acc >> bits) & 0xFF);
        }
    }
    uint16_t crc = Crc16(bytes.data(), kIdBytes + kSecretBytes);
    // Compares high byte first, as Encode stored it. A mistyped code that fails here returns
    // before an account is filled in.
    if (bytes[kBytes - 2] != (crc >> 8) || bytes[kBytes - 1] != (crc & 0xFF)) return std::nullopt;
    Account a;
    AppendHex(a.playerId, bytes.data(), kIdBytes);
    AppendHex(a.secret, bytes.data() + kIdBytes, kSecretBytes);
    return a;
}

}  // namespace lakeside::protocol
