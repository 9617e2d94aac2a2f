#include "server/AccountSecret.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/sha.h>

namespace lakeside::server {

std::string AccountSecret::Generate() {
    unsigned char bytes[kBytes];
    size_t got = 0;
    while (got < kBytes) {
        ssize_t n = getrandom(bytes + got, kBytes - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("no random bytes for a login secret");
        }
        got += static_cast<size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(kBytes * 2);
    for (unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
    OPENSSL_cleanse(bytes, sizeof bytes);
    return out;
}

std::string AccountSecret::Hash(std::string_view secret) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

bool AccountSecret::Matches(std::string_view secret, std::string_view storedHash) {
    std::string h = Hash(secret);
    if (storedHash.size() != h.size()) return false;
    return CRYPTO_memcmp(h.data(), storedHash.data(), h.size()) == 0;
}

}  // namespace lakeside::server
