// Every remote call handler, in both directions, through the sessions' own
// sender checks: a server game, two client games that joined it (one driving
// a car of the server's) and a stranger that connected but never registered,
// all in one process on the loopback network. The input is a list of steps:
// a call of any name (the table's, or one nobody handles) with any payload
// from any of the peers, or forged as from any of them, the sessions' own
// senders with any arguments, packet loops, fixed ticks, whole frames and
// peers leaving. Nothing may crash or
// touch memory outside its tables, and the sessions' slots stay well formed.
//
// Seeds: TARN_FUZZ_CALLS_SEEDS=FOLDER makes the target write inputs that
// replay the calls of a real join and match into FOLDER, then exit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "net/netsettings.h"
#include "net/rpcs.h"
#include "net/session.h"
#include "platform/net/loopback_net.h"
#include "support/test_support.h"
#include "world/templates.h"

namespace {

// The input, read front to back; what is missing reads as zero.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), n_(size) {}
    bool more() const { return n_ > 0; }
    uint8_t byte() {
        if (!n_) return 0;
        --n_;
        return *p_++;
    }
    uint16_t u16() { return static_cast<uint16_t>(byte() | (byte() << 8)); }
    int32_t i32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(byte()) << (8 * i);
        return static_cast<int32_t>(v);
    }
    // Small numbers mostly, any number sometimes: indexes and counts near
    // their tables' bounds matter most.
    int32_t index() {
        const uint8_t b = byte();
        return b == 0xFF ? i32() : static_cast<int32_t>(b) - 4;
    }
    float real() {
        const int32_t v = i32();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    std::vector<uint8_t> bytes(size_t count) {
        const size_t k = count < n_ ? count : n_;
        std::vector<uint8_t> out(p_, p_ + k);
        p_ += k;
        n_ -= k;
        return out;
    }
    std::string text() {
        const std::vector<uint8_t> b = bytes(byte());
        return std::string(b.begin(), b.end());
    }

private:
    const uint8_t* p_;
    size_t n_;
};

// The steps of an input; the first byte of a step picks one.
enum Step : uint8_t {
    kToServer, kToClients, kPump, kTick, kFrames, kClientSends, kServerSends, kLeave, kForged, kSteps
};
// Who a call comes from.
enum Peer : uint8_t { kClientA, kClientB, kStranger, kPeers };
// Whom the server's call goes to.
enum Target : uint8_t { kAll, kToA, kToB, kTargets };

constexpr const char* kGameTypes[] = {"Free4All", "TeamFight", "BarrelSoccer"};
constexpr uint16_t kMaxPayload = 2048;

// A call's name: a row of the table, or (past its end) one that no side handles.
const char* callName(uint8_t row) {
    row %= tarnrpc::kCount + 1;
    return row < tarnrpc::kCount ? tarnrpc::table()[row].name : "netServerReceiveNothing";
}

class Match {
public:
    explicit Match(int gameType) {
        HeadlessGame::Options o = small();
        o.playerName = "Host";
        o.serverName = "Machine";
        o.gameType = kGameTypes[gameType % 3];
        server_ = std::make_unique<HeadlessGame>(o);
        tarngame& s = *server_->game;
        s.makeCurrent();
        buildWorld(s);
        if (!session(*server_).startServer(false)) fuzz::fail("the server did not start");
        for (const char* name : {"Ann", "Bob"}) {
            HeadlessGame::Options c = small();
            c.playerName = name;
            clients_.push_back(std::make_unique<HeadlessGame>(c));
            clients_.back()->backend.net.shareWith(server_->backend.net);
            clients_.back()->game->makeCurrent();
            if (!session(*clients_.back()).startClient("127.0.0.1")) fuzz::fail("a client did not start");
            pump(4);
        }
        // Ann drives one of the server's cars, the host the other.
        s.makeCurrent();
        session(*server_).assignClientMob(car0_, 1);
        session(*server_).assignClientMob(car1_, 0);
        stranger_ = net().createClient();
        stranger_->connect("127.0.0.1", kTarnGamePort, 0);
        pump(2);
        drainStranger();
    }

    ~Match() {
        stranger_.reset();
        // Clients go first: each game's backend put back the one before it.
        while (!clients_.empty()) {
            clients_.back()->game->makeCurrent();
            clients_.pop_back();
        }
        server_->game->makeCurrent();
    }

