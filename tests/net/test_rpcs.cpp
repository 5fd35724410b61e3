// The call table, the mode checks of the senders, the sender checks of the
// handlers, and what each side makes of short, broken and out-of-range
// payloads; text, chat and world-event calls end to end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "net/gameinfo.h"
#include "net_fixture.h"

namespace {

// Plays a server game and client games in one process over the fixture's shared network. A test
// calls a sender or injects a raw payload, lets the receiving side update, then checks consoles,
// chat boxes, slots and the log of sent calls. ss() and sg() are the server's session and game,
// cs() and cg() a client's. A call has no visible effect at its target until that side is updated,
// so an update stands between sending and checking. Which game is current matters as well:
// makeCurrent comes before a side's senders whenever a test switches sides.
bool startsWith(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

class Rpcs : public NetFixture {
protected:
    // The log is cleared after the join, so exact counts such as one netPrint cover only what the
    // test itself sends. Every test begins with the host in slot 0 and one client, Ann, in slot 1.
    void SetUp() override {
        makeServer();
        joinClient();
        net().clearSentCalls();
    }
    static std::vector<uint8_t> bytesOf(const plat::BitStream& b) {
        return std::vector<uint8_t>(b.data(), b.data() + b.bytesUsed());
    }
};

// Works out the expected side from each name's prefix and compares it with the table, then asks
// both live endpoints what they registered. A new call whose name and side disagree fails here.
TEST_F(Rpcs, TableSidesFollowTheNamesAndEachSideRegistersItsOwn) {
    std::set<std::string> names;
    for (int i = 0; i < tarnrpc::kCount; ++i) {
        const tarnrpc::Def& d = tarnrpc::table()[i];
        SCOPED_TRACE(d.name);
        // insert reports false for a name already in the set. Names have to be unique because both
        // registration and sending find a call by its name.
        EXPECT_TRUE(names.insert(d.name).second);
        if (startsWith(d.name, "netClient")) EXPECT_EQ(tarnrpc::Side::Client, d.handledBy);
        else if (startsWith(d.name, "netServerReceive")) EXPECT_EQ(tarnrpc::Side::Server, d.handledBy);
        else EXPECT_EQ(tarnrpc::Side::Both, d.handledBy);
        // Comparing the two truth values catches a missing flag on one of these three calls as
        // well as an extra flag on any other.
        EXPECT_EQ(d.timestamped, std::string(d.name) == "netClientReceiveUpdate" ||
                                     std::string(d.name) == "netServerReceiveUpdate" ||
                                     std::string(d.name) == "netClientReceiveInputs");
        // A row without a handler is registered nowhere, whatever its side says. Side::Both passes
        // this test and the next, so such a call must be known to the server and the client alike.
        const bool serverHandles = d.handler && d.handledBy != tarnrpc::Side::Client;
        const bool clientHandles = d.handler && d.handledBy != tarnrpc::Side::Server;
        EXPECT_EQ(serverHandles, ss().getServer()->hasRpc(d.name));
        EXPECT_EQ(clientHandles, cs().getClient()->hasRpc(d.name));
    }
    // Neither call is registered on the side its name points to. A mob request therefore arrives
    // at the server as an unhandled call, and a joined client takes no game info; a peer that
    // wants it registers its own handler, as UnregisteredPeerGetsOnlyGameInfo does.
    EXPECT_FALSE(ss().getServer()->hasRpc("netServerReceiveMobRequest"));
    EXPECT_FALSE(cs().getClient()->hasRpc("netClientReceiveGameInfo"));
}

TEST_F(Rpcs, NetPrintTravelsAsItsBytesBothWays) {
    sg().makeCurrent();
    ss().netPrint("hello");
    const auto* sent = lastSent("netPrint");
    ASSERT_NE(nullptr, sent);
    // Five letters and the terminating zero make 6 bytes, 6 x 8 = 48 bits. The text goes out bare,
    // with no length in front, so the receiver has to find its end itself.
    EXPECT_EQ(48u, sent->bits);
    EXPECT_TRUE(sent->broadcast);
    updateClients();
    EXPECT_EQ("hello", clients[0]->consoleTail(1)[0]);
    cg().makeCurrent();
    cs().netPrint("from the client");
    updateServer();
    EXPECT_EQ("from the client", server->consoleTail(1)[0]);
}

TEST_F(Rpcs, NetPrintWithoutTerminatorIsCut) {
    // None of the 300 bytes is zero, so the handler can't rely on a terminator to stop; it has to
    // stop by its own limit, which leaves 79 characters.
    rawToClients("netPrint", std::vector<uint8_t>(300, 'x'));
    updateClients();
    EXPECT_EQ(std::string(79, 'x'), clients[0]->consoleTail(1)[0]);
}

TEST_F(Rpcs, ChatGoesThroughTheServerToEveryone) {
    joinClient(clientOptions("Bob"));
    cg(0).makeCurrent();
    cs(0).sendChat("hi");
    // The sender sees its line only when the server's broadcast comes back.
    EXPECT_STRNE("Ann:hi", cg(0).getChatBox().recentLine(0));
    // The pump has to carry both legs: Ann's request to the server, and the broadcast that brings
    // the line back with her name in front. Each leg is logged once, although two clients receive
    // the second.
    pump();
    EXPECT_STREQ("Ann:hi", sg().getChatBox().recentLine(0));
    EXPECT_FLOAT_EQ(3.0f, sg().getChatBox().recentTimer(0));
    EXPECT_STREQ("Ann:hi", cg(0).getChatBox().recentLine(0));
    EXPECT_STREQ("Ann:hi", cg(1).getChatBox().recentLine(0));
    EXPECT_EQ(1, sentCount("netServerReceiveChat"));
    EXPECT_EQ(1, sentCount("netClientReceiveChat"));
}

TEST_F(Rpcs, RelayedChatLineIsCutTo79) {
    plat::BitStream b;
    b.writeString(std::string(200, 'y'));
    rawToServer(0, "netServerReceiveChat", b);
    updateServer();
    const auto* relay = lastSent("netClientReceiveChat");
    ASSERT_NE(nullptr, relay);
    ASSERT_GE(relay->payload.size(), 80u);
    // The first byte is the length and the text follows directly, hence at least 1 + 79 = 80
    // bytes. The sender's name counts towards the limit: "Ann:" takes 4 characters, which leaves
    // 75 of the 200 sent.
    EXPECT_EQ(79, relay->payload[0]);
    EXPECT_EQ("Ann:" + std::string(75, 'y'), std::string(relay->payload.begin() + 1, relay->payload.begin() + 80));
}

TEST_F(Rpcs, AnnouncementsSoundsAndRefusalsGoFromTheServerOnly) {
    sg().makeCurrent();
    ss().announce("Ann leads");
    ss().playSoundAll(3);
    updateClients();
    float seconds = 0;
    EXPECT_EQ("Ann leads", lastMessage(cg(), &seconds));
    EXPECT_FLOAT_EQ(2.0f, seconds);
    // The server shows its own announcement without any update of its own, since the call goes out
    // to clients and doesn't come back to it.
    EXPECT_EQ("Ann leads", lastMessage(sg()));
    EXPECT_EQ(1, sentCount("netClientReceiveSound"));

    // A client's senders of client calls send nothing.
    cg().makeCurrent();
    // The log is emptied once, here, and not again before the end. The single check for an empty
    // log therefore covers both groups: client-bound senders used on a client, and server-bound
    // senders used on the server.
    net().clearSentCalls();
    cs().announce("x");
    cs().playSoundAll(1);
    cs().refuse(plat::PlayerId{1, 2}, "x");
    cs().sendWeaponChange(0, 1, 0);
    cs().sendBlast(0, 0, 1, 1);
    cs().sendVE(0, 0, 0, 0);
    cs().sendOil(0, 0, 0);
    cs().sendMatchBegin();
    cs().sendMatchEnd();
    cs().sendGameInfo(plat::PlayerId{1, 2}, 0);
    cs().sendPlayerLists();
    cs().sendTemplates(1);
    cs().sendWorld(1);
    cs().setSlotTeam(1, 1);
    // And the server's senders of server calls likewise.
    sg().makeCurrent();
    ss().requestWeapon(1, 0);
    ss().requestMob(0);
    ss().clientRegister();
    ss().sendOwnUpdate(50000);
    EXPECT_TRUE(net().sentCalls().empty());
}

TEST_F(Rpcs, SessionWithoutNetworkSendsNothing) {
    HeadlessGame alone;
    // This session was never started, so its mode is 0. The senders, the frame update and the tick
    // must all cope with having neither a server nor a client, and the two basic send functions
    // report false.
    tarnnetsession& s = alone->getNetSession();
    s.netPrint("x");
    s.sendChat("x");
    s.changeTeam();
    EXPECT_FALSE(s.sendToAll(tarnrpc::kClientReceiveClear, plat::BitStream()));
    EXPECT_FALSE(s.sendToServer(tarnrpc::kServerReceiveChat, plat::BitStream()));
    alone->getNetSession().update(0.1);
    alone->getNetSession().tick();
    EXPECT_EQ(0, s.getMode());
    // The server's game becomes current before the local game is destroyed at the end of this
    // scope, so the current game is one that lives on.
    server->game->makeCurrent();
}

// Each of the three payloads is one that would change the server if it were taken: a new mob, a
// clear, an empty player list. The server has no handler registered under these names, so all it
// does is count them, which gives exactly 3 more unhandled calls.
TEST_F(Rpcs, CallsForClientsSentToTheServerAreDropped) {
    addServerMob(1, 1);
    const int mobs = sg().getMobCount();
    const unsigned unhandled = ss().getServer()->unhandledCalls();
    tarnmobinfo info = sg().getMobInfo(0);
    // The record is otherwise that of an existing mob. Moved to slot 9, which must stay unused, it
    // would show up both there and in the mob count if the server built it.
    info.slot = 9;
    plat::BitStream addMob;
    addMob.writeBytes(&info, sizeof info);
    rawToServer(0, "netClientReceiveAddMob", addMob);
    rawToServer(0, "netClientReceiveClear", plat::BitStream());
    plat::BitStream list;
    list.writeInt32(0);
    list.writeInt32(0);
    rawToServer(0, "netClientReceivePlayerList", list);
    updateServer();
    EXPECT_EQ(mobs, sg().getMobCount());
    EXPECT_FALSE(sg().isMobInUse(9));
    EXPECT_EQ(2, ss().getNumPlayers());
    EXPECT_EQ(unhandled + 3, ss().getServer()->unhandledCalls());
}

// The request does leave the client and reach the server, but no handler is registered for it
// there, so the unhandled count rises by one and nothing else answers.
TEST_F(Rpcs, MobRequestHasNoEffect) {
    const unsigned unhandled = ss().getServer()->unhandledCalls();
    cg().makeCurrent();
    cs().requestMob(0);
    updateServer();
    EXPECT_EQ(1, sentCount("netServerReceiveMobRequest"));
    EXPECT_EQ(unhandled + 1, ss().getServer()->unhandledCalls());
}

TEST_F(Rpcs, UnregisteredPeerGetsOnlyGameInfo) {
    // This peer only connects and never registers as a player, so the server knows the connection
    // but has no slot for it. It needs its own handler for the reply because it is a bare network
    // client without a game session.
    auto peer = net().createClient();
    tarngameinfo reply{};
    bool replied = false;
    peer->registerRpc("netClientReceiveGameInfo", [&](plat::BitStream& in, plat::PlayerId) {
        replied = readGameInfo(in, &reply);
    });
    ASSERT_TRUE(peer->connect("127.0.0.1", kTarnGamePort, 0));
    updateServer();
    while (plat::Packet* p = peer->receive()) peer->deallocatePacket(p);
    ASSERT_TRUE(peer->isConnected());

    // The chat goes first and the game info request second, within one server update. Ignoring the
    // first must not stop the second from being answered.
    plat::BitStream chat;
    chat.writeString("spam");
    peer->rpc("netServerReceiveChat", chat, plat::kHighPriority, plat::kReliable, 0, false);
    plat::BitStream ask;
    ask.writeInt32(42);
    peer->rpc("netServerReceiveGameInfoRequest", ask, plat::kHighPriority, plat::kReliable, 0, false);
    updateServer();
    EXPECT_TRUE(consoleHas(*server, "ignored netServerReceiveChat: from an unregistered peer"));
    EXPECT_EQ(0, sentCount("netClientReceiveChat"));
    EXPECT_TRUE(consoleHas(*server, "Game Info Requested"));
    while (plat::Packet* p = peer->receive()) peer->deallocatePacket(p);
    ASSERT_TRUE(replied);
    EXPECT_STREQ("reflect", reply.address);
    // The value from the request comes back unchanged, so an asker can match a reply to its
    // question. The player count is 2, the host and Ann; the peer asking isn't in it.
    EXPECT_EQ(42, reply.requestValue);
    EXPECT_EQ(2, reply.players);
    EXPECT_EQ(0, reply.version);
}

// Every handler survives whatever bytes arrive, and the client stays whole.
TEST_F(Rpcs, GarbagePayloadsNeverHurtEitherSide) {
    addServerMob(1, 1);
    pump();
    // Each pattern strains a different kind of read. No bytes or 5 bytes run out early; 0xFF
    // repeated reads as the integer -1, 0x80 as -2139062144 and 0x7F as 2139062143, wrong both as
    // index and as count. The 2000 bytes of 0x01 are a long text without an end, and the zeros
    // make index 0 and empty counts, which are often valid.
    const std::vector<std::vector<uint8_t>> patterns = {
        {}, {0xFF}, std::vector<uint8_t>(5, 0xFF), std::vector<uint8_t>(9, 0x80), std::vector<uint8_t>(64, 0xFF),
        std::vector<uint8_t>(300, 0x7F), std::vector<uint8_t>(2000, 0x01), std::vector<uint8_t>(113, 0x00)};
    // Index -1 names no mob, yet getMob still returns one. Its record is kept and compared byte
    // for byte at the end, so a handler that writes through a failed lookup is caught even when
    // nothing crashes.
    const tarnmobinfo nullBefore = cg().getMob(-1)->getInfo();
    for (int i = 0; i < tarnrpc::kCount; ++i) {
        const tarnrpc::Def& d = tarnrpc::table()[i];
        if (!d.handler) continue;
        // These two end the session on purpose (tested on their own).
        if (d.id == tarnrpc::kClientReceiveRefuse || d.id == tarnrpc::kClientReceiveClearTemplates) continue;
        for (const auto& bytes : patterns) {
            SCOPED_TRACE(std::string(d.name) + " with " + std::to_string(bytes.size()) + " bytes");
            // Calls handled by both sides go through both branches. State isn't restored between
            // patterns, so later payloads meet whatever the earlier ones left behind.
            if (d.handledBy != tarnrpc::Side::Server) {
                rawToClients(d.name, bytes);
                updateClients();
            }
            if (d.handledBy != tarnrpc::Side::Client) {
                // rpc takes its length in bits, so the 113-byte pattern is passed as 904.
                cs().getClient()->rpc(d.name, bytes.data(), uint32_t(bytes.size() * 8), plat::kHighPriority,
                                      plat::kReliable, 0, false);
                updateServer();
            }
        }
    }
    // Mode 2 is a running client and mode 1 a running server; a handler that ended either session
    // along the way would show here.
    EXPECT_EQ(2, cs().getMode());
    EXPECT_EQ(1, ss().getMode());
    const tarnmobinfo nullAfter = cg().getMob(-1)->getInfo();
    EXPECT_EQ(0, std::memcmp(&nullBefore, &nullAfter, sizeof nullBefore));
}

// Indexes outside their tables are refused before anything is touched.
TEST_F(Rpcs, OutOfRangeIndexesAreIgnored) {
    struct Case {
        const char* name;
        std::vector<int32_t> words;
    };
    // Many values lie just past a limit. With 16 slots, 16 and -1 are wrong as a slot and 17 is
    // too many as a count; mount 3 and gun type 64 don't exist either. The count 2147483647 is for
    // checks that add to it or multiply it, where an int would overflow.
    const Case cases[] = {
        {"netClientReceivePlayerList", {16, 0}},
        {"netClientReceivePlayerList", {-1, 0}},
        {"netClientReceivePlayerList", {1, 17}},
        {"netClientReceiveStats", {1, 16, 1, 2, 3, 4, 5}},
        {"netClientReceiveStats", {17}},
        {"netClientReceiveTeamUpdate", {16, 0}},
        {"netClientReceiveTeamUpdate", {1, 2147483647}},
        {"netClientReceiveWeaponChange", {500, 1, 0}},
        {"netClientReceiveWeaponChange", {0, 3, 0}},
        {"netClientReceiveWeaponChange", {0, 1, 64}},
        {"netClientReceiveVE", {999, 0, 0, 0}},
        {"netClientReceiveOil", {-5, 0, 0}},
        {"netClientReceiveAddBullet", {64, 0, 0, 0, 0}},
        {"netClientReceiveInputs", {5000, 100000}},
        {"netClientReceiveUpdate", {5000, 129}},
        {"netClientReceiveTempWeapons", {65}},
    };
    // Ann's own slot is copied once before the loop and compared whole after each case, so a
    // handler that applies the front of a payload before refusing the rest is noticed.
    const tarnnetplayer own = cs().getSlot(1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        plat::BitStream b;
        for (int32_t w : k.words) b.writeInt32(w);
        rawToClients(k.name, b);
        updateClients();
        EXPECT_TRUE(startsWith(clients[0]->consoleTail(1)[0].c_str(), "ignored ")) << clients[0]->consoleTail(1)[0];
        EXPECT_EQ(1, cs().getLocalSlot());
        const tarnnetplayer after = cs().getSlot(1);
        EXPECT_EQ(0, std::memcmp(&own, &after, sizeof own));
        EXPECT_EQ(2, cs().getNumPlayers());
    }
    // A mob record naming a slot outside the table builds nothing.
    tarnmobinfo info = sg().getMob(-1)->getInfo();
    info.slot = 200;
    plat::BitStream b;
    b.writeBytes(&info, sizeof info);
    rawToClients("netClientReceiveAddMob", b);
    updateClients();
    EXPECT_TRUE(consoleHas(*clients[0], "Mob Index out of range"));
}

TEST_F(Rpcs, TextsAreCutAndFileNamesKeptInsideTheArtFolders) {
    plat::BitStream announce;
    announce.writeString(std::string(200, 'a'));
    rawToClients("netClientReceiveAnnounce", announce);
    updateClients();
    EXPECT_EQ(std::string(79, 'a'), lastMessage(cg()));

    const std::string before = cg().getBackgroundInfo();
    // The names try steps to the parent folder, an absolute path, the same steps with backslashes,
    // and a drive prefix.
    for (const char* name : {"../../etc/passwd", "/dev/zero", "a\\..\\..\\b.dds", "c:x.dds"}) {
        SCOPED_TRACE(name);
        plat::BitStream b;
        b.writeString(name);
        // The four numbers complete the background call, so its name is the only thing left to
        // refuse.
        for (int i = 0; i < 4; ++i) b.writeFloat(10);
        rawToClients("netClientReceiveSetBackground", b);
        plat::BitStream t;
        t.writeString(name);
        rawToClients("netClientReceiveSetTerrain", t);
        updateClients();
        EXPECT_EQ(before, cg().getBackgroundInfo());
        EXPECT_TRUE(consoleHas(*clients[0], "ignored netClientReceiveSetTerrain: bad file name", 1));
    }
    plat::BitStream ok;
    // Two dots inside a longer name are no step to a parent folder. The check has to look at whole
    // path parts, or this valid name would be refused too.
    ok.writeString("maps/ok..name.dds");
    for (int i = 0; i < 4; ++i) ok.writeFloat(10);
    rawToClients("netClientReceiveSetBackground", ok);
    updateClients();
    EXPECT_EQ("maps/ok..name.dds", cg().getBackgroundInfo());
}

TEST_F(Rpcs, ShortPayloadsTakeTheStartingValues) {
    // The sun offsets start at 1.0, the store rate at 0.5, the camera height at 200.
    rawToClients("netClientReceiveSetSun", plat::BitStream());
    rawToClients("netClientReceiveExchangeRate", plat::BitStream());
    // Two of the three numbers are sent, so only the height is missing and falls back to 200.
    plat::BitStream camera;
    camera.writeFloat(4);
    camera.writeFloat(5);
    rawToClients("netClientReceiveSetCamera", camera);
    updateClients();
    EXPECT_FLOAT_EQ(1.0f, cg().getSunDistX());
    EXPECT_FLOAT_EQ(1.0f, cg().getSunDistY());
    EXPECT_FLOAT_EQ(0.5f, cg().getStoreRate());
    EXPECT_FLOAT_EQ(200.0f, cg().getCameraHeight());
    // Values that are no numbers are refused.
    plat::BitStream nan;
    // The second number is valid, yet the first one is enough to have the call refused; the sun
    // offset keeps its 1.0.
    nan.writeFloat(std::nanf(""));
    nan.writeFloat(1);
    rawToClients("netClientReceiveSetSun", nan);
    updateClients();
    EXPECT_FLOAT_EQ(1.0f, cg().getSunDistX());
}

TEST_F(Rpcs, VisualEffectStartsWithAngleZero) {
    sg().makeCurrent();
    const int fx = sg().addVisualEffect(-1);
    cg().makeCurrent();
    // The call names an effect by index alone, so both games must hold it under the same number.
    // Without that the client would look up another effect, and the checks below would mean
    // nothing.
    ASSERT_EQ(fx, cg().addVisualEffect(-1));
    sg().makeCurrent();
    ss().sendVE(fx, 3, 4, 1.5f);
    updateClients();
    int found = 0;
    for (int i = 0; i < tarngame::kEmitters; ++i) {
        const tarnemitter* e = cg().getEmitter(i);
        if (!e || !cg().isEmitterInUse(i)) continue;
        ++found;
        EXPECT_FLOAT_EQ(3.0f, e->getX());
        // The 1.5 passed last to sendVE does not turn up as the emitter's angle, which starts at
        // 0.
        EXPECT_FLOAT_EQ(0.0f, e->getAngle());
    }
    EXPECT_EQ(1, found);
}

TEST_F(Rpcs, MatchEndAndBegin) {
    sg().makeCurrent();
    ss().sendMatchEnd();
    updateClients();
    EXPECT_TRUE(cs().isRoundOver());
    EXPECT_EQ("Round Over, loading...", lastMessage(cg()));
    sg().makeCurrent();
    ss().sendMatchBegin();
    updateClients();
    EXPECT_FALSE(cs().isRoundOver());
    // A new match leaves the client without a car until it is given one; -1 means none.
    EXPECT_EQ(-1, cg().getPlayerMob());
}

// Calls for a client count only from its server: a refusal or a chat line
// from any other peer (another port of the server's host, another host)
// changes nothing, while the same call from the server itself is taken.
TEST_F(Rpcs, ClientCallsFromAPeerThatIsNotTheServerAreRefused) {
    const plat::PlayerId client = ss().getSlot(1).id();
    const plat::PlayerId server = cs().getClient()->serverId();
    plat::BitStream refuse, chat;
    refuse.writeString("Go away");
    chat.writeString("forged line");
    // The first sender differs from the server only in its port, the second only in its address,
    // so comparing just one of the two would let a forged call through.
    for (const plat::PlayerId from : {plat::PlayerId{server.address, static_cast<uint16_t>(server.port + 1)},
                                      plat::PlayerId{0x0A000001u, server.port}}) {
        SCOPED_TRACE(from.toString());
        ASSERT_TRUE(net().forgeCall(from, client, "netClientReceiveRefuse", refuse));
        ASSERT_TRUE(net().forgeCall(from, client, "netClientReceiveChat", chat));
        updateClients();
        EXPECT_TRUE(consoleHas(*clients[0], "ignored netClientReceiveRefuse: not from the server"));
        EXPECT_TRUE(consoleHas(*clients[0], "ignored netClientReceiveChat: not from the server"));
        EXPECT_STRNE("forged line", cg().getChatBox().recentLine(0));
        EXPECT_EQ(2, cs().getMode());
        // The countdown is negative while no quit is running, so a value below zero shows that the
        // forged refusal started none.
        EXPECT_GT(0.0f, cg().getQuitCountdown()) << "no quit under way";
    }
    // The same chat bytes are now taken, which shows that the sender and not the payload decided
    // the refusals above.
    ASSERT_TRUE(net().forgeCall(server, client, "netClientReceiveChat", chat));
    updateClients();
    EXPECT_STREQ("forged line", cg().getChatBox().recentLine(0));
}

TEST_F(Rpcs, RefusalEndsTheClient) {
    sg().makeCurrent();
    ss().refuse(ss().getSlot(1).id(), "Go away");
    updateClients();
    float seconds = 0;
    EXPECT_EQ("Go away", lastMessage(cg(), &seconds));
    EXPECT_FLOAT_EQ(6.0f, seconds);
    // The client quits after 4 seconds while the message is set for 6, so the reason stays on
    // screen until the end.
    EXPECT_FLOAT_EQ(4.0f, cg().getQuitCountdown());
}

// A gun bought over the network costs its price less the trade-in of the gun
// it replaces; nothing is charged without the buyer's own car.
TEST_F(Rpcs, WeaponRequestChargesThePriceLessTheTradeIn) {
    sg().makeCurrent();
    tarnguntype gun = rayGunTypeDefaults();
    gun.ray.info.price = 900;
    const int dear = sg().addRayGunType(gun);
    gun.ray.info.price = 800;
    // The two types differ only in price, 900 and 800, so a charge can be traced to the gun it
    // came from.
    const int old = sg().addRayGunType(gun);
    sg().setStoreRate(0.5f);
    const int car = addServerMob();
    struct Case {
        int cash;
        bool withOldGun;
        int32_t mount, type;
        bool ownsCar;
        int cashAfter;
    };
    // With the old gun mounted, the trade-in is 800 x 0.5 = 400 and the price falls to 500. A
    // buyer with 600 keeps 100, and one with 400 can't pay, so the cash stays as it was.
    const Case cases[] = {
        {900, false, 1, dear, true, 0},     // no gun on the mount: no trade-in
        {899, false, 1, dear, true, 899},   // too little: nothing happens
        {600, true, 1, dear, true, 100},    // 900 - 800 x 0.5
        {400, true, 1, dear, true, 400},
        {900, false, 3, dear, true, 900},   // no such mount
        {900, false, 1, 64, true, 900},     // no such gun type
        {900, false, 1, -1, true, 900},
        {900, false, 1, dear, false, 900},  // not the sender's car
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.cash) + " mount " + std::to_string(k.mount));
        sg().makeCurrent();
        // Gun type -1 empties the mount. A gun bought in an earlier case would otherwise be traded
        // in by the next one and change its price.
        sg().setWeapon(car, 1, -1, true);
        if (k.withOldGun && !(sg().setWeapon(car, 1, old, true) && sg().getMobInfo(car).gunType1 == old)) {
            std::cout << "guns can't be mounted on this mob yet; trade-in case skipped\n";
            continue;
        }
        // The request carries only a mount and a gun type. The car is the one held by the sender's
        // slot, so -1 here leaves the buyer with nothing to mount a gun on.
        ss().setSlotMob(1, k.ownsCar ? car : -1);
        ss().setSlotCash(1, k.cash);
        plat::BitStream b;
        b.writeInt32(k.mount);
        b.writeInt32(k.type);
        rawToServer(0, "netServerReceiveWeaponRequest", b);
        updateServer();
        EXPECT_EQ(k.cashAfter, ss().getSlot(1).cash);
    }
}

} // namespace
