#pragma once
// The game's one network session: idle in single play; started as the server it
// hosts the match in player slot 0 and serves up to 15 further slots (remote
// clients and bots); started as a client it mirrors one server's world.
//
// Every call that arrives is untrusted: handlers read their payloads with
// bounds-checked reads, check every index, length and count before they touch
// a table, and ignore a call that does not fit. Calls for clients are handled
// only when they come from the server, calls for the server only from a
// registered client (a few from any connected peer, net/rpcs.cpp).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/sprite.h"
#include "net/listing.h"
#include "net/netplayer.h"
#include "net/rpcs.h"
#include "net/shopstock.h"
#include "platform/net/bitstream.h"
#include "platform/net/net.h"

struct tarnmobinfo;

// One entry of "netClientReceiveInputs": a mob index and its packed controls
// (aim point, seven key bits), 16 bytes.
struct tarnnetinput {
    int32_t mob = -1;
    float aimX = 0;
    float aimY = 0;
    uint32_t keys = 0;
};
static_assert(sizeof(tarnnetinput) == 16, "tarnnetinput is 16 bytes");

// A queued trigger pull: the aim point in world units.
struct tarntriggerpull {
    float x, y;
};

// A car the server's bots may get (16 bytes).
struct tarnbottype {
    int32_t carType;
    int32_t aiMode;
    int32_t gun1;
    int32_t gun2;
};

class tarngame;

class tarnnetsession {
public:
    static constexpr int kSlots = 16;
    static constexpr int kMaxConnections = 15;
    static constexpr int kMaxBots = 14;
    static constexpr int kTextBuffer = 80;       // received texts keep at most 79 characters
    static constexpr int kNameBuffer = 16;       // received player names keep at most 15
    static constexpr int kSendBuffer = 84;       // chat, announcements and refusals: at most 83
    static constexpr int kPrintBuffer = 124;     // "netPrint": at most 123
    static constexpr float kClientInitTimeout = 3.0f;
    static constexpr float kRoundOverSeconds = 5.0f;
    // Pulls kept per slot and mount; a sender cannot grow a queue past it.
    static constexpr size_t kMaxQueuedPulls = 64;

    enum Mode { kNone = 0, kServer = 1, kClient = 2 };

    tarnnetsession();
    ~tarnnetsession();
    tarnnetsession(const tarnnetsession&) = delete;
    tarnnetsession& operator=(const tarnnetsession&) = delete;

    // --- lifecycle ---
    // Start options of the command line (start kind 0 none, 1 client, 2 server,
    // 3 listed server).
    void init(int startKind, const char* address, const char* serverName, int botCount);
    bool startServer(bool listed);
    bool startClient(const char* address);
    void stop();
    void delist();
    void relist();
    void update(double dt);
    void tick();
    void registerServerRpcs();
    void registerClientRpcs();

    // --- queries and setters ---
    int getMode() const { return mode_; }
    int getGameType() const { return gameType_; }
    int getLocalSlot() const { return localSlot_; }
    int getLocalMob() const;
    int getLocalCash() const;
    void setSlotCash(int slot, int cash);
    int getCashMin() const { return cashMin_; }
    int getNumPlayers() const;
    tarnnetplayer getActivePlayer(int n) const;
    int getSlotByMob(int mob) const;
    int findSlotByMob(int mob) const;
    bool isPlayerMob(int mob) const;
    int getSlotByAddress(plat::PlayerId id) const;
    plat::NetClient* getClient() const { return client_.get(); }
    plat::NetServer* getServer() const { return server_.get(); }
    void setMaxPlayers(int n);
    int getMaxPlayers() const { return maxPlayers_; }
    void setScoreBack(int texture);
    void setScoreEntry(int texture);
    void resetSlots();
    void resetSlot(int slot);
    // A copy of slot i; a free blank record outside 0-15.
    tarnnetplayer getSlot(int slot) const;
    // The mob a slot holds: its index while that mob is in use and still the
    // one the slot recorded (same unique id), else -1.
    int getSlotMob(int slot) const;
    // Records that a slot holds a mob (its index and unique id); a mob not in
    // use clears the slot's mob. Sends nothing.
    void setSlotMob(int slot, int mob);
    bool isBot(int slot) const { return slot >= 0 && slot < kSlots && botFlags_[slot]; }
    // The bot flag of the first in-use slot that holds the mob; false when none does.
    bool isBotMob(int mob) const { return isBot(getSlotByMob(mob)); }
    int getBotCount() const { return botCount_; }
    int getStartKind() const { return startKind_; }
    bool isListed() const { return listed_; }
    bool isDelisted() const { return delisted_; }
    bool isTemplatesAccepted() const { return templatesAccepted_; }
    float getClientInitTimeout() const { return clientInitTimeout_; }
    float getSnapshotAge() const { return snapshotAge_; }
    uint32_t getLastUpdateTime() const { return lastUpdateTime_; }
    uint32_t getLastInputsTime() const { return lastInputsTime_; }
    const char* getServerName() const { return serverName_; }
    const char* getAddress() const { return address_; }
    const std::vector<tarnnetinput>& getInputs() const { return inputs_; }
    int getTeamScore(int team) const { return team == 1 ? teamScore1_ : teamScore0_; }
    const tarnsprite& getScoreBackSprite() const { return scoreBack_; }
    const tarnsprite& getScoreEntrySprite() const { return scoreEntry_; }
    tarnmasterserverclient& getListingClient() { return listing_; }
    // The packet under dispatch (valid until the next pass of the loop).
    const plat::Packet* getCurrentPacket() const { return current_; }

