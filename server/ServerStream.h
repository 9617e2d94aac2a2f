#pragma once
#include <memory>
#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>

namespace lakeside::server {

// A connection's byte stream: the TCP socket itself, or TLS over it when the server holds a
// certificate. Plain connections pay one pointer for the choice; the TLS state is made only
// for a TLS connection. Reads and writes are the socket's or the TLS stream's, so the HTTP
// parser and the session's own framing work on either. Not movable: the TLS stream refers to
// the socket beside it.
class ServerStream {
public:
    using executor_type = boost::asio::ip::tcp::socket::executor_type;

    // tls: the server's context, or null for plain TCP.
    ServerStream(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context* tls);
    ServerStream(const ServerStream&) = delete;
    ServerStream& operator=(const ServerStream&) = delete;

    executor_type get_executor() { return socket_.get_executor(); }
    boost::asio::ip::tcp::socket& socket() { return socket_; }
    bool secure() const { return tls_ != nullptr; }

    // The TLS handshake of the server's side; completes at once for plain TCP.
    template <class Handler>
    void async_handshake(Handler&& handler) {
        if (tls_) tls_->async_handshake(boost::asio::ssl::stream_base::server, std::forward<Handler>(handler));
        else boost::asio::post(socket_.get_executor(), [h = std::forward<Handler>(handler)]() mutable { h(boost::system::error_code()); });
    }
    template <class Buffers, class Handler>
    void async_read_some(const Buffers& buffers, Handler&& handler) {
        if (tls_) tls_->async_read_some(buffers, std::forward<Handler>(handler));
        else socket_.async_read_some(buffers, std::forward<Handler>(handler));
    }
    template <class Buffers, class Handler>
    void async_write_some(const Buffers& buffers, Handler&& handler) {
        if (tls_) tls_->async_write_some(buffers, std::forward<Handler>(handler));
        else socket_.async_write_some(buffers, std::forward<Handler>(handler));
    }

    // The TLS goodbye (close_notify both ways); completes at once for plain TCP.
    template <class Handler>
    void async_shutdown(Handler&& handler) {
        if (tls_) tls_->async_shutdown(std::forward<Handler>(handler));
        else boost::asio::post(socket_.get_executor(), [h = std::forward<Handler>(handler)]() mutable { h(boost::system::error_code()); });
    }

    // Ends the connection at once; outstanding operations complete with an error.
    void Close();

private:
    boost::asio::ip::tcp::socket socket_;
    std::unique_ptr<boost::asio::ssl::stream<boost::asio::ip::tcp::socket&>> tls_;
};

}  // namespace lakeside::server
