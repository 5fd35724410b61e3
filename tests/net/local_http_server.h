#pragma once
// A one-connection web server on 127.0.0.1 for the listing-client tests: it
// takes one request on a free port, records it, and answers the way the test
// asks (a reply, silence, or a connection reset halfway through).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

class LocalHttpServer {
public:
    enum class Behaviour {
        Reply,           // read the request, send the reply, close
        CloseAtOnce,     // accept and close without reading or answering
        ResetMidReply,   // send the reply's first half, then reset the connection
    };

    explicit LocalHttpServer(std::string reply, Behaviour behaviour = Behaviour::Reply)
        : reply_(std::move(reply)), behaviour_(behaviour) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listen_, 4) != 0 || getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }

    ~LocalHttpServer() {
        if (thread_.joinable()) thread_.join();
        if (listen_ >= 0) ::close(listen_);
    }

    unsigned port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

    // What the client sent; waits until the exchange is over.
    std::string request() {
        if (thread_.joinable()) thread_.join();
        return request_;
    }
    bool served() {
        if (thread_.joinable()) thread_.join();
        return served_;
    }

private:
    void serve() {
        pollfd p{listen_, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) return;  // nobody came
        int fd = ::accept(listen_, nullptr, nullptr);
        if (fd < 0) return;
        served_ = true;
        if (behaviour_ == Behaviour::CloseAtOnce) {
            ::close(fd);
            return;
        }
        // Read until the header ends or the client closes.
        char chunk[512];
        while (request_.find("\r\n\r\n") == std::string::npos) {
            pollfd q{fd, POLLIN, 0};
            if (::poll(&q, 1, 5000) <= 0) break;
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            request_.append(chunk, static_cast<size_t>(n));
        }
        if (behaviour_ == Behaviour::ResetMidReply) {
            ::send(fd, reply_.data(), reply_.size() / 2, MSG_NOSIGNAL);
            linger l{1, 0};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            ::close(fd);
            return;
        }
        size_t sent = 0;
        while (sent < reply_.size()) {
            ssize_t n = ::send(fd, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        ::shutdown(fd, SHUT_WR);
        // Let the client finish reading before the socket goes.
        while (::recv(fd, chunk, sizeof chunk, 0) > 0) {
        }
        ::close(fd);
    }

    std::string reply_;
    Behaviour behaviour_;
    int listen_ = -1;
    unsigned port_ = 0;
    std::string request_;
    bool served_ = false;
    std::thread thread_;
};
