/*
 * Builds a connection's stream, with TLS over the socket only when a context is given, and ends
 * it.
 */
#include "server/ServerStream.h"

namespace lakeside::server {

ServerStream::ServerStream(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context* tls)
    : socket_(std::move(socket)) {
    if (tls) tls_ = std::make_unique<boost::asio::ssl::stream<boost::asio::ip::tcp::socket&>>(socket_, *tls);
}

void ServerStream::Close() {
    // Errors are dropped because the peer may already be gone.
    boost::system::error_code ignored;
    socket_.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
}

}  // namespace lakeside::server