    plat::LoopbackNetwork& net() { return server_->backend.net; }
    HeadlessGame& client(int i) { return *clients_.at(static_cast<size_t>(i)); }
    tarngame& serverGame() { return *server_->game; }
    static tarnnetsession& session(HeadlessGame& g) { return g.game->getNetSession(); }
    tarnnetsession& serverSession() { return session(*server_); }

    plat::NetClient* peer(uint8_t which) {
        switch (which % kPeers) {
        case kClientA: return session(client(0)).getClient();
        case kClientB: return session(client(1)).getClient();
        default: return stranger_.get();
        }
    }

    void pump(int rounds) {
        for (int i = 0; i < rounds; ++i) {
            update(*server_);
            for (auto& c : clients_) update(*c);
            drainStranger();
        }
    }
    void tick() {
        advance(50);
        for (HeadlessGame* g : games()) {
            g->game->makeCurrent();
            session(*g).tick();
        }
        pump(1);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            advance(50);
            for (HeadlessGame* g : games()) {
                g->game->makeCurrent();
                g->game->frameStep(0.05);
            }
            drainStranger();
        }
    }
    void advance(uint32_t ms) {
        for (HeadlessGame* g : games()) g->backend.clock.advance(ms / 1000.0);
    }
    std::vector<HeadlessGame*> games() {
        std::vector<HeadlessGame*> all{server_.get()};
        for (auto& c : clients_) all.push_back(c.get());
        return all;
    }

    // The slots every session holds stay well formed. A client's copies of
    // the other slots are the server's word and checked where they are used;
    // the server's own slots hold only mobs of its table.
    void check() {
        for (HeadlessGame* g : games()) {
            tarnnetsession& s = session(*g);
            FUZZ_CHECK(s.getLocalSlot() >= -1 && s.getLocalSlot() < tarnnetsession::kSlots, "local slot %d",
                       s.getLocalSlot());
            for (int i = 0; i < tarnnetsession::kSlots; ++i) {
                const tarnnetplayer p = s.getSlot(i);
                FUZZ_CHECK(fuzz::terminated(p.name), "slot %d's name without terminator", i);
                if (g == server_.get())
                    FUZZ_CHECK(p.mob >= -1 && p.mob < tarngame::kMobs, "server slot %d holds mob %d", i, p.mob);
            }
            FUZZ_CHECK(s.getNumPlayers() >= 0 && s.getNumPlayers() <= tarnnetsession::kSlots, "%d players",
                       s.getNumPlayers());
        }
    }

    int car0() const { return car0_; }

private:
    // A small screen: the text of every frame is drawn from glyph atlases
    // sized by it, made afresh in each game.
    static HeadlessGame::Options small() {
        HeadlessGame::Options o;
        o.width = 320;
        o.height = 200;
        return o;
    }
    static void update(HeadlessGame& g) {
        g.game->makeCurrent();
        session(g).update(0.01);
    }
    // The stranger reads what comes to it and does nothing more.
    void drainStranger() {
        if (!stranger_) return;
        while (plat::Packet* p = stranger_->receive()) stranger_->deallocatePacket(p);
    }

    // Templates of every kind, two cars with guns, a plain mob, a border, an
    // obstacle, the soccer goals and ball.
    void buildWorld(tarngame& s) {
        tarnvisualelement ve = visualElementDefaults();
        ve.texture = 2;
        s.addVisualElement(ve);
        s.addVisualElement(visualElementDefaults());
        const int fx = s.addVisualEffect(1);
        tarneffectstage stage{};
        stage.element = 1;
        stage.count = 3;
        stage.speed = 2.5f;
        s.setVisualEffectEntry(fx, stage);
        s.addCarType(carTypeDefaults());
        tarncartype big = carTypeDefaults();
        big.price = 1200;
        s.addCarType(big);
        s.addRayGunType(rayGunTypeDefaults());
        s.addBulletGunType(bulletGunTypeDefaults());
        s.addRCGunType(rcGunTypeDefaults());
        s.addOilGunType(oilGunTypeDefaults());
        s.addBulletType(bulletTypeDefaults());
        s.addOilType(oilTypeDefaults());
        s.addBorder(100, 0, 1.5f, 0.7f, 0.1f);
        s.addObstacle(-1, 4, 2, 10, 5, 0.5f);
        car0_ = s.addBeing(0, 0, 0, 0, 0);
        car1_ = s.addBeing(1, 20, 0, 0, 0);
        // The plain mob is the ball in soccer.
        s.setBallMob(s.addMob(-1, 2, 2, -10, 4, 1.0f, 0.5f, 100.0f, false));
        s.setWeapon(car0_, 1, 1, true);
        s.setWeapon(car0_, 2, 3, true);
        s.setWeapon(car1_, 1, 0, true);
        s.setStoreRate(0.7f);
        s.setGoal0(-50, 0, 5, 20, 0);
        s.setGoal1(50, 0, 5, 20, 0);
    }

    std::unique_ptr<HeadlessGame> server_;
    std::vector<std::unique_ptr<HeadlessGame>> clients_;
    std::unique_ptr<plat::NetClient> stranger_;
    int car0_ = -1, car1_ = -1;
};

