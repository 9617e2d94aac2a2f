/*
 * Recognises PostgreSQL URLs and hides their passwords in text meant for people. PasswordRanges
 * finds where the passwords lie; Masked cuts those ranges out of the URL itself, while Scrubbed
 * searches another text for the passwords' contents. Anything that is not such a URL is treated as
 * holding no password, and the text comes back unchanged.
 */
#include "server/DatabaseUrl.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace lakeside::server {

namespace {

constexpr std::string_view kMask = "***";

// The prefix must be given in lower case, since only s is lowered before comparing.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool IsPasswordKey(std::string_view key) {
    std::string k(key);
    std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A substring test also catches longer keys such as sslpassword.
    return k.find("password") != std::string::npos;
}

std::string PercentDecoded(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A '%' without two hex digits after it is kept as it stands: "p%40ss" gives "p@ss", but
        // "50%" stays "50%".
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Where each password of the URL lies: [begin, end) ranges of the text.
std::vector<std::pair<size_t, size_t>> PasswordRanges(std::string_view url) {
    // The ranges come out in ascending order without overlap, user info before query parameters,
    // which Masked relies on when it copies the text between them.
    std::vector<std::pair<size_t, size_t>> out;
    size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return out;
    size_t authority = scheme + 3;
    size_t query = url.find('?', authority);
    size_t authorityEnd = query == std::string_view::npos ? url.size() : query;
    // The last '@' before the query: a password with a raw '@' or '/' in it is still covered.
    size_t at = url.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
    if (at != std::string_view::npos && at >= authority) {
        // The first colon ends the user name, so later colons belong to the password. In
        // "user:pw@host" the range covers just "pw"; without a colon before the '@' there is no
        // password to report.
        size_t colon = url.find(':', authority);
        if (colon != std::string_view::npos && colon < at) out.emplace_back(colon + 1, at);
    }
    if (query != std::string_view::npos) {
        size_t i = query + 1;
        // The end position itself is allowed, so a trailing '&' yields one empty pair, which has
        // no '=' and is skipped.
        while (i <= url.size()) {
            size_t amp = url.find('&', i);
            size_t end = amp == std::string_view::npos ? url.size() : amp;
            std::string_view pair = url.substr(i, end - i);
            size_t eq = pair.find('=');
            if (eq != std::string_view::npos && IsPasswordKey(pair.substr(0, eq))) out.emplace_back(i + eq + 1, end);
            if (amp == std::string_view::npos) break;
            i = amp + 1;
        }
    }
    return out;
}

}  // namespace

bool DatabaseUrl::IsPostgres(std::string_view database) {
    return StartsWithNoCase(database, "postgresql://") || StartsWithNoCase(database, "postgres://");
}

std::string DatabaseUrl::Masked(std::string_view database) {
    if (!IsPostgres(database)) return std::string(database);
    std::string out;
    size_t from = 0;
    for (auto [begin, end] : PasswordRanges(database)) {
        out.append(database.substr(from, begin - from));
        out.append(kMask);
        from = end;
    }
    out.append(database.substr(from));
    return out;
}

std::string DatabaseUrl::Scrubbed(std::string text, std::string_view database) {
    if (!IsPostgres(database)) return text;
    for (auto [begin, end] : PasswordRanges(database)) {
        std::string raw(database.substr(begin, end - begin));
        // A library may quote the password as written in the URL or after decoding it, so both
        // forms are replaced.
        for (const std::string& secret : {raw, PercentDecoded(raw)}) {
            // An empty string is found at every position, so searching for one would fill the text
            // with masks.
            if (secret.empty()) continue;
            // The search resumes after the inserted mask; otherwise a password such as "*" would
            // be found inside it again and the loop would not end.
            for (size_t at = 0; (at = text.find(secret, at)) != std::string::npos; at += kMask.size())
                text.replace(at, secret.size(), kMask);
        }
    }
    return text;
}

}  // namespace lakeside::server
