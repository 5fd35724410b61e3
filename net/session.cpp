// The session's life cycle, the packet loop, the fixed tick and the player slots.
#include "net/session.h"

#include <cstdio>
#include <cstring>

#include "engine/game.h"
#include "net/netsettings.h"
#include "platform/backend.h"

namespace {
// Cuts a long text to size - 1 characters and always ends it with a zero; a null source gives an
// empty string.
void copyName(char* dst, size_t size, const char* src) { std::snprintf(dst, size, "%s", src ? src : ""); }

// The state of a free slot: not in use, no mob, no team and the unassigned network id. Callers
// pass the cash, because real slots start with cashMin_ while the blank records handed out by
// queries carry 0.
tarnnetplayer blankSlot(int cash) {
    tarnnetplayer p{};
    copyName(p.name, sizeof p.name, kUnusedSlotName);
    p.mob = -1;
    p.setId(plat::kUnassignedPlayerId);
    p.cash = cash;
    p.team = -1;
    return p;
}
} // namespace

tarnnetsession::tarnnetsession() {
    for (int i = 0; i < kSlots; ++i) slots_[i] = blankSlot(cashMin_);
}

// The order matters: stop() needs the mode and the interface to disconnect, and the held packet
// must go back to its interface before that interface is destroyed.
tarnnetsession::~tarnnetsession() {
    stop();
    releaseCurrentPacket();
    client_.reset();
    server_.reset();
}

tarngame& tarnnetsession::game() const { return *game_; }

// Brings the session back to idle with default rules and stores the start options. It opens no
// connection itself; startServer or startClient does that afterwards, and both refuse to run
// unless the mode is kNone.
void tarnnetsession::init(int startKind, const char* address, const char* serverName, int botCount) {
    game_ = getGame();
    // A session that ran before ends first and gives its interfaces back.
    if (mode_ != kNone) stop();
    // Must come before the resets, since a packet can only be returned while its owner still
    // exists.
    releaseCurrentPacket();
    client_.reset();
    server_.reset();
    // 1.
    botCount_ = botCount >= kMaxBots ? kMaxBots : (botCount < 0 ? 0 : botCount);
    std::memset(botFlags_, 0, sizeof botFlags_);
    botTypes_.clear();
    // 2.
    startKind_ = startKind;
    // Cleared first and set again below only for start kind 3. tick() reads this flag to decide
    // whether heartbeats are repeated.
    listed_ = false;
    delisted_ = false;
    leader_ = 0;
    teamScore0_ = teamScore1_ = 0;
    teamLimit_ = 10;
    teamLead_ = 0;
    goalValue_ = 5;
    soundCrowd_ = soundLead_ = soundBuzzer_ = soundYell_ = -1;
    if (startKind_ == 3) listed_ = true;
    // 3.
    copyName(address_, sizeof address_, address);
    copyName(serverName_, sizeof serverName_, serverName);
    // 4.
    mode_ = kNone;
    maxPlayers_ = kSlots;
    // 5.
    for (tarnsprite* s : {&scoreBack_, &scoreEntry_}) {
        s->init(-1, -1, 10, 10, false, false, 1.0f);
        if (game_) s->setTextureHandle(game_->getWhiteTexture());
        s->setColor(1, 1, 1);
    }
    // 6.
    lastUpdateTime_ = lastInputsTime_ = 0;
    localSlot_ = -1;
    pendingMob_ = -1;
    snapshotAge_ = 0;
    gameType_ = 0;
    cashKill_ = 2000;
    cashDeath_ = 4000;
    // Has to be set before the slots are reset further down, because blankSlot takes its starting
    // cash from it.
    cashMin_ = 2000;
    killLimit_ = 5;
    // 7.
    mapPosition_ = 0;
    scoresShown_ = false;
    roundOver_ = false;
    roundOverTimer_ = kRoundOverSeconds;
    clientInitTimeout_ = kClientInitTimeout;
    templatesAccepted_ = false;
    // 8.
    resetSlots();
    inputs_.clear();
    // 9.
    initShops();
}