// A call as a peer's interface sends it, past the sessions' senders.
void call(Reader& in, const std::function<bool(const std::string&, const uint8_t*, uint32_t, bool)>& send) {
    const char* name = callName(in.byte());
    const uint8_t flags = in.byte();
    const std::vector<uint8_t> payload = in.bytes(in.u16() % kMaxPayload);
    uint32_t bits = static_cast<uint32_t>(payload.size() * 8);
    bits -= bits ? (flags >> 1) % 8 : 0;
    bool shift = (flags & 1) != 0;
    for (int i = 0; i < tarnrpc::kCount; ++i)
        if (std::strcmp(tarnrpc::table()[i].name, name) == 0) shift = shift != tarnrpc::table()[i].timestamped;
    send(name, payload.data(), bits, shift);
}

// A client's own senders, with arguments from the input.
void clientSends(Reader& in, Match& m) {
    HeadlessGame& g = m.client(in.byte() % 2);
    g.game->makeCurrent();
    tarnnetsession& s = Match::session(g);
    switch (in.byte() % 11) {
    case 0: s.sendChat(in.text().c_str()); break;
    case 1: { const int mount = in.index(); s.requestWeapon(mount, in.index()); break; }
    case 2: s.requestMob(in.index()); break;
    case 3: s.changeTeam(); break;
    case 4: { const int w = in.index(); const float x = in.real(); s.requestTriggerPull(w, x, in.real()); break; }
    case 5: s.requestActivation(); break;
    case 6: s.requestCarshopMob(in.index()); break;
    case 7: { const int slot = in.index(); s.requestShopWeapon(slot, in.index()); break; }
    case 8: s.sendOwnUpdate(in.i32()); break;
    case 9: s.clientRegister(); break;
    default: s.netPrint(in.text().c_str()); break;
    }
}

// The server's own senders, with arguments from the input.
void serverSends(Reader& in, Match& m) {
    m.serverGame().makeCurrent();
    tarnnetsession& s = m.serverSession();
    switch (in.byte() % 16) {
    case 0: s.announce(in.text().c_str()); break;
    case 1: s.playSoundAll(in.index()); break;
    case 2: { const int mob = in.index(), mount = in.index(); s.sendWeaponChange(mob, mount, in.index()); break; }
    case 3: { const float x = in.real(), y = in.real(), f = in.real(); s.sendBlast(x, y, f, in.real()); break; }
    case 4: { const int e = in.index(); const float x = in.real(), y = in.real(); s.sendVE(e, x, y, in.real()); break; }
    case 5: { const int t = in.index(); const float x = in.real(); s.sendOil(t, x, in.real()); break; }
    case 6: s.sendMatchBegin(); break;
    case 7: s.sendMatchEnd(); break;
    case 8: s.sendTemplates(in.index()); break;
    case 9: s.sendWorld(in.index()); break;
    case 10: { const int slot = in.index(); s.setSlotTeam(slot, in.index()); break; }
    case 11: { const int mob = in.index(); s.assignClientMob(mob, in.index()); break; }
    case 12: { const int mob = in.index(); s.freezeMob(mob, in.byte() & 1); break; }
    case 13: {
        const int mob = in.index();
        const float x = in.real(), y = in.real();
        s.sendMobPlace(mob, x, y, in.real());
        break;
    }
    case 14: s.desetClients(); break;
    default: { const int slot = in.index(), weapon = in.index(); const float x = in.real();
               s.sendTriggerPull(slot, weapon, x, in.real()); break; }
    }
}