    // --- text, chat and sound (net/calls.cpp) ---
    void netPrint(const char* text);
    void sendChat(const char* text);
    void announce(const char* text);
    void playSoundAll(int slot);
    void refuse(plat::PlayerId id, const char* text);

    // --- world events, server to clients (net/calls.cpp) ---
    void sendWeaponChange(int mob, int mount, int gunType);
    void sendBlast(float x, float y, float force, float radius);
    void sendVE(int effect, float x, float y, float angle);
    void sendOil(int oilType, float x, float y);
    void sendAddMob(plat::PlayerId id, const tarnmobinfo& info);
    void sendAddMobAll(const tarnmobinfo& info);
    void sendMatchBegin();
    void sendMatchEnd();
    void sendGameInfo(plat::PlayerId id, int32_t value);
    void setOfflinePingRecord();
    void postHeartbeat(bool active);

    // --- requests, client to server (net/calls.cpp) ---
    void requestWeapon(int mount, int gunType);
    void requestMob(int mob);
    void changeTeam();

    // --- joining (net/join.cpp) ---
    void clientRegister();
    int addPlayer(const char* name, plat::PlayerId id);
    void removePlayer(plat::PlayerId id);
    void serveJoins();
    void sendTemplates(int slot);
    void sendWorld(int slot);
    void sendBackground(plat::PlayerId id);
    void sendTerrain(plat::PlayerId id);
    void sendBorders(plat::PlayerId id);
    void sendCamera(plat::PlayerId id);
    void sendSun(plat::PlayerId id);
    void sendObstacles(plat::PlayerId id);
    void sendMobs(plat::PlayerId id);
    void sendExchangeRate(plat::PlayerId id);
    void sendVisualElementTypes(plat::PlayerId id);
    void sendVisualEffectTypes(plat::PlayerId id);
    void sendCarTypes(plat::PlayerId id);
    void sendBulletTypes(plat::PlayerId id);
    void sendOilTypes(plat::PlayerId id);
    void sendGunTypes(plat::PlayerId id);
    void desetClients();
    void sendPlayerList(plat::PlayerId id, int slot);
    void sendPlayerLists();
    // Teams: the join step gives every new slot a team.
    int countTeam(int team) const;
    void setTeamByAddress(plat::PlayerId id, int team);
    void setSlotTeam(int slot, int team);
    bool isTeamGame() const { return gameType_ == 3 || gameType_ == 4; }
    bool isSoccer() const { return gameType_ == 3; }

    // --- state sync and remote control (net/sync.cpp) ---
    void captureInputs();
    void clearInputs() { inputs_.clear(); }
    void updatePings();
    void sendUpdatesUpTo(int limit);
    void sendUpdate(plat::PlayerId id);
    void sendInputs(plat::PlayerId id);
    void sendStats(plat::PlayerId id);
    void sendScore(plat::PlayerId id);
    void sendOwnUpdate(int limit);

    // --- match state used by the frame ---
    bool isRoundOver() const { return roundOver_; }
    void setShowScores(bool shown) { scoresShown_ = shown; }
    bool getShowScores() const { return scoresShown_; }

    // --- trigger pulls, car assignment and placement (net/triggers.cpp) ---
    void requestTriggerPull(int weapon, float x, float y);
    void sendTriggerPull(int slot, int weapon, float x, float y);
    void runTriggerQueues();
    // Pulls waiting for a slot's gun on mount 1 or 2 (0 outside the slots).
    size_t getTriggerQueueSize(int slot, int mount) const {
        return slot >= 0 && slot < kSlots && (mount == 1 || mount == 2) ? triggerQueues_[slot][mount - 1].size() : 0;
    }
    // Gives a mob to a player slot and tells every client who drives it.
    bool assignClientMob(int mob, int slot);
    void freezeMob(int mob, bool frozen);
    void requestActivation();
    void sendMobPlace(int mob, float x, float y, float heading);