// Opens the server, then sets up the host in slot 0, runs the server script and adds the bots. It
// returns false if a session is already running, there is no game or the port cannot be opened;
// the mode then stays as it was, so a failed start can be tried again.
bool tarnnetsession::startServer(bool listed) {
    if (mode_ != kNone) return false;
    if (!game_) game_ = getGame();
    if (!game_) return false;
    tarngame& g = game();
    plat::NetSystem* net = plat::backend().net;
    releaseCurrentPacket();
    client_.reset();
    server_ = net ? net->createServer() : nullptr;
    // start() is reached only when an interface was created, so a missing network backend ends in
    // the same failure message.
    if (!server_ || !server_->start(kMaxConnections, kTarnGamePort)) {
        g.getConsole().print("Failed to start the server.");
        return false;
    }
    g.getConsole().print("Starting the server.");
    g.getConsole().print(serverName_);

    // Set before the calls are registered and the script runs, because activeInterface() and the
    // sending rules go by the mode.
    mode_ = kServer;
    gameType_ = 1;
    const char* word = g.getGameTypeName();
    // Turns the game type's name into the number that isTeamGame() and isSoccer() test: 3 for
    // soccer, 4 for team fights, 1 for free-for-all. An unknown name keeps the 1 set above.
    if (std::strcmp(word, "BarrelSoccer") == 0) gameType_ = 3;
    else if (std::strcmp(word, "Free4All") == 0) gameType_ = 1;
    else if (std::strcmp(word, "TeamFight") == 0) gameType_ = 4;

    registerServerRpcs();
    g.setGameMode(2);
    if (g.getDebug()) g.getSound().stopMusic();

    // The host plays in slot 0 without a network connection, so its id stays unassigned. Its world
    // is the original, hence templates and world are marked as already sent.
    localSlot_ = 0;
    tarnnetplayer& host = slots_[0];
    tarnprofile profile;
    g.getPlayerInfo(profile);
    copyName(host.name, sizeof host.name, profile.name);
    host.inUse = 1;
    host.templatesSent = 1;
    host.worldSent = 1;
    host.mob = -1;
    host.team = 0;
    host.lastUpdateTime = 0;

    server_->startOccasionalPing();
    setOfflinePingRecord();
    // Runs once server mode and the host's slot are in place, and before the bots are added below.
    g.getLua().doString("gofile(\"netServer.lua\")");
    if (listed) {
        g.getConsole().print("posting to master server");
        listing_.setServer(getListingHost(), kTarnListingPath);
        // This first heartbeat depends on the `listed` argument; the repeats in tick() depend on
        // listed_, which init() sets.
        postHeartbeat(true);
    }
    addBots();
    return true;
}

// Returning true means only that the connection attempt has begun. The server's answer arrives
// later as a packet, and handlePacket then registers the player.
bool tarnnetsession::startClient(const char* address) {
    if (mode_ != kNone) return false;
    if (!game_) game_ = getGame();
    if (!game_) return false;
    tarngame& g = game();
    plat::NetSystem* net = plat::backend().net;
    releaseCurrentPacket();
    server_.reset();
    client_ = net ? net->createClient() : nullptr;
    if (!client_ || !client_->connect(address ? address : "", kTarnGamePort, 0)) {
        g.getConsole().print("Failed to start the client.");
        return false;
    }
    g.getConsole().print("Starting the client.");
    mode_ = kClient;
    registerClientRpcs();
    g.setGameMode(2);
    if (g.getDebug()) g.getSound().stopMusic();
    g.getMenu().activateMenu(false);
    return true;
}

// Says goodbye according to the current mode and then goes idle, so a second call sends nothing
// more. The interfaces and the current packet are kept, because a handler may call this while that
// packet is still being worked on; init(), the next start or the destructor frees them.
void tarnnetsession::stop() {
    delisted_ = true;
    if (mode_ == kServer && server_) {
        postHeartbeat(false);
        server_->disconnect(1500);
    } else if (mode_ == kClient && client_) {
        client_->disconnect(1500);
    }
    mode_ = kNone;
}

// Only sets a flag: the server keeps running, and tick() leaves out its heartbeats until relist()
// or init() clears it.
void tarnnetsession::delist() {
    if (game_) game_->getConsole().print("Delisting server");
    delisted_ = true;
}

void tarnnetsession::relist() {
    if (game_) game_->getConsole().print("Relisting server");
    delisted_ = false;
}

