#pragma once
// The TCP exchange under the listing-server client: name lookup, connect,
// send a whole request, and optionally read the answer until the server
// closes. Backends: POSIX sockets (PosixHttp) and a recording one for tests
// (HeadlessHttp).
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace plat {

class HttpTransport {
public:
    virtual ~HttpTransport() = default;

    // The first IPv4 address of a host: a dotted quad is taken directly, a name
    // is looked up. False when the host has none.
    virtual bool resolve(const std::string& host, uint32_t* address) = 0;

    enum class Result { Ok, ConnectFailed, SendFailed, ReceiveFailed, TooLarge };
    // Connects to address:port (address as a << 24 | ... | d), sends the whole
    // request and, with readAnswer, reads everything the server sends until it
    // closes. `answer` holds what was read (empty unless Ok).
    virtual Result exchange(uint32_t address, uint16_t port, const std::string& request, bool readAnswer,
                            std::string* answer) = 0;
};

class PosixHttp final : public HttpTransport {
public:
    bool resolve(const std::string& host, uint32_t* address) override;
    Result exchange(uint32_t address, uint16_t port, const std::string& request, bool readAnswer,
                    std::string* answer) override;

    // A blocking exchange still ends: the connect, every send and every
    // receive give up after these (short enough that the game's connections,
    // which wait on the same thread, outlive a stalled heartbeat), and an
    // answer is at most maxAnswerBytes.
    unsigned connectTimeoutMs = 3000;
    unsigned ioTimeoutMs = 4000;
    size_t maxAnswerBytes = 1024 * 1024;
};

// Records every request and hands out scripted answers.
class HeadlessHttp final : public HttpTransport {
public:
    bool resolve(const std::string& host, uint32_t* address) override;
    Result exchange(uint32_t address, uint16_t port, const std::string& request, bool readAnswer,
                    std::string* answer) override;

    struct Request {
        uint32_t address = 0;
        uint16_t port = 0;
        std::string text;
        bool readAnswer = false;
    };
    std::vector<Request> requests;
    // Names that resolve (dotted quads always do).
    std::map<std::string, uint32_t> hosts;
    int resolveCalls = 0;
    // Answers handed out in order, one per exchange that reads; none left gives "".
    std::deque<std::string> answers;
    // The result of the next exchange (then back to Ok); a failed exchange
    // records its request only when it got as far as sending.
    Result nextResult = Result::Ok;
};

} // namespace plat