    // --- match rules (net/match.cpp) ---
    void setKillLimit(int n);
    void setTeamLimit(int n);
    void setCashKill(int n);
    void setCashDeath(int n);
    void setCashMin(int n);
    void setGoalValue(int n) { goalValue_ = n; }
    void setSoundCrowd(int slot) { soundCrowd_ = slot; }
    void setSoundLead(int slot) { soundLead_ = slot; }
    void setSoundBuzzer(int slot) { soundBuzzer_ = slot; }
    void setSoundYell(int slot) { soundYell_ = slot; }
    int getKillLimit() const { return killLimit_; }
    int getTeamLimit() const { return teamLimit_; }
    int getCashKill() const { return cashKill_; }
    int getCashDeath() const { return cashDeath_; }
    int getGoalValue() const { return goalValue_; }
    int getTeamLead() const { return teamLead_; }
    void submitKill(int victim, int killer);
    int getLeaderSlot() const;
    int getTeamMember(int n, int team) const;
    // The lead announcements, run at the start of the text pass.
    void runLeadAnnouncements();
    void endMatch();
    void addMap(const char* name);
    void clearMaps();
    void cycleMap();
    size_t getMapCount() const { return maps_.size(); }
    void scoreGoal(int team);
    void addBots();
    void respawnBots();
    void balanceTeams();
    void releaseLostMobs();
    void addBotType(const tarnbottype& type);
    size_t getBotTypeCount() const { return botTypes_.size(); }
    int getBotSlotOfTeam(int team) const;

    // --- car shop and gun shop (net/shops.cpp) ---
    void initShops();
    void tickShops();
    void clearCarShop();
    void clearGunShop();
    void addShopCar(int type);
    void addShopGun(int type);
    void openCarShop();
    void openGunShop();
    int getCarShopCount() { return carShop_.getCount(); }
    int getGunShopCount() { return gunShop_.getCount(); }
    int getCarShopItem(int slot) { return carShop_.getItem(slot); }
    int getGunShopItem(int slot) { return gunShop_.getItem(slot); }
    tarncarshopstock& getCarShop() { return carShop_; }
    tarngunshopstock& getGunShop() { return gunShop_; }
    void setTeamCar(int team, int type);
    void setTeamSpawn(int team, int which, float x, float y, float heading);
    int teamCar(int team) const;
    void placeAtTeamSpawn(int slot);
    void requestCarshopMob(int shopSlot);
    void requestShopWeapon(int shopSlot, int mount);
    void sellCar(int shopSlot, int playerSlot);
    void sellGun(int shopSlot, int playerSlot, int mount);
    void buyMob(int mob);
    void sendCarShop();
    void sendGunShop();

    // --- soccer field (net/soccer.cpp) ---
    void sendGoals(plat::PlayerId id);
    void sendSoccerBallTo(plat::PlayerId id);
    void sendSoccerBall();

    // --- scoreboard and name tags (net/scoreboard.cpp) ---
    struct ScoreRow {
        int slot;          // -1 for a team header
        int colour;
        std::string name;  // with "*" for the leader
        std::string ping, score, deaths, cash;
    };
    struct ScorePanel {
        float height;      // UI units, without the 2-unit margin
        float centreY;
        int rowQuads;      // header quad included
    };
    bool scoreboardShown() const;
    ScorePanel getScorePanel() const;
    // The rows of the table below the header, in drawing order.
    std::vector<ScoreRow> getScoreRows() const;
    void drawScoreboard();
    void drawHud();

