#pragma once
#include <string>
#include <string_view>

namespace lakeside::server {

// What `--database` names: a postgresql:// (or postgres://) URL, or else a SQLite file path.
class DatabaseUrl {
public:
    static bool IsPostgres(std::string_view database);
    // The text with every password in it (user info, password= parameters) shown as ***, for
    // logs and error messages. A file path comes back as it is.
    static std::string Masked(std::string_view database);
    // `text` (a library's error message, say) with any password of `database` replaced by ***.
    static std::string Scrubbed(std::string text, std::string_view database);
};

}  // namespace lakeside::server
