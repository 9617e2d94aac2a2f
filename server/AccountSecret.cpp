/*
 * Creates login secrets, hashes them for storage and checks a presented secret by hashing it again
 * and comparing the digests.
 */
#include "server/AccountSecret.h"

#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include "online/protocol/SecureRandom.h"

namespace lakeside::server {

std::string AccountSecret::Generate() {
    // Hex takes a count of digits, two per byte: 16 * 2 = 32. An empty result signals failure and
    // must not become a secret.
    std::string secret = protocol::SecureRandom::Hex(kBytes * 2);
    if (secret.empty()) throw std::runtime_error("no random bytes for a login secret");
    return secret;
}

std::string AccountSecret::Hash(std::string_view secret) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

bool AccountSecret::Matches(std::string_view secret, std::string_view storedHash) {
    std::string h = Hash(secret);
    // CRYPTO_memcmp reads h.size() bytes from both sides, so a stored value of another length has
    // to be turned away first.
    if (storedHash.size() != h.size()) return false;
    return CRYPTO_memcmp(h.data(), storedHash.data(), h.size()) == 0;
}

}  // namespace lakeside::server
