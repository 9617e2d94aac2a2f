#pragma once
// The socket side of one simulated game, shared by the closed and the open loop of server_load:
// non-blocking, what the socket does not take at once waits behind in the game's own buffer.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

namespace lakeside::bench {

// A connect under way, from loopback address 127.0.0.`source` when source > 0; -1 on failure.
inline int ConnectGame(const sockaddr_storage& to, socklen_t length, uint32_t source) {
    int fd = socket(to.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (source > 0) {
        // The port is picked at connect, so each source address has a whole range of its own.
        setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(0x7F000000u + source);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0) {
            close(fd);
            return -1;
        }
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&to), length) != 0 && errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether a connect that reported writable has succeeded.
inline bool ConnectSucceeded(int fd) {
    int err = 0;
    socklen_t len = sizeof err;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
    return err == 0;
}

enum class Sent { All, Kept, Failed };

// Sends what the socket takes now; the rest waits in `kept`, behind what already waits there.
inline Sent SendOrKeep(int fd, std::string& kept, std::string_view bytes) {
    if (!kept.empty()) {
        kept.append(bytes);
        return Sent::Kept;
    }
    ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK) return Sent::Failed;
        n = 0;
    }
    if (static_cast<size_t>(n) == bytes.size()) return Sent::All;
    kept.assign(bytes.substr(static_cast<size_t>(n)));
    return Sent::Kept;
}

// Sends what waits in `kept` once the socket is writable again.
inline Sent SendKept(int fd, std::string& kept) {
    while (!kept.empty()) {
        ssize_t n = send(fd, kept.data(), kept.size(), MSG_NOSIGNAL);
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? Sent::Kept : Sent::Failed;
        kept.erase(0, static_cast<size_t>(n));
    }
    return Sent::All;
}

// One read of what arrived, handed to parse(bytes) -> bytes used, behind what `in` still holds;
// false when the connection is gone. alive() says whether parsing left the game connected.
template <class Parse, class Alive>
bool ReceiveOnce(int fd, char* scratch, size_t size, std::string& in, Parse&& parse, Alive&& alive) {
    ssize_t n = recv(fd, scratch, size, 0);
    if (n <= 0) return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    std::string_view data(scratch, static_cast<size_t>(n));
    if (in.empty()) {
        size_t used = parse(data);
        if (alive() && used < data.size()) in.assign(data.substr(used));
    } else {
        in.append(data);
        size_t used = parse(std::string_view(in));
        if (alive()) in.erase(0, used);
    }
    return true;
}

// The server's answer to the upgrade request at the front of data: the bytes it takes, 0 while
// it has not all come, std::string_view::npos when it refused.
inline size_t UpgradeAnswer(std::string_view data) {
    auto end = data.find("\r\n\r\n");
    if (end == std::string_view::npos) return 0;
    return data.rfind("HTTP/1.1 101", 0) == 0 ? end + 4 : std::string_view::npos;
}

}  // namespace lakeside::bench
