#pragma once
// The listing-server client: HTTP/1.0 GET requests to the listing server's
// request page. The game posts heartbeats and reads no reply; the lobby asks
// for the server list and reads the XML reply. Every request blocks.
#include <cstdint>
#include <string>
#include <vector>

// One game server of the listing server's list.
struct tarnserverlistentry {
    std::string ip;
    int16_t port = 0;
    std::string servername;
    std::string game;
    std::string map;
    int16_t numplayers = 0;
    int16_t maxplayers = 0;
};

class tarnmasterserverclient {
public:
    // The game resolves the host once in setServer and never reads a reply;
    // the lobby resolves it for each request and reads the reply.
    enum Kind { kGame, kLobby };
    explicit tarnmasterserverclient(Kind kind = kGame) : kind_(kind) {}
    virtual ~tarnmasterserverclient() = default;

    // The host is a name or dotted quad, optionally followed by ":port" (80
    // when none is given); it is also sent in the "Host:" header.
    void setServer(const std::string& host, const std::string& path);
    // Every byte as "%" and two lowercase hex digits.
    static std::string urlEscape(const std::string& text);
    void postHeartbeat(int32_t port, int32_t numplayers, int32_t maxplayers, std::string servername,
                       std::string game, std::string map);
    std::vector<tarnserverlistentry> getServerList();
    // One request; the lobby gets the body of the answer, the game always "".
    std::string httpGet(const std::string& query);

    // The request text for a query; "" when it would reach 1024 bytes or the
    // host or path would change the request's lines.
    std::string formatRequest(const std::string& query) const;
    static std::string heartbeatQuery(int32_t port, int32_t numplayers, int32_t maxplayers,
                                      const std::string& servername, const std::string& game,
                                      const std::string& map);
    // The entries of an XML list; texts longer than kMaxListText are cut.
    static constexpr size_t kMaxListText = 79;
    static std::vector<tarnserverlistentry> parseServerList(const std::string& body);

    bool hasAddress() const { return address_ != 0; }
    uint32_t address() const { return address_; }
    uint16_t port() const { return port_; }
    const std::string& host() const { return host_; }
    const std::string& path() const { return path_; }

private:
    Kind kind_;
    uint32_t address_ = 0;  // game: resolved by setServer, 0 until then
    uint16_t port_ = 80;
    std::string path_;
    std::string host_;
    std::string name_;      // the host without its port
};
