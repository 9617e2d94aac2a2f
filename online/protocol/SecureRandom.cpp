/*
 * Turns random bytes from the kernel into lower-case hex text, or returns an empty string when the
 * read fails.
 */
#include "online/protocol/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <vector>

namespace lakeside::protocol {

std::string SecureRandom::Hex(size_t digits) {
    // Rounds up: 5 digits need 3 bytes, and the last half byte goes unused.
    std::vector<unsigned char> bytes((digits + 1) / 2);
    size_t have = 0;
    while (have < bytes.size()) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // carries on from have.
        ssize_t n = getrandom(bytes.data() + have, bytes.size() - have, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {};
        }
        have += static_cast<size_t>(n);
    }
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    out.reserve(digits);
    for (size_t i = 0; i < digits; ++i) {
        unsigned char b = bytes[i / 2];
        out.push_back(kDigits[i % 2 ? (b & 0xf) : (b >> 4)]);
    }
    return out;
}

}  // namespace lakeside::protocol