    // --- call handlers (run from the packet loop, see net/rpcs.cpp) ---
    void onPrint(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onServerChat(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onClientChat(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onAnnounce(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onSound(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onRefuse(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onRegisterPlayer(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onClearTemplates(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onTempVElements(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onTempVEffects(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onTempBeings(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onTempBullets(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onTempOils(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onTempWeapons(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onClear(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onSetBackground(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onSetTerrain(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onAddBorder(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onSetCamera(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onSetSun(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onAddObs(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onAddMob(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onExchangeRate(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onPlayerList(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onTeamUpdate(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onTeamChangeRequest(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onClientUpdate(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onServerUpdate(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onInputs(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onStats(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onScore(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onRequestMobInfo(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onWeaponChange(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onBlast(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onVE(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onOil(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onAddBullet(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onMatchBegin(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onMatchEnd(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onWeaponRequest(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onGameInfoRequest(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onSetMob(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onDetachMob(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onAttachCon(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onFreeze(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onCarshop(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onGunshop(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onClientTriggerPull(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onMobPlace(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onServerTriggerPull(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onCarshopRequest(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onGunshopRequest(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onActivateRequest(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onGoal(plat::BitStream& in, int slot, plat::PlayerId sender);
    void onSoccerBall(plat::BitStream& in, int slot, plat::PlayerId sender);

    // --- sending (net/rpcs.cpp) ---
    // A payload for a call: timestamped calls start with the library's clock.
    plat::BitStream beginCall(tarnrpc::Id id) const;
    // Sends a call when the mode allows it: calls for clients only from a
    // server (to one player identifier, or to every client), calls for the
    // server only from a client (`to` is not used). A call to the unassigned
    // identifier without `all` (a bot's or the host's slot) reaches nobody.
    // False when nothing went out.
    bool sendCall(tarnrpc::Id id, const plat::BitStream& payload, plat::PlayerId to, bool all = false);
    bool sendToAll(tarnrpc::Id id, const plat::BitStream& payload) {
        return sendCall(id, payload, plat::kUnassignedPlayerId, true);
    }
    bool sendToServer(tarnrpc::Id id, const plat::BitStream& payload) {
        return sendCall(id, payload, plat::kUnassignedPlayerId, false);
    }
    // The library clock (ms), 0 without a network backend.
    static uint32_t netTime();
    // Whether a received time is newer than the last one taken, so that the
    // last update and inputs times only grow: compared as serial numbers (the
    // 32-bit clock wraps after 49 days), and 0, the value before anything
    // was taken, takes any time.
    static bool isNewerTime(uint32_t time, uint32_t last) {
        return last == 0 || static_cast<int32_t>(time - last) > 0;
    }

private:
    friend struct tarnrpcdispatch;
    void registerSide(plat::NetInterface& iface, tarnrpc::Side side);
    void dispatch(const tarnrpc::Def& def, plat::BitStream& payload, plat::PlayerId sender);
    void handlePacket(const plat::Packet& packet);
    plat::NetInterface* activeInterface() const;
    void releaseCurrentPacket();
    // Says on the console that a call was refused, and why.
    void ignored(tarnrpc::Id id, const char* why);
    tarngame& game() const;
    void quitWithMessage(const char* key, float messageSeconds, float quitSeconds);
    bool readTemplateList(plat::BitStream& in, tarnrpc::Id id, int capacity, size_t recordSize,
                          std::vector<uint8_t>& records, int& count);
    void queuePull(int slot, int weapon, float x, float y);
    void activateSlot(int slot, int mob);
    void announceKill(const char* key, int killerSlot, int victimSlot);
    bool readShop(plat::BitStream& in, tarnrpc::Id id, tarnshopstock& shop, const char* title);
    void takeOwnCar(int mob);

    // Fields in the order of the session record.
    int localSlot_ = -1;
    int botCount_ = 0;
    bool botFlags_[kSlots] = {};
    float snapshotAge_ = 0;
    uint32_t lastUpdateTime_ = 0;
    uint32_t lastInputsTime_ = 0;
    int mode_ = kNone;
    int gameType_ = 0;
    int cashKill_ = 2000, cashDeath_ = 4000, cashMin_ = 2000;
    int killLimit_ = 5, teamLimit_ = 10;
    int teamLead_ = 0;
    int teamScore0_ = 0, teamScore1_ = 0;
    // A client's car that the server assigned before the client had it (its
    // slot still held a stale or local mob): taken once that mob arrives.
    int pendingMob_ = -1;
    uint32_t pendingMobUid_ = 0;
    int goalValue_ = 5;
    int soundCrowd_ = -1, soundLead_ = -1, soundBuzzer_ = -1, soundYell_ = -1;
    int leader_ = 0;
    bool roundOver_ = false;
    float roundOverTimer_ = kRoundOverSeconds;
    bool scoresShown_ = false;
    bool delisted_ = false;
    float clientInitTimeout_ = kClientInitTimeout;
    bool templatesAccepted_ = false;
    int maxPlayers_ = kSlots;
    char serverName_[20] = {};
    char address_[20] = {};
    int startKind_ = 0;
    bool listed_ = false;
    std::unique_ptr<plat::NetClient> client_;
    std::unique_ptr<plat::NetServer> server_;
    plat::Packet* current_ = nullptr;
    plat::NetInterface* currentOwner_ = nullptr;
    tarnmasterserverclient listing_;
    std::vector<tarnbottype> botTypes_;
    tarnsprite scoreBack_;
    tarnsprite scoreEntry_;
    tarnnetplayer slots_[kSlots] = {};
    std::deque<tarntriggerpull> triggerQueues_[kSlots][2];
    std::vector<tarnnetinput> inputs_;
    std::vector<std::string> maps_;
    size_t mapPosition_ = 0;
    tarncarshopstock carShop_;
    tarngunshopstock gunShop_;

    // Counters for the whole run of the program (init does not reset them).
    int listingCounter_ = 100;
    int phase_ = 0;
    int housekeepingCounter_ = 0;

    tarngame* game_ = nullptr;
};