// The one interface that matches the mode, or null when idle. update() compares against it to
// notice that a handler has ended the session.
plat::NetInterface* tarnnetsession::activeInterface() const {
    if (mode_ == kServer) return server_.get();
    if (mode_ == kClient) return client_.get();
    return nullptr;
}

// Returns the held packet only if its owner is still one of the two live interfaces; otherwise the
// pointers are just dropped. Call it before resetting client_ or server_. Calling it with no
// packet held does nothing.
void tarnnetsession::releaseCurrentPacket() {
    if (current_ && currentOwner_ && (currentOwner_ == server_.get() || currentOwner_ == client_.get()))
        currentOwner_->deallocatePacket(current_);
    current_ = nullptr;
    currentOwner_ = nullptr;
}

// `key` is looked up in the string table, not shown as it is. The quit is delayed so that the
// player can read the message.
void tarnnetsession::quitWithMessage(const char* key, float messageSeconds, float quitSeconds) {
    tarngame& g = game();
    g.getMessageLine().messageQ(g.getStringTable().getString(key), messageSeconds);
    g.getMenu().activateMenu(false);
    g.quit(quitSeconds);
}

// Runs once per frame with the elapsed seconds: the client's start timeout, then all waiting
// packets, then the server's joins and round change, and last the queued trigger pulls.
void tarnnetsession::update(double dt) {
    // 1.
    snapshotAge_ += static_cast<float>(dt);
    // The snapshot age above grows even while the session is idle.
    if (mode_ == kNone || !game_) return;
    tarngame& g = game();
    // 2. Not rearmed: repeats in every later update until the program ends.
    if (mode_ == kClient && !templatesAccepted_) {
        // Counts down from 3 seconds and stops as soon as the templates have been accepted.
        clientInitTimeout_ -= static_cast<float>(dt);
        if (clientInitTimeout_ <= 0) {
            g.getConsole().print("Server failed to initialize.");
            quitWithMessage("server failed to initialize", 6.0f, 4.0f);
        }
    }
    // 3. The packet loop; a handler may end the session, which ends the loop.
    for (plat::NetInterface* iface = activeInterface(); iface && iface == activeInterface();) {
        // Frees the packet of the previous pass, which is why getCurrentPacket() stays valid while
        // a handler runs. The pass that finds nothing to receive frees the last one.
        releaseCurrentPacket();
        plat::Packet* p = iface->receive();
        if (!p) break;
        // The session may have ended during receive(). The packet then goes straight back to the
        // interface it came from and is not handled.
        if (iface != activeInterface()) {
            iface->deallocatePacket(p);
            break;
        }
        current_ = p;
        currentOwner_ = iface;
        handlePacket(*p);
    }
    // 4.
    if (mode_ == kServer) {
        serveJoins();
        if (roundOver_) {
            roundOverTimer_ -= static_cast<float>(dt);
            if (roundOverTimer_ <= 0) {
                // Reloaded before the map changes, so the next round's end again gets its full 5
                // seconds.
                roundOverTimer_ = kRoundOverSeconds;
                cycleMap();
            }
        }
    }
    // 5.
    if (mode_ != kNone) runTriggerQueues();
}