// A client leaves: it says goodbye, or its connection is cut; or the stranger goes.
void leave(Reader& in, Match& m) {
    const uint8_t which = in.byte() % 5;
    if (which == 4) {
        if (plat::NetClient* c = m.peer(kStranger)) c->disconnect(0);
        return;
    }
    HeadlessGame& g = m.client(which % 2);
    g.game->makeCurrent();
    if (which < 2) Match::session(g).stop();
    else m.net().loseConnection(m.serverSession().getSlot(which % 2 + 1).id());
}

// A call that reaches a game as if another peer had sent it, past what the
// transport knows of who is connected: only the sessions' sender checks stand
// in its way.
void forged(Reader& in, Match& m) {
    const plat::PlayerId server{0x7F000001u, kTarnGamePort};
    const plat::PlayerId ids[] = {server, m.serverSession().getSlot(1).id(), m.serverSession().getSlot(2).id(),
                                  plat::PlayerId{0x0A000001u, 4242}};
    const plat::PlayerId from = ids[in.byte() % 4];
    const plat::PlayerId to = ids[in.byte() % 3];
    call(in, [&m, from, to](const std::string& name, const uint8_t* p, uint32_t bits, bool) {
        return m.net().forgeCall(from, to, name, plat::BitStream(p, bits));
    });
}

void run(const uint8_t* data, size_t size) {
    std::srand(1);
    Reader in(data, size);
    Match m(in.byte());
    m.check();
    for (int steps = 0; in.more() && steps < 64; ++steps) {
        switch (in.byte() % kSteps) {
        case kToServer: {
            plat::NetClient* from = m.peer(in.byte());
            call(in, [from](const std::string& name, const uint8_t* p, uint32_t bits, bool shift) {
                return from && from->rpc(name, p, bits, plat::kHighPriority, plat::kReliable, 0, shift);
            });
            break;
        }
        case kToClients: {
            const uint8_t target = in.byte() % kTargets;
            plat::NetServer* server = m.serverSession().getServer();
            // A client's identifier as the server holds it in the client's slot.
            const plat::PlayerId to = target == kAll ? plat::kUnassignedPlayerId
                                                     : m.serverSession().getSlot(target == kToA ? 1 : 2).id();
            call(in, [server, target, to](const std::string& name, const uint8_t* p, uint32_t bits, bool shift) {
                return server && server->rpc(name, p, bits, plat::kHighPriority, plat::kReliable, 0, to,
                                             target == kAll, shift);
            });
            break;
        }
        case kPump: m.pump(in.byte() % 4 + 1); break;
        case kTick: for (int i = in.byte() % 4; i >= 0; --i) m.tick(); break;
        case kFrames: m.frames(in.byte() % 4 + 1); break;
        case kClientSends: clientSends(in, m); break;
        case kServerSends: serverSends(in, m); break;
        case kLeave: leave(in, m); break;
        case kForged: forged(in, m); break;
        }
        m.check();
    }
    m.pump(3);
    m.frames(2);
    m.check();
}

// --- seeds ---

int rowOf(const std::string& name) {
    for (int i = 0; i < tarnrpc::kCount; ++i)
        if (name == tarnrpc::table()[i].name) return i;
    return tarnrpc::kCount;
}

// A call as a step of an input: the step that sends it, its row, delivery
// flags as the row says, and the payload with its bit length.
void appendCall(std::vector<uint8_t>& out, const plat::LoopbackNetwork::SentCall& c, uint8_t step, uint8_t who) {
    out.push_back(step);
    out.push_back(who);
    out.push_back(static_cast<uint8_t>(rowOf(c.name)));
    out.push_back(static_cast<uint8_t>(((8 - c.bits % 8) % 8) << 1));
    const size_t n = c.payload.size() < kMaxPayload ? c.payload.size() : kMaxPayload - 1;
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.insert(out.end(), c.payload.begin(), c.payload.begin() + static_cast<long>(n));
}

