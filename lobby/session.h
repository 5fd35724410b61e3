#pragma once
// The lobby's network side: unconnected pings to find game servers (one
// broadcast on the local network, or one ping per server of the listing
// server's list) and the pongs that answer them, collected for ten seconds.
// It never connects to a game.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "net/gameinfo.h"
#include "net/listing.h"

namespace plat { class NetClient; struct Packet; }

class tarnlobbysession {
public:
    // How long a search collects answers, in ms of the library's clock.
    static constexpr uint32_t kSearchWindowMs = 10000;
    // Entries taken from one listing reply: a hostile list must not turn one
    // click into a flood of pings at hosts of its choosing.
    static constexpr size_t kMaxListedGames = 128;

    // Touches no platform service; `init` does.
    tarnlobbysession();
    ~tarnlobbysession();
    tarnlobbysession(const tarnlobbysession&) = delete;
    tarnlobbysession& operator=(const tarnlobbysession&) = delete;

    // Makes the client interface, registers its call, points the listing
    // client at the listing host; this becomes the instance().
    void init();
    void registerRpc();
    // Clears the list and pings every server on the local network.
    void refreshLocalGames();
    // Asks the listing server for its list (blocks until the reply is in) and
    // keeps its first kMaxListedGames entries.
    void fetchMasterList();
    // Entries of the last listing reply that were left off.
    size_t listedLeftOff() const { return listedLeftOff_; }
    // Clears the list and pings every server of the master list.
    void pingInternetGames();
    // One step of the lobby's loop: inside the search window every waiting
    // pong goes to the front of the display list; then a 5 ms sleep.
    void update();
    bool isChanged() const { return changed_; }
    void clearChanged() { changed_ = false; }
    // The session that ran `init` last, or null.
    static tarnlobbysession* instance();

    // The answers of the current search, newest first until sorted.
    std::list<tarngameinfo>& displayList() { return displayList_; }
    const std::list<tarngameinfo>& masterList() const { return masterList_; }
    const std::vector<tarnserverlistentry>& masterEntries() const { return masterEntries_; }
    const tarnmasterserverclient& listingClient() const { return listing_; }
    plat::NetClient* client() const { return client_.get(); }
    uint32_t deadline() const { return deadline_; }

private:
    bool searching() const;

    uint32_t deadline_ = 0;
    plat::Packet* packet_ = nullptr;
    bool changed_ = false;
    tarnmasterserverclient listing_{tarnmasterserverclient::kLobby};
    std::vector<tarnserverlistentry> masterEntries_;
    size_t listedLeftOff_ = 0;
    std::list<tarngameinfo> displayList_;
    std::list<tarngameinfo> masterList_;
    int clientPort_ = 0;
    int serverPort_ = 0;
    std::unique_ptr<plat::NetClient> client_;
};

// Sort keys of the game list.
enum tarnsortkey { kSortByName = 1, kSortByPing = 2, kSortByPlayers = 3, kSortByType = 4 };
// True when a comes before b under the key (name, ping and type ascending,
// players descending); any other key orders nothing.
bool compareGameInfo(const tarngameinfo& a, const tarngameinfo& b, int key);

// Columns of a game row, and its length.
constexpr size_t kGameRowLength = 59;
constexpr size_t kColumnName = 0, kColumnAddress = 17, kColumnPing = 35, kColumnPlayers = 41, kColumnType = 49;
// Copies text from position `from` into the row from `column` on, until the
// text ends, the row ends (it keeps its length) or `count` characters went in.
void writeColumn(std::string& row, const std::string& text, size_t column, size_t from = 0,
                 size_t count = std::string::npos);
// The row of one game: 59 characters, blank-filled, five columns.
std::string buildGameRow(const tarngameinfo& info);