// Handles the library's own messages by their first byte. An empty packet gets id -1 and falls
// through to the default case, which only logs it.
void tarnnetsession::handlePacket(const plat::Packet& p) {
    tarngame& g = game();
    tarnconsole& console = g.getConsole();
    const int id = p.length > 0 && p.data ? p.data[0] : -1;
    switch (id) {
    case plat::kPacketRemoteDisconnection: console.print("Another client has disconnected."); break;
    case plat::kPacketRemoteConnectionLost: console.print("Another client has lost the connection."); break;
    case plat::kPacketRemoteNewConnection: console.print("Another client has connected."); break;
    case plat::kPacketConnectionAccepted:
        console.print("Our connection request has been accepted.");
        if (mode_ == kClient) {
            // The connection exists only from this point, so this is the earliest moment the
            // client can ask for a player slot.
            clientRegister();
            g.getMessageLine().messageQ(g.getStringTable().getString("logged on"), 3.0f);
        }
        break;
    case plat::kPacketNewIncomingConnection: console.print("A connection is incoming."); break;
    case plat::kPacketNoFreeIncomingConnections:
        console.print("The server is full.");
        quitWithMessage("the server is full", 6.0f, 4.0f);
        break;
    case plat::kPacketDisconnection:
        // The same message means different things on each side: the server loses one player and
        // plays on, while a client has lost its game and quits.
        if (mode_ == kServer) {
            console.print("A client has disconnected.");
            removePlayer(p.playerId);
        } else {
            console.print("We have been disconnected.");
            quitWithMessage("server disconnected", 6.0f, 4.0f);
        }
        break;
    case plat::kPacketConnectionLost:
        if (mode_ == kServer) {
            console.print("A client lost the connection.");
            removePlayer(p.playerId);
        } else {
            console.print("Connection lost.");
            quitWithMessage("connection to server lost", 6.0f, 4.0f);
        }
        break;
    case 24: console.print("Got static data."); break;
    default:
        console.print("Message with the following identifier has arrived.");
        console.printInt(id);
        break;
    }
}

// One fixed step of the session, paced by counters of ticks rather than by elapsed time. Listing
// traffic comes first, then state updates for the current mode, bot upkeep and the check of the
// team score limit.
void tarnnetsession::tick() {
    // 1. Heartbeats every 1802 ticks, player lists every 10.
    if (listingCounter_ > 1800) {
        if (mode_ == kServer && listed_ && game_) {
            game_->getConsole().print("updating on master server");
            if (!delisted_) postHeartbeat(true);
        }
        // Reset whether or not a heartbeat went out, so a delisted server keeps the same rhythm
        // and resumes at the next turn after relist().
        listingCounter_ = 0;
    } else {
        // True at 0, 10, 20 and so on up to 1800, which makes 181 player lists per cycle. The
        // counter starts the program at 100, so the first cycle is shorter.
        if (listingCounter_ % 10 == 0) sendPlayerLists();
        ++listingCounter_;
    }
    // 2.
    phase_ = phase_ > 3 ? 0 : phase_ + 1;
    // 3.
    if (mode_ == kServer) {
        tickShops();
        // Inputs and pings are refreshed before the sends of the same tick.
        captureInputs();
        updatePings();
        // The phase runs 1, 2, 3, 4, 0 and starts again, so five ticks use the limits 150, 350,
        // nothing, 150 and 50000. Phase 3 sends nothing.
        switch (phase_) {
        case 0:
            sendUpdatesUpTo(50000);
            setOfflinePingRecord();
            break;
        case 1: sendUpdatesUpTo(150); break;
        case 2: sendUpdatesUpTo(350); break;
        case 4: sendUpdatesUpTo(150); break;
        default: break;
        }
    }
    // 4.
    if (mode_ == kClient) {
        // The client follows the same five-tick pattern as the server for its own car's state.
        switch (phase_) {
        case 0: sendOwnUpdate(50000); break;
        case 1: sendOwnUpdate(150); break;
        case 2: sendOwnUpdate(350); break;
        case 4: sendOwnUpdate(150); break;
        default: break;
        }
    }
    // 5. Bot upkeep every 82 ticks.
    if (housekeepingCounter_ > 80) {
        balanceTeams();
        respawnBots();
        releaseLostMobs();
        housekeepingCounter_ = 0;
    } else {
        ++housekeepingCounter_;
    }
    // 6.
    if ((gameType_ == 3 || gameType_ == 4) && (teamScore0_ >= teamLimit_ || teamScore1_ >= teamLimit_)) endMatch();
}

// --- queries and setters ---

int tarnnetsession::getLocalMob() const { return getSlot(localSlot_).mob; }
// Works before a slot is assigned too: getSlot(-1) returns a blank record, giving 0 cash here and
// mob -1 in getLocalMob().
int tarnnetsession::getLocalCash() const { return getSlot(localSlot_).cash; }

// Changes only the local record and sends nothing; a slot outside 0-15 is ignored.
void tarnnetsession::setSlotCash(int slot, int cash) {
    if (slot >= 0 && slot < kSlots) slots_[slot].cash = cash;
}