void writeSeed(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(folder + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Plays a join and a little of a match with the sessions' own senders, and
// writes what went over the network as inputs: one per call name, the whole
// join of a client, and the traffic of the match.
void writeSeeds(const std::string& folder) {
    std::set<std::string> written;
    for (int type = 0; type < 3; ++type) {
        Match m(type);
        const auto& log = m.net().sentCalls();
        const plat::PlayerId annId = m.serverSession().getSlot(1).id();
        auto stepOf = [&](const plat::LoopbackNetwork::SentCall& c, uint8_t& who) -> uint8_t {
            if (c.from == annId) { who = kClientA; return kToServer; }
            if (c.from == m.serverSession().getSlot(2).id()) { who = kClientB; return kToServer; }
            who = c.broadcast ? kAll : c.target == annId ? kToA : kToB;
            return kToClients;
        };
        const size_t joined = log.size();
        std::vector<uint8_t> join{static_cast<uint8_t>(type)};
        for (size_t i = 0; i < joined; ++i) {
            uint8_t who;
            const uint8_t step = stepOf(log[i], who);
            if (step == kToClients && who == kToA) appendCall(join, log[i], step, who);
        }
        join.insert(join.end(), {kPump, 2, kFrames, 1});
        writeSeed(folder, std::string("join-") + kGameTypes[type], join);

        // A little of a match: the host's and Ann's senders, ticks and frames.
        tarnnetsession& s = m.serverSession();
        m.serverGame().makeCurrent();
        s.sendMatchBegin();
        s.announce("Ann leads");
        s.playSoundAll(1);
        s.sendBlast(1, 2, 30, 10);
        s.sendVE(0, 3, 4, 0.5f);
        s.sendOil(0, 5, 6);
        s.freezeMob(m.car0(), true);
        s.sendMobPlace(m.car0(), 7, 8, 1.0f);
        s.sendTriggerPull(1, 1, 9, 10);
        s.sendWeaponChange(m.car0(), 2, 0);
        s.setSlotTeam(1, 1);
        HeadlessGame& ann = m.client(0);
        ann.game->makeCurrent();
        tarnnetsession& a = Match::session(ann);
        a.sendChat("hi");
        a.netPrint("hello");
        a.changeTeam();
        a.requestActivation();
        a.requestTriggerPull(1, 3, 4);
        a.requestWeapon(1, 2);
        a.requestCarshopMob(0);
        a.requestShopWeapon(0, 2);
        a.requestMob(1);
        m.pump(2);
        m.serverGame().makeCurrent();
        s.assignClientMob(m.car0(), 2);
        s.refuse(annId, "the server is full");
        for (int i = 0; i < 6; ++i) m.tick();
        m.frames(2);
        m.serverGame().makeCurrent();
        s.sendMatchEnd();
        m.pump(2);

        std::vector<uint8_t> match{static_cast<uint8_t>(type)};
        for (size_t i = 0; i < log.size(); ++i) {
            uint8_t who;
            const uint8_t step = stepOf(log[i], who);
            if (written.insert(log[i].name).second) {
                std::vector<uint8_t> one{static_cast<uint8_t>(type)};
                appendCall(one, log[i], step, who);
                one.insert(one.end(), {kPump, 1, kFrames, 0});
                writeSeed(folder, "call-" + log[i].name, one);
            }
            if (i >= joined && match.size() < 3000) appendCall(match, log[i], step, who);
        }
        match.insert(match.end(), {kTick, 1, kFrames, 2});
        writeSeed(folder, std::string("match-") + kGameTypes[type], match);
    }
    // Calls that no sender made: a payload of one zero integer, from the side
    // that sends them.
    for (int i = 0; i < tarnrpc::kCount; ++i) {
        const tarnrpc::Def& d = tarnrpc::table()[i];
        if (written.count(d.name)) continue;
        plat::LoopbackNetwork::SentCall c;
        c.name = d.name;
        c.payload.assign(4, 0);
        c.bits = 32;
        std::vector<uint8_t> one{0};
        const bool toServer = d.handledBy == tarnrpc::Side::Server;
        appendCall(one, c, toServer ? kToServer : kToClients, toServer ? kClientA : kToA);
        one.insert(one.end(), {kPump, 1});
        writeSeed(folder, std::string("call-") + d.name, one);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* folder = std::getenv("TARN_FUZZ_CALLS_SEEDS")) {
        writeSeeds(folder);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    run(data, size);
    return 0;
}
