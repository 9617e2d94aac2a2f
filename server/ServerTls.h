#pragma once
#include <memory>
#include <string>

#include <boost/asio/ssl/context.hpp>

namespace lakeside::server {

// The TLS side of the server: a certificate chain and its private key, both PEM files.
class ServerTls {
public:
    // TLS 1.2 and newer only. Throws std::runtime_error naming the file and what is wrong
    // with it: missing, unreadable, not PEM, or a key that does not belong to the certificate.
    static std::unique_ptr<boost::asio::ssl::context> Load(const std::string& certificateFile, const std::string& keyFile);
};

}  // namespace lakeside::server