int tarnnetsession::getNumPlayers() const {
    int n = 0;
    for (const tarnnetplayer& s : slots_) n += s.inUse ? 1 : 0;
    return n;
}

// Counts only slots in use, starting at 0. With slots 0, 2 and 5 taken, n = 1 returns slot 2. A
// negative n or one past the last player returns the blank record below.
tarnnetplayer tarnnetsession::getActivePlayer(int n) const {
    for (const tarnnetplayer& s : slots_) {
        if (!s.inUse) continue;
        if (n-- == 0) return s;
    }
    tarnnetplayer blank = blankSlot(0);
    // This blank has mob 0, unlike the -1 of getSlot(). Check inUse, not the mob, to see whether a
    // player was found.
    blank.mob = 0;
    return blank;
}

tarnnetplayer tarnnetsession::getSlot(int slot) const {
    if (slot < 0 || slot >= kSlots) return blankSlot(0);
    return slots_[slot];
}

int tarnnetsession::getSlotMob(int slot) const {
    if (slot < 0 || slot >= kSlots || !game_) return -1;
    const tarnnetplayer& s = slots_[slot];
    // Mob indices are reused, so the unique id decides. If the slot recorded index 7 with id 40
    // and index 7 now holds id 52, the player's car is gone and the result is -1.
    if (!game_->isMobInUse(s.mob) || game_->getMob(s.mob)->getUniqueId() != s.mobUniqueId) return -1;
    return s.mob;
}

// Index and unique id are always written together, because getSlotMob() trusts the index only when
// the id matches.
void tarnnetsession::setSlotMob(int slot, int mob) {
    if (slot < 0 || slot >= kSlots || !game_) return;
    tarnnetplayer& s = slots_[slot];
    if (game_->isMobInUse(mob)) {
        s.mob = mob;
        s.mobUniqueId = game_->getMob(mob)->getUniqueId();
    } else {
        s.mob = -1;
        s.mobUniqueId = -1;
    }
}

// Compares the index alone, without the unique id, and skips free slots.
int tarnnetsession::getSlotByMob(int mob) const {
    for (int i = 0; i < kSlots; ++i)
        if (slots_[i].inUse && slots_[i].mob == mob) return i;
    return -1;
}

// Also looks at slots that are not in use, unlike getSlotByMob(). Pass a real mob index: -1
// matches the first slot that has no car.
int tarnnetsession::findSlotByMob(int mob) const {
    for (int i = 0; i < kSlots; ++i)
        if (slots_[i].mob == mob) return i;
    return -1;
}

bool tarnnetsession::isPlayerMob(int mob) const { return findSlotByMob(mob) != -1; }

// Meant for the id of a connected client. Free slots carry the unassigned id, so searching for
// that one finds the first slot without a client.
int tarnnetsession::getSlotByAddress(plat::PlayerId id) const {
    for (int i = 0; i < kSlots; ++i)
        if (slots_[i].id() == id) return i;
    return -1;
}

// Values above 16 are cut to the size of the slot table, so 20 becomes 16.
void tarnnetsession::setMaxPlayers(int n) {
    maxPlayers_ = n > kSlots ? kSlots : n;
    if (game_) game_->getConsole().print("Setting Max Players");
}

void tarnnetsession::setScoreBack(int texture) { scoreBack_.setTexture(texture); }
void tarnnetsession::setScoreEntry(int texture) { scoreEntry_.setTexture(texture); }

void tarnnetsession::resetSlots() {
    for (int i = 0; i < kSlots; ++i) resetSlot(i);
}

// Frees a slot for its next player, with the minimum cash as starting money. The bot flag lives
// outside the record and is not touched here.
void tarnnetsession::resetSlot(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    tarnnetplayer& s = slots_[slot];
    // Saved first, because the assignment of the blank record below overwrites the whole slot.
    const int32_t uid = s.mobUniqueId;
    const uint32_t last = s.lastUpdateTime;
    s = blankSlot(cashMin_);
    // The mob's unique id and the last update time keep their values.
    s.mobUniqueId = uid;
    s.lastUpdateTime = last;
    // Pulls still queued for both mounts are dropped, so they cannot fire the guns of whoever gets
    // the slot next.
    triggerQueues_[slot][0].clear();
    triggerQueues_[slot][1].clear();
}
