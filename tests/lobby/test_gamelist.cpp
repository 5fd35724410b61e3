// The game lists: pongs from loopback servers, the listing server's list,
// rows and sorting, and joining the selected game.
#include "lobby/lobby_fixture.h"

#include <cstring>

#include "net/local_http_server.h"
#include "platform/net/http.h"

namespace {

using GameList = LobbyFixture;
using L = tarnlobby;

// Makes a record without any network. The value initialisation leaves the fields not passed here,
// such as port and version, at 0.
tarngameinfo record(const char* name, const char* address, int ping, int players, int maxPlayers, const char* type) {
    tarngameinfo g{};
    setGameInfoText(g.serverName, name);
    setGameInfoText(g.address, address);
    setGameInfoText(g.gameType, type);
    g.ping = ping;
    g.players = players;
    g.maxPlayers = maxPlayers;
    return g;
}

// There is no Content-Length header, so the body is whatever follows the blank line up to the end
// of the reply.
std::string listReply(const std::string& servers) {
    return "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n<serverlist>" + servers + "</serverlist>";
}

} // namespace

TEST(GameRows, ColumnRule) {
    const struct {
        std::string row, text;
        // At most `count` characters of the text, beginning at `from`, are laid over the row
        // beginning at `column`. Both the text's end and the row's end cut this short: "abcdef" at
        // column 7 of a 10-character row has room for 3 characters.
        size_t column, from, count;
        std::string out;
    } cases[] = {
        {"..........", "abc", 2, 0, std::string::npos, "..abc....."},
        {"..........", "abcdef", 7, 0, std::string::npos, ".......abc"},  // the row keeps its length
        {"..........", "abcdef", 1, 2, 3, ".cde......"},
        {"..........", "abc", 10, 0, std::string::npos, ".........."},  // at the row's end: nothing
        {"..........", "abc", 99, 0, std::string::npos, ".........."},
        {"..........", "abc", 0, 5, std::string::npos, ".........."},   // from past the text
        {"", "abc", 0, 0, std::string::npos, ""},
    };
    for (const auto& c : cases) {
        // writeColumn() edits the row in place and the cases are const, so each case works on a
        // copy.
        std::string row = c.row;
        writeColumn(row, c.text, c.column, c.from, c.count);
        EXPECT_EQ(row, c.out) << c.text << " at " << c.column;
    }
}

