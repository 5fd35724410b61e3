/*
 * Finds game servers for the lobby by unconnected pings and gathers their pongs into a display
 * list. init has to run first, since it makes the client interface and sets the port that the
 * pings go to. A search clears the display list, sets deadline_ and sends its pings; update,
 * called in a loop, then drains the waiting packets until that deadline and raises changed_. An
 * internet search pings the addresses that the last fetchMasterList put into masterList_. The free
 * functions at the end order the records and lay them out as rows of fixed length.
 */
#include "lobby/session.h"

#include <cstdio>
#include <cstring>

#include "net/netsettings.h"
#include "platform/backend.h"
#include "platform/clock/clock.h"
#include "platform/net/net.h"

namespace {

tarnlobbysession* gInstance = nullptr;

uint32_t libraryTime() {
    plat::NetSystem* net = plat::backend().net;
    return net ? net->time() : 0;
}

void sleepMs(uint32_t ms) {
    if (plat::Clock* c = plat::backend().clock) c->sleepMs(ms);
}

} // namespace

tarnlobbysession::tarnlobbysession() = default;

tarnlobbysession::~tarnlobbysession() {
    if (client_ && packet_) client_->deallocatePacket(packet_);
    // Another session may have run init since; its registration has to stay.
    if (gInstance == this) gInstance = nullptr;
}

tarnlobbysession* tarnlobbysession::instance() { return gInstance; }

void tarnlobbysession::init() {
    clientPort_ = 0;
    serverPort_ = kTarnGamePort;
    // client_ stays null when there is no network system, which is why the methods that use it
    // test it first.
    client_.reset();
    if (plat::NetSystem* net = plat::backend().net) client_ = net->createClient();
    registerRpc();
    listing_.setServer(getListingHost(), kTarnListingPath);
    changed_ = false;
    gInstance = this;
}

void tarnlobbysession::registerRpc() {
    if (!client_) return;
    // The handler holds the bare client pointer and nothing of the session, so it is good only
    // while that client lives; init registers anew for each client it makes.
    plat::NetClient* client = client_.get();
    client_->registerRpc("netClientReceiveGameInfo", [client](plat::BitStream& payload, plat::PlayerId) {
        // The record is read and dropped: the lobby answers only to pongs.
        tarngameinfo info{};
        readGameInfo(payload, &info);
        client->disconnect(500);
    });
}

void tarnlobbysession::refreshLocalGames() {
    displayList_.clear();
    if (client_) client_->pingServer(getLanBroadcastAddress(), static_cast<unsigned>(serverPort_),
                                     static_cast<unsigned>(clientPort_), true);
    deadline_ = libraryTime() + kSearchWindowMs;
}

void tarnlobbysession::fetchMasterList() {
    masterList_.clear();
    masterEntries_ = listing_.getServerList();
    // Counted before the resize, which would lose the number: a reply of 130 entries gives 2 left
    // off and 128 kept.
    listedLeftOff_ = masterEntries_.size() > kMaxListedGames ? masterEntries_.size() - kMaxListedGames : 0;
    if (listedLeftOff_) masterEntries_.resize(kMaxListedGames);
    // push_front turns the order round: the first entry of the reply ends up last in masterList_,
    // while masterEntries_ keeps the reply's order.
    for (const tarnserverlistentry& e : masterEntries_) masterList_.push_front(makeListedGameInfo(e));
}

void tarnlobbysession::pingInternetGames() {
    displayList_.clear();
    deadline_ = libraryTime() + kSearchWindowMs;
    if (!client_) return;
    for (const tarngameinfo& g : masterList_)
        client_->pingServer(g.address, static_cast<unsigned>(serverPort_), static_cast<unsigned>(clientPort_), true);
}

// With the deadline at 0x00000100 and the clock at 0xFFFFFF00 the difference is 0x200, so 512 ms
// are left.
bool tarnlobbysession::searching() const {
    // Before the first search there is no window; the comparison survives the
    // clock's wrap.
    return deadline_ != 0 && static_cast<int32_t>(deadline_ - libraryTime()) > 0;
}

void tarnlobbysession::update() {
    if (client_ && searching()) {
        while ((packet_ = client_->receive()) != nullptr) {
            tarngameinfo info{};
            // A pong too short for a whole record is skipped.
            if (readGameInfoPong(*packet_, &info)) {
                displayList_.push_front(info);
                changed_ = true;
            }
            // Each packet goes back to the client, whether it held a record or not. packet_ is
            // cleared after that, or the destructor would return it a second time.
            client_->deallocatePacket(packet_);
            packet_ = nullptr;
        }
    }
    sleepMs(5);
}

// The comparisons are strict, so equal records give false both ways round, as sorting requires.
bool compareGameInfo(const tarngameinfo& a, const tarngameinfo& b, int key) {
    switch (key) {
    case kSortByName:
        return std::strncmp(a.serverName, b.serverName, sizeof a.serverName) < 0;
    case kSortByPing:
        return a.ping < b.ping;
    case kSortByPlayers:
        return a.players > b.players;
    case kSortByType:
        return static_cast<signed char>(a.gameType[0]) < static_cast<signed char>(b.gameType[0]);
    default:
        return false;
    }
}

void writeColumn(std::string& row, const std::string& text, size_t column, size_t from, size_t count) {
    for (size_t i = 0; from + i < text.size() && column + i < row.size() && i < count; ++i)
        row[column + i] = text[from + i];
}

std::string buildGameRow(const tarngameinfo& info) {
    std::string row(kGameRowLength, ' ');
    // The record's texts end at their 20th byte at the latest.
    auto text = [](const char (&field)[20]) { return std::string(field, strnlen(field, sizeof field)); };
    char number[32];
    // These calls set no width limit, so the order from left to right matters: a name of 19
    // characters fills columns 0 to 18, and the address written next covers it from 17 on.
    writeColumn(row, text(info.serverName), kColumnName);
    writeColumn(row, text(info.address), kColumnAddress);
    std::snprintf(number, sizeof number, "%d", static_cast<int>(info.ping));
    writeColumn(row, number, kColumnPing);
    std::snprintf(number, sizeof number, "%d/%d", static_cast<int>(info.players), static_cast<int>(info.maxPlayers));
    writeColumn(row, number, kColumnPlayers);
    writeColumn(row, text(info.gameType), kColumnType);
    return row;
}
