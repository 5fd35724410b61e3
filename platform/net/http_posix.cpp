/*
 * Performs one blocking TCP exchange per call over POSIX sockets, each on a fresh connection. A
 * caller turns a host into an address with resolve and hands it to exchange, which connects under
 * one time limit, then sends and receives under another. Nothing is kept between calls except the
 * public limits.
 */
#include "platform/net/http.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/net/net.h"

namespace plat {

namespace {

// Owns the descriptor so that each early return in exchange closes it. Copying is deleted because
// two owners would close the same number twice. A negative value means no socket and is left
// alone.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Connects in non-blocking mode so that poll can bound the wait, then restores the old flags: the
// send and receive timeouts set afterwards work only on a blocking socket.
bool connectWithin(int fd, const sockaddr_in& to, unsigned timeoutMs) {
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return false;
    int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (r < 0 && errno != EINPROGRESS) return false;
    if (r < 0) {
        pollfd p{fd, POLLOUT, 0};
        do r = ::poll(&p, 1, static_cast<int>(timeoutMs));
        while (r < 0 && errno == EINTR);
        if (r <= 0) return false;
        // poll also reports a refused connection as ready, so SO_ERROR is what tells success from
        // failure.
        int error = 0;
        socklen_t len = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) < 0 || error != 0) return false;
    }
    return fcntl(fd, F_SETFL, flags) == 0;
}

// Splits milliseconds into seconds and microseconds: 4500 becomes 4 s and 500000 us. A value of 0
// would mean no limit at all.
void setIoTimeout(int fd, unsigned ms) {
    timeval tv;
    tv.tv_sec = static_cast<time_t>(ms / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

} // namespace

bool PosixHttp::resolve(const std::string& host, uint32_t* address) {
    if (parseIPv4(host, address)) return true;
    if (host.empty() || host.size() > 253) return false;
    for (unsigned char c : host)
        if (!std::isalnum(c) && c != '-' && c != '.') return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list) return false;
    bool found = false;
    for (addrinfo* a = list; a && !found; a = a->ai_next) {
        if (a->ai_family != AF_INET || !a->ai_addr) continue;
        *address = ntohl(reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
        found = true;
    }
    freeaddrinfo(list);
    return found;
}

HttpTransport::Result PosixHttp::exchange(uint32_t address, uint16_t port, const std::string& request,
                                          bool readAnswer, std::string* answer) {
    if (answer) answer->clear();
    Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (s.fd() < 0) return Result::ConnectFailed;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(address);
    if (!connectWithin(s.fd(), to, connectTimeoutMs)) return Result::ConnectFailed;
    setIoTimeout(s.fd(), ioTimeoutMs);

    size_t sent = 0;
    // send may accept only part of the request, so the loop resumes at the first unsent byte.
    while (sent < request.size()) {
        // MSG_NOSIGNAL: a server that has already closed must not kill us with SIGPIPE.
        ssize_t n = ::send(s.fd(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Result::SendFailed;
        sent += static_cast<size_t>(n);
    }
    if (!readAnswer) return Result::Ok;

    std::string got;
    char chunk[1024];
    for (;;) {
        ssize_t n = ::recv(s.fd(), chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Result::ReceiveFailed;
        if (n == 0) break;
        // Checked before appending, so an answer of exactly maxAnswerBytes passes and one byte
        // more gives TooLarge.
        if (got.size() + static_cast<size_t>(n) > maxAnswerBytes) return Result::TooLarge;
        got.append(chunk, static_cast<size_t>(n));
    }
    if (answer) *answer = std::move(got);
    return Result::Ok;
}

} // namespace plat