TEST(GameRows, ColumnsCutEachOther) {
    // 19-character name: its first 17 show; a 15-character address fills 17..31.
    std::string row = buildGameRow(record("ABCDEFGHIJKLMNOPQRS", "127.100.100.100", 1234567, 12345, 99999,
                                          "BarrelSoccerXYZ"));
    // The columns begin at 0, 17, 35, 41 and 49. The type gets the last 10 characters, which makes
    // the row 59 long whatever the values are.
    ASSERT_EQ(row.size(), kGameRowLength);
    EXPECT_EQ(row.substr(0, 17), "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(row.substr(17, 18), "127.100.100.100   ");
    EXPECT_EQ(row.substr(35, 6), "123456");       // ping: 6 characters before the players
    // "12345/99999" has 11 characters, so the last three digits of the maximum are lost.
    EXPECT_EQ(row.substr(41, 8), "12345/99");     // players: 8 before the type
    EXPECT_EQ(row.substr(49), "BarrelSocc");      // type: to the row's end
    EXPECT_EQ(buildGameRow(record("Box", "127.0.0.2", 40, 5, 16, "Free4All")),
              "Box              127.0.0.2         40    5/16    Free4All  ");
    // Negative numbers from a hostile pong still fit their columns.
    row = buildGameRow(record("", "", -2147483647 - 1, -1, -1, ""));
    EXPECT_EQ(row.size(), kGameRowLength);
    EXPECT_EQ(row.substr(35, 6), "-21474");
}

// compareGameInfo() tells whether the first record belongs strictly before the second. Key 1 is
// the name, 2 the ping with the lowest first, 3 the players with the most first, 4 the type. Equal
// records give false both ways, which a sort needs from its comparison; any other key tried here
// gives false as well, so it changes no order.
TEST(GameRows, CompareByKey) {
    const tarngameinfo a = record("Alpha", "", 40, 5, 16, "BarrelSoccer");
    const tarngameinfo b = record("Beta", "", 120, 2, 8, "Free4All");
    const tarngameinfo t1 = record("x", "", 0, 0, 0, "TeamFight");
    const tarngameinfo t2 = record("y", "", 0, 0, 0, "Tag");
    // The byte 0xE9 is 233 unsigned but -23 signed. By name it therefore sorts after the 'B' (66)
    // of "Beta", while by type it sorts before the 'B' of "BarrelSoccer".
    const tarngameinfo high = record("\xe9t\xe9", "", 0, 0, 0, "\xe9");  // bytes above 127
    const struct {
        const tarngameinfo &x, &y;
        int key;
        bool before;
    } cases[] = {
        {a, b, 1, true}, {b, a, 1, false}, {a, a, 1, false},
        {a, b, 2, true}, {b, a, 2, false},
        {a, b, 3, true}, {b, a, 3, false},  // 5/16 before 2/8
        {a, b, 4, true}, {b, t1, 4, true}, {t1, t2, 4, false}, {t2, t1, 4, false},
        {b, high, 1, true},   // names compare as unsigned bytes
        {high, a, 4, true},   // types by their first character as a signed byte
        {a, b, 0, false}, {b, a, 0, false}, {a, b, 5, false}, {b, a, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compareGameInfo(c.x, c.y, c.key), c.before)
            << c.x.serverName << " / " << c.y.serverName << " key " << c.key;
}

// Follows a local search from the click to the rows: the click sends the ping, the servers answer,
// and the next loop pass reads the pongs and redraws. The three servers are given different orders
// by name, ping, players and type, so a wrong sort key would show.
TEST_F(GameList, LocalSearchShowsEveryAnswerSortedByTheKey) {
    addServer("127.0.0.2", "Slow", "TeamFight", 2, 8, 120);
    addServer("127.0.0.3", "Fast", "Free4All", 5, 16, 40);
    addServer("127.0.0.4", "Middle", "BarrelSoccer", 1, 4, 80);
    start();
    ASSERT_TRUE(click(L::SortPing));
    ASSERT_TRUE(click(L::LocalGames));
    EXPECT_EQ(backend.net.pingsSent(), 1u);  // one broadcast
    // The click only sends the ping; nothing can show before the servers have answered and a pass
    // has read the pongs.
    EXPECT_TRUE(items(L::GameList).empty());
    serversAnswer();
    loop(1);  // each answer shows within one pass
    // The pings are compared as numbers; as text, "120" would come before "40".
    EXPECT_EQ(column(L::GameList, 35, 6), (std::vector<std::string>{"40", "80", "120"}));
    EXPECT_EQ(column(L::GameList, 17, 15), (std::vector<std::string>{"127.0.0.3", "127.0.0.4", "127.0.0.2"}));
    EXPECT_FALSE(session->isChanged());  // the loop redrew and cleared it

    // There is no loop() between the sort clicks and the checks, because a sort click puts the
    // rows in their new order at once.
    ASSERT_TRUE(click(L::SortName));
    EXPECT_EQ(column(L::GameList, 0, 17), (std::vector<std::string>{"Fast", "Middle", "Slow"}));
    ASSERT_TRUE(click(L::SortPlayers));
    // Only the current player count decides, with the fullest game first; the maximum after the
    // slash plays no part.
    EXPECT_EQ(column(L::GameList, 41, 8), (std::vector<std::string>{"5/16", "2/8", "1/4"}));
    ASSERT_TRUE(click(L::SortType));
    EXPECT_EQ(column(L::GameList, 49, 10), (std::vector<std::string>{"BarrelSocc", "Free4All", "TeamFight"}));
    // The record's own values arrive; the lobby's address and ping replace the markers.
    for (const tarngameinfo& g : session->displayList()) {
        EXPECT_EQ(g.port, kTarnGamePort);
        EXPECT_EQ(g.version, kTarnProtocolVersion);
        EXPECT_STRNE(g.address, "hold");
        EXPECT_NE(g.ping, 777);
    }
}

TEST_F(GameList, EqualRecordsKeepTheirOrderNewestFirst) {
    addServer("127.0.0.2", "First", "TeamFight", 1, 16, 10);
    addServer("127.0.0.3", "Second", "Tag", 1, 16, 10);
    start();
    // "TeamFight" and "Tag" both begin with 'T', so this key treats them as equal and the order of
    // arrival decides.
    ASSERT_TRUE(click(L::SortType));
    ASSERT_TRUE(click(L::LocalGames));
    servers[0]->receive();  // "First" answers first ...
    servers[1]->receive();
    loop(1);
    // ... so "Second" is the newer answer and leads among equals.
    EXPECT_EQ(column(L::GameList, 0, 17), (std::vector<std::string>{"Second", "First"}));
    // A server that answers twice is listed twice.
    session->refreshLocalGames();
    session->client()->pingServer("127.0.0.2", kTarnGamePort, 0, true);
    serversAnswer();
    // update() reads the pongs without a loop pass, so the session's list can be checked without
    // the window.
    session->update();
    EXPECT_EQ(session->displayList().size(), 3u);
}

// Each search opens a window of 10000 ms on the network's clock, and pongs are read only while it
// is open. The test clock is advanced in seconds, the deadline is in milliseconds.
TEST_F(GameList, AnswersAfterTheTenSecondWindowWaitForTheNextSearch) {
    addServer("127.0.0.2", "Late", "Free4All", 1, 16, 10);
    start();
    ASSERT_TRUE(click(L::LocalGames));
    const uint32_t opened = backend.net.time();
    EXPECT_EQ(session->deadline(), opened + 10000);
    // 9.98 s is 9980 ms, which leaves about 20 ms before the deadline for the pass that reads the
    // answer.
    backend.clock.advance(9.98);
    serversAnswer();
    loop(1);  // 9.98 s: still inside
    EXPECT_EQ(items(L::GameList).size(), 1u);

    // A new search sets a new deadline, counted from this click, and starts with an empty list.
    ASSERT_TRUE(click(L::LocalGames));
    backend.clock.advance(10.0);
    serversAnswer();
    loop(3);
    EXPECT_TRUE(items(L::GameList).empty());
    EXPECT_FALSE(session->isChanged());
    // "Refresh List" repeats the local search (the mode it was left in).
    ASSERT_TRUE(click(L::RefreshList));
    // One broadcast for each of the three searches; the refresh sends its own instead of only
    // redrawing.
    EXPECT_EQ(backend.net.pingsSent(), 3u);
    serversAnswer();
    loop(1);
    // Only a non-empty list is asked for, since the answer held back from the closed window may
    // show beside the new one.
    EXPECT_FALSE(items(L::GameList).empty());
}

TEST_F(GameList, ShortPongsAreSkipped) {
    addServer("127.0.0.2", "Whole", "Free4All", 1, 16, 10);
    plat::NetServer& partial = addServer("127.0.0.3", "Part", "Free4All", 1, 16, 10);
    plat::NetServer& silent = addServer("127.0.0.4", "None", "Free4All", 1, 16, 10);
    uint8_t bytes[kGameInfoSize];
    writeGameInfo(makeOfflinePingRecord("Part", "Free4All", 1, 16), bytes);
    // This replaces the full record set by addServer(). One byte less than kGameInfoSize is the
    // longest answer that must still be skipped.
    ASSERT_TRUE(partial.setOfflinePingResponse(bytes, kGameInfoSize - 1));
    ASSERT_TRUE(silent.setOfflinePingResponse(nullptr, 0));
    start();
    ASSERT_TRUE(click(L::LocalGames));
    serversAnswer();
    loop(1);
    EXPECT_EQ(column(L::GameList, 0, 17), std::vector<std::string>{"Whole"});
}

TEST_F(GameList, NothingIsReadBeforeTheFirstSearch) {
    addServer("127.0.0.2", "Early", "Free4All", 1, 16, 10);
    start();
    EXPECT_EQ(session->deadline(), 0u);
    // Pinging through the client goes round the session's own search, so no window opens and the
    // deadline stays 0. The pong does arrive, but the session leaves it unread.
    session->client()->pingServer("127.255.255.255", kTarnGamePort, 0, true);
    serversAnswer();
    loop(2);
    EXPECT_TRUE(session->displayList().empty());
}

// The listing only supplies addresses to ping; the rows come from the pongs. The servers therefore
// carry other names, types and player counts than their entries, which shows where a row's text
// came from.
TEST_F(GameList, InternetSearchPingsEveryListedServer) {
    addServer("127.0.0.2", "Own Name A", "TeamFight", 4, 16, 30);
    addServer("127.0.0.3", "Own Name B", "Free4All", 2, 16, 60);
    // The entries cover the odd cases: a port that differs from the game's, an element that is not
    // a "server" and is skipped, a missing port, a player count above 16 bits, and an address
    // where no server runs.
    backend.http.answers.push_back(listReply(
        "<server ip=\"127.0.0.2\" port=\"1234\" servername=\"Listed A\" game=\"Listed\" map=\"M\" numplayers=\"9\" "
        "maxplayers=\"9\"/>"
        "<game ip=\"127.0.0.9\"/>"
        "<server ip=\"127.0.0.3\" servername=\"Listed B\" game=\"Listed\" numplayers=\"70000\"/>"
        "<server ip=\"127.0.0.5\" servername=\"Gone\"/>"));
    start();
    ASSERT_TRUE(click(L::InternetGames));
    ASSERT_EQ(backend.http.requests.size(), 1u);
    EXPECT_EQ(backend.http.requests[0].port, 1);  // the listing host 127.0.0.1:1
    // rfind() with position 0 can match only at the very start, so this checks the beginning of
    // the request without fixing the headers after it.
    EXPECT_EQ(backend.http.requests[0].text.rfind("GET /RUDOVA/request.php?request=servers HTTP/1.0\r\nHost: 127.0.0.1:1\r\n", 0),
              0u);
    // The master list holds the entries in reverse order.
    std::vector<std::string> master;
    for (const tarngameinfo& g : session->masterList()) master.push_back(g.serverName);
    EXPECT_EQ(master, (std::vector<std::string>{"Gone", "Listed B", "Listed A"}));
    EXPECT_EQ(session->masterList().back().port, 1234);
    // The listing carries no ping or version, so its entries hold the markers 777 and 778 in those
    // fields.
    EXPECT_EQ(session->masterList().back().ping, 777);
    EXPECT_EQ(session->masterList().front().version, 778);
    // 70000 - 65536 = 4464. The entry sits second because the list is reversed.
    EXPECT_EQ(std::next(session->masterList().begin())->players, 4464);  // 70000's low 16 bits
    EXPECT_EQ(backend.net.pingsSent(), 3u);  // on the game port: the listed port is not used
    serversAnswer();
    loop(1);
    // Only the servers' own answers show.
    EXPECT_EQ(column(L::GameList, 0, 17), (std::vector<std::string>{"Own Name A", "Own Name B"}));
    // Name, ping and player count all put A before B, so this order does not hang on which of
    // those three keys a new lobby starts with.
    EXPECT_EQ(column(L::GameList, 41, 8), (std::vector<std::string>{"4/16", "2/16"}));
    EXPECT_EQ(lobby->state().listMode, 0);

    // "Refresh List" fetches the list again; a failed request pings nobody.
    backend.http.nextResult = plat::HttpTransport::Result::ConnectFailed;
    ASSERT_TRUE(click(L::RefreshList));
    EXPECT_TRUE(session->masterList().empty());
    // Still the 3 pings of the first search: the failed request emptied the master list, so the
    // old entries are not pinged again.
    EXPECT_EQ(backend.net.pingsSent(), 3u);
    EXPECT_TRUE(items(L::GameList).empty());
    // A body that is no XML gives an empty list too.
    backend.http.answers.push_back("HTTP/1.0 200 OK\r\n\r\nnot xml at all");
    ASSERT_TRUE(click(L::InternetGames));
    EXPECT_TRUE(session->masterList().empty());
}

TEST_F(GameList, AHugeListingIsCutAndTheStatusLineSaysSo) {
    addServer("127.0.0.2", "Real", "Free4All", 1, 16, 10);
    std::string servers;
    // Every entry names the same address. Entries are not merged by address, so the limit is
    // reached and each kept entry costs one ping.
    for (int i = 0; i < 1000; ++i) servers += "<server ip=\"127.0.0.2\" servername=\"S" + std::to_string(i) + "\"/>";
    backend.http.answers.push_back(listReply(servers));
    start();
    ASSERT_TRUE(click(L::InternetGames));
    EXPECT_EQ(session->masterEntries().size(), tarnlobbysession::kMaxListedGames);
    // 1000 entries with 128 kept leave 872 counted as left off.
    EXPECT_EQ(session->listedLeftOff(), 1000 - tarnlobbysession::kMaxListedGames);
    EXPECT_EQ(backend.net.pingsSent(), tarnlobbysession::kMaxListedGames);
    // With the order reversed, the first entry read stands at the back.
    EXPECT_STREQ(session->masterList().back().serverName, "S0");  // the first entries are kept
    EXPECT_EQ(text(L::Status), "Only the first 128 of 1000 listed games are pinged.");

    // A list within the limit, or a local search, says nothing.
    backend.http.answers.push_back(listReply("<server ip=\"127.0.0.2\"/>"));
    // The lobby is still in internet mode, so the refresh fetches the short list, and this clears
    // the earlier message.
    ASSERT_TRUE(click(L::RefreshList));
    EXPECT_EQ(session->listedLeftOff(), 0u);
    EXPECT_EQ(text(L::Status), "");
    backend.http.answers.push_back(listReply(servers));
    ASSERT_TRUE(click(L::InternetGames));
    // The long list has to bring the message back first; otherwise the local search would have
    // nothing to clear.
    ASSERT_NE(text(L::Status), "");
    ASSERT_TRUE(click(L::LocalGames));
    EXPECT_EQ(text(L::Status), "");
}

// The name, type and address each keep 19 characters. The entry stays in the master list even when
// its cut address can no longer be pinged.
TEST_F(GameList, ListedTextsAreCutToTheirFields) {
    const std::string longName(40, 'n');
    backend.http.answers.push_back(
        listReply("<server ip=\"127.0.0.2.extra.text.here\" servername=\"" + longName + "\" game=\"" + longName + "\"/>"));
    start();
    ASSERT_TRUE(click(L::InternetGames));
    ASSERT_EQ(session->masterList().size(), 1u);
    const tarngameinfo& g = session->masterList().front();
    EXPECT_EQ(std::string(g.serverName), std::string(19, 'n'));
    EXPECT_EQ(std::string(g.gameType), std::string(19, 'n'));
    EXPECT_EQ(std::string(g.address), "127.0.0.2.extra.tex");
    EXPECT_EQ(backend.net.pingsSent(), 0u);  // no address to ping
}

TEST_F(GameList, ListingFromAWebServerOnLoopback) {
    LocalHttpServer web(listReply("<server ip=\"127.0.0.2\" servername=\"Web\" port=\"55100\"/>"));
    ASSERT_NE(web.port(), 0u);
    // Replaces the host from SetUp(). This must come before the click, which is when the list is
    // requested.
    setListingHost(web.host());
    plat::PosixHttp http;
    // Swaps the recording transport for the POSIX one, so the request really travels over a socket
    // to the local server and the reply is read back from it.
    plat::backend().http = &http;
    addServer("127.0.0.2", "Answer", "Free4All", 3, 16, 20);
    start();
    ASSERT_TRUE(click(L::InternetGames));
    EXPECT_NE(web.request().find("GET /RUDOVA/request.php?request=servers HTTP/1.0\r\n"), std::string::npos);
    ASSERT_EQ(session->masterList().size(), 1u);
    EXPECT_STREQ(session->masterList().front().serverName, "Web");
    serversAnswer();
    loop(1);
    EXPECT_EQ(column(L::GameList, 0, 17), std::vector<std::string>{"Answer"});
    plat::backend().http = &backend.http;
}

TEST_F(GameList, JoinStartsTheGameAsAClientOfTheSelectedRow) {
    addServer("127.0.0.2", "Near", "Free4All", 1, 16, 10);
    addServer("127.100.100.100", "Far", "TeamFight", 1, 16, 90);
    // Written before start(), so the names are in place for the lobby that later passes them to
    // the game.
    writeFile("netconfig.txt", "PLAYER Big_Al\nSERVER Al's_Land\n");
    start();
    ASSERT_TRUE(click(L::SortPing));
    ASSERT_TRUE(click(L::LocalGames));
    serversAnswer();
    loop(1);
    ASSERT_EQ(items(L::GameList).size(), 2u);

    // No row chosen: only "netconfig.txt" is written.
    ASSERT_TRUE(click(L::Join));
    EXPECT_TRUE(starter.starts.empty());
    // The settings are saved even though nothing is started: the two given lines keep their values
    // and a POST line is added.
    EXPECT_EQ(readFile("netconfig.txt"), "PLAYER Big_Al\nSERVER Al's_Land\nPOST 0\n");

    // The type passed to the game comes from this box and not from the row: "Near" runs Free4All,
    // yet its join is expected to pass "TeamFight".
    ASSERT_TRUE(win->choose(ref(L::GameTypeBox), 1));
    const struct {
        // Sorted by ping, "Near" with 10 ms is row 0 and "Far" with 90 ms is row 1.
        int row;
        const char* address;
    } rows[] = {{0, "127.0.0.2"}, {1, "127.100.100.100"}};
    for (const auto& r : rows) {
        // Cleared for each row, so that the count of 1 below belongs to this join alone.
        starter.starts.clear();
        ASSERT_TRUE(win->choose(ref(L::GameList), r.row));
        ASSERT_TRUE(click(L::Join));
        ASSERT_EQ(starter.starts.size(), 1u);
        EXPECT_EQ(starter.starts[0].program, folder + "/Tarnwicket");
        EXPECT_EQ(starter.starts[0].args,
                  (std::vector<std::string>{"c", r.address, "Big_Al", "Al's_Land", "TeamFight", "0"}));
        EXPECT_EQ(starter.starts[0].workingDir, folder);
    }
    // Without a game type the line has six words (the game then plays alone).
    starter.starts.clear();
    // A new window has no game type chosen, while "netconfig.txt" stays in the folder.
    start();
    ASSERT_TRUE(click(L::LocalGames));
    serversAnswer();
    loop(1);
    ASSERT_TRUE(win->choose(ref(L::GameList), 0));
    ASSERT_TRUE(click(L::Join));
    ASSERT_EQ(starter.starts.size(), 1u);
    // Five arguments and the program name make the six words; the missing type is left out and not
    // passed as an empty argument.
    EXPECT_EQ(starter.starts[0].args.size(), 5u);
}

TEST_F(GameList, ARedrawDropsTheSelection) {
    addServer("127.0.0.2", "One", "Free4All", 1, 16, 10);
    start();
    ASSERT_TRUE(click(L::LocalGames));
    serversAnswer();
    loop(1);
    ASSERT_TRUE(win->choose(ref(L::GameList), 0));
    serversAnswer();  // nothing new: no redraw, the choice stays
    loop(1);
    EXPECT_EQ(win->selection(ref(L::GameList)), 0);
    // This adds a second answer from the same server, which changes the list and so forces the
    // redraw.
    session->client()->pingServer("127.0.0.2", kTarnGamePort, 0, true);
    serversAnswer();
    loop(1);
    EXPECT_EQ(items(L::GameList).size(), 2u);
    // Rows can move when the list is filled again, so a kept index could point at another game.
    // With -1, the join below has no row to start from.
    EXPECT_EQ(win->selection(ref(L::GameList)), -1);
    ASSERT_TRUE(click(L::Join));
    EXPECT_TRUE(starter.starts.empty());
}

TEST_F(GameList, TheGameInfoCallIsReadAndEndsTheConnection) {
    plat::NetServer& server = addServer("127.0.0.2", "Host", "Free4All", 1, 16, 10);
    start();
    // The session registers the handler while it is being set up, before any connection exists.
    ASSERT_TRUE(session->client()->hasRpc("netClientReceiveGameInfo"));
    // The lobby never connects; a test does, to see the handler work.
    ASSERT_TRUE(session->client()->connect("127.0.0.2", kTarnGamePort, 0));
    plat::Packet* p = server.receive();
    ASSERT_NE(p, nullptr);
    // Copied before the packet is given back, since the packet must not be read after
    // deallocatePacket().
    const plat::PlayerId lobbyId = p->playerId;
    server.deallocatePacket(p);
    p = session->client()->receive();
    // The client has to take the acceptance first; only then can the later receive() show that the
    // call itself yields no packet.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->data[0], plat::kPacketConnectionAccepted);
    session->client()->deallocatePacket(p);
    plat::BitStream payload;
    writeGameInfo(payload, makeGameInfoReply("Host", 1, 16, 5));
    ASSERT_TRUE(server.rpc("netClientReceiveGameInfo", payload, plat::kHighPriority, plat::kReliable, 0, lobbyId,
                           false, false));
    EXPECT_EQ(session->client()->receive(), nullptr);  // the call ran and yields no packet
    // The handler closes the connection by itself, and the server learns of it through the
    // disconnection packet below.
    EXPECT_FALSE(session->client()->isConnected());
    p = server.receive();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->data[0], plat::kPacketDisconnection);
    server.deallocatePacket(p);
    // The record that came with the call is not turned into a row.
    EXPECT_TRUE(session->displayList().empty());
}

// winMain() creates the window and runs the loop itself, so start() is not used. The queued steps
// run one after another inside that loop: click, answer, check and close.
TEST_F(GameList, AWholeRunThroughTheLoop) {
    addServer("127.0.0.2", "Looped", "Free4All", 2, 16, 10);
    backend.widgets.queue([this] {
        // The window exists only once winMain() is running, so the first step has to fetch it.
        win = backend.widgets.last();
        win->click(lobby->control(L::LocalGames));
    });
    // A step of its own, so that a loop pass can read the answers before the next step looks at
    // the rows.
    backend.widgets.queue([this] { serversAnswer(); });
    backend.widgets.queue([this] {
        EXPECT_EQ(column(L::GameList, 0, 17), std::vector<std::string>{"Looped"});
        // Closing the window ends the loop, which lets winMain() return; without it the run would
        // not finish.
        win->close();
    });
    session = std::make_unique<tarnlobbysession>();
    lobby = std::make_unique<tarnlobby>(backend.widgets, *session, starter, folder);
    EXPECT_EQ(lobby->winMain(), 0);
    // Searching and closing write no settings; in the join test, the file was written by the click
    // on Join.
    EXPECT_FALSE(exists("netconfig.txt"));
}
