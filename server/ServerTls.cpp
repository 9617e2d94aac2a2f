/*
 * Builds the server's TLS context from two PEM files, or throws an error that names the file at
 * fault. Both files are opened first, then the protocol versions are limited, and the certificate
 * chain and key are loaded and compared. The context is returned only after all of these steps
 * pass.
 */
#include "server/ServerTls.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace lakeside::server {

namespace ssl = boost::asio::ssl;

namespace {
// The first of OpenSSL's reasons names the fault ("no start line", "key values mismatch"); asio
// has taken it off the queue into the error code.
std::string OpenSslReason(const boost::system::system_error& e) {
    // Reasons left in the thread's queue could be mistaken for the cause of a later OpenSSL call's
    // failure.
    ERR_clear_error();
    return e.code().message();
}

// Opening the file here first gives the system's own reason, such as a missing file or denied
// permission.
void Readable(const std::string& what, const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read the TLS " + what + " " + file + ": " + std::strerror(errno));
}
}  // namespace

std::unique_ptr<ssl::context> ServerTls::Load(const std::string& certificateFile, const std::string& keyFile) {
    Readable("certificate", certificateFile);
    Readable("key", keyFile);
    auto ctx = std::make_unique<ssl::context>(ssl::context::tls_server);
    ctx->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                     ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
    SSL_CTX_set_min_proto_version(ctx->native_handle(), TLS1_2_VERSION);
    ERR_clear_error();
    try {
        ctx->use_certificate_chain_file(certificateFile);
    } catch (const boost::system::system_error& e) {
        throw std::runtime_error("the TLS certificate " + certificateFile + " is not usable: " + OpenSslReason(e));
    }
    try {
        ctx->use_private_key_file(keyFile, ssl::context::pem);
    } catch (const boost::system::system_error& e) {
        throw std::runtime_error("the TLS key " + keyFile + " is not usable: " + OpenSslReason(e));
    }
    // Compares the private key with the public key in the loaded certificate.
    if (SSL_CTX_check_private_key(ctx->native_handle()) != 1) {
        ERR_clear_error();
        throw std::runtime_error("the TLS key " + keyFile + " does not belong to the certificate " + certificateFile);
    }
    return ctx;
}

}  // namespace lakeside::server
