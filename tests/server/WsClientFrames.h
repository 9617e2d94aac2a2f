/*
 * Builds one masked WebSocket frame as a byte string, and lets a test choose opcode, fin and
 * reserved bits freely so that it can also build frames a reader must refuse.
 */
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace lakeside::test {

// A frame as a game sends it: masked, as every client frame must be.
inline std::string ClientFrame(unsigned opcode, std::string_view payload, bool fin = true, unsigned rsv = 0) {
    std::string f;
    f += static_cast<char>((fin ? 0x80 : 0) | rsv | opcode);
    size_t n = payload.size();
    // Lengths up to 125 fit in the second byte. A 300-byte payload writes 126 there and then 1 and
    // 44, high byte first.
    if (n < 126) {
        f += static_cast<char>(0x80 | n);
    } else if (n < 65536) {
        f += static_cast<char>(0x80 | 126);
        f += static_cast<char>(n >> 8);
        f += static_cast<char>(n & 0xFF);
    } else {
        f += static_cast<char>(0x80 | 127);
        for (int s = 56; s >= 0; s -= 8) f += static_cast<char>((static_cast<uint64_t>(n) >> s) & 0xFF);
    }
    const unsigned char key[4] = {0x37, 0xFA, 0x21, 0x3D};
    f.append(reinterpret_cast<const char*>(key), 4);
    for (size_t i = 0; i < n; ++i) f += static_cast<char>(payload[i] ^ key[i & 3]);
    return f;
}

}  // namespace lakeside::test
