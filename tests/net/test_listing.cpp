// The listing-server client: the escaping that keeps names from changing a
// request, the exact request and heartbeat texts, the XML list with every
// field from the reply checked, and replies that break off. Exchanges run
// against a web server inside the test on 127.0.0.1 or the recording transport.
#include "net/listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "local_http_server.h"
#include "net/netsettings.h"
#include "platform/backend.h"
#include "platform/net/http.h"

namespace {

// Installs a transport for one test and puts the old one back.
class WithTransport : public ::testing::Test {
protected:
    void SetUp() override {
        // The old pointer has to be read before the next line overwrites it, since TearDown has
        // nothing else to restore from.
        saved_ = plat::backend().http;
        plat::backend().http = &posix;
    }
    // Runs even when an ASSERT ends the test body early. Both transports die with the fixture, so
    // the backend must not go on pointing at them.
    void TearDown() override { plat::backend().http = saved_; }
    // Leaves saved_ alone, so TearDown still brings back the transport from before the test and
    // not posix.
    void useHeadless() { plat::backend().http = &headless; }

    // Googletest builds a new fixture object for each test, so a lowered answer limit or an added
    // host name here does not carry over into the next test.
    plat::PosixHttp posix;
    plat::HeadlessHttp headless;

private:
    plat::HttpTransport* saved_ = nullptr;
};

// The blank line ends the headers. No Content-Length is sent, so under HTTP/1.0 the body runs
// until the connection closes.
std::string okReply(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" + body;
}

} // namespace

TEST(ListingEscape, EveryByteBecomesTwoLowercaseHexDigits) {
    struct Case {
        std::string in, out;
    };
    // The escape spares no byte, not even letters. The byte e9 is negative where char is signed
    // and must still give two digits, and a line break has to come out as %0d%0a so that it can't
    // end the request line. The last input needs its explicit length of 3, because a plain literal
    // would stop at the zero byte.
    const Case cases[] = {
        {"My Game", "%4d%79%20%47%61%6d%65"},
        {"MAP", "%4d%41%50"},
        {"", ""},
        {"A\n\xe9", "%41%0a%e9"},
        {"x&servername=evil\r\nHost: y", "%78%26%73%65%72%76%65%72%6e%61%6d%65%3d%65%76%69%6c%0d%0a%48%6f%73%74%3a%20%79"},
        {std::string("a\0b", 3), "%61%00%62"},
    };
    for (const Case& c : cases) EXPECT_EQ(tarnmasterserverclient::urlEscape(c.in), c.out) << c.in;
}

TEST(ListingRequest, HeartbeatAndListQueriesHaveTheirExactText) {
    // The name comes before game and map in the call but last in the query: "closing" is the
    // servername and both "none" arguments fill game and map.
    EXPECT_EQ(tarnmasterserverclient::heartbeatQuery(55100, 0, 0, "closing", "none", "none"),
              "request=heartbeat&port=55100&numplayers=0&maxplayers=0&game=%6e%6f%6e%65&map=%6e%6f%6e%65"
              "&servername=%63%6c%6f%73%69%6e%67");
    // An empty name keeps its key, so the query still ends in "servername=" with nothing behind
    // it.
    EXPECT_EQ(tarnmasterserverclient::heartbeatQuery(55100, 1, 16, "", "Free4All", "MAP"),
              "request=heartbeat&port=55100&numplayers=1&maxplayers=16&game=%46%72%65%65%34%41%6c%6c&map=%4d%41%50"
              "&servername=");

    tarnmasterserverclient c(tarnmasterserverclient::kLobby);
    // setServer takes the port from the text after the colon. The Host line repeats it here, while
    // the plain name further down gives port 80 and a Host line without a port.
    c.setServer("listing.example:8080", kTarnListingPath);
    EXPECT_EQ(c.port(), 8080);
    EXPECT_EQ(c.formatRequest("request=servers"),
              "GET /RUDOVA/request.php?request=servers HTTP/1.0\r\nHost: listing.example:8080\r\n"
              "Accept: text/html, image/jpeg, image/gif, */*\r\n\r\n");
    c.setServer("listing.example", kTarnListingPath);
    EXPECT_EQ(c.port(), 80);
    EXPECT_NE(c.formatRequest("request=servers").find("Host: listing.example\r\n"), std::string::npos);
}

TEST(ListingRequest, RequestsThatWouldBreakTheirLinesOrLimitAreNotMade) {
    tarnmasterserverclient c(tarnmasterserverclient::kLobby);
    c.setServer("listing.example", kTarnListingPath);
    // With this host and path the fixed text takes 107 bytes: 35 for the request line around the
    // query, 23 for Host and 49 for Accept with the closing blank line. 990 + 107 = 1097 is over
    // the limit, 900 + 107 = 1007 is under it. A request that is too long comes back empty and is
    // not cut, as a cut one would lose its final blank line.
    EXPECT_EQ(c.formatRequest(std::string(990, 'q')), "") << "a request stays below 1024 bytes";
    EXPECT_NE(c.formatRequest(std::string(900, 'q')), "");
    // A raw space would end the request target early, and the server would read the rest as the
    // protocol version.
    EXPECT_EQ(c.formatRequest("a b"), "");
    // setServer takes the text as it is; formatRequest is where it gets refused. The line break
    // would otherwise put a second header into the request.
    c.setServer("evil\r\nX-Injected: 1", kTarnListingPath);
    EXPECT_EQ(c.formatRequest("request=servers"), "");
    // The host is a good one again, so the path alone can be what empties the result.
    c.setServer("listing.example", "/path with space");
    EXPECT_EQ(c.formatRequest("request=servers"), "");
}

TEST_F(WithTransport, TheGameSendsItsHeartbeatToTheResolvedHost) {
    LocalHttpServer server("");
    tarnmasterserverclient game;  // the game's kind: resolves once, reads no reply
    game.setServer(server.host(), kTarnListingPath);
    // Fatal on purpose: without an address postHeartbeat sends nothing, and the comparison below
    // would have no request to look at.
    ASSERT_TRUE(game.hasAddress());
    game.postHeartbeat(55100, 1, 16, "My Game", "Free4All", "MAP");
    EXPECT_EQ(server.request(),
              "GET /RUDOVA/request.php?request=heartbeat&port=55100&numplayers=1&maxplayers=16"
              "&game=%46%72%65%65%34%41%6c%6c&map=%4d%41%50&servername=%4d%79%20%47%61%6d%65 HTTP/1.0\r\n"
              "Host: " + server.host() + "\r\nAccept: text/html, image/jpeg, image/gif, */*\r\n\r\n");
}

TEST_F(WithTransport, TheGameMakesNoRequestWithoutAResolvedAddress) {
    useHeadless();
    tarnmasterserverclient game;
    game.postHeartbeat(55100, 0, 0, "closing", "none", "none");  // never listed: no address
    EXPECT_TRUE(headless.requests.empty());

    // The headless transport has no entry for this name, so the lookup fails and there is no
    // earlier address to fall back on.
    game.setServer("no-such-listing-host", kTarnListingPath);
    EXPECT_FALSE(game.hasAddress());
    game.postHeartbeat(55100, 1, 16, "a", "b", "MAP");
    EXPECT_TRUE(headless.requests.empty());

    // Resolved once: later heartbeats reuse the address without another lookup.
    headless.hosts["listing.example"] = 0x7F000001u;
    game.setServer("listing.example", kTarnListingPath);
    // Taken after setServer, so the lookup made there is already in the count and the two
    // heartbeats must add none.
    const int lookups = headless.resolveCalls;
    game.postHeartbeat(55100, 1, 16, "a", "b", "MAP");
    game.postHeartbeat(55100, 3, 16, "a", "b", "MAP");
    EXPECT_EQ(headless.resolveCalls, lookups);
    // Exactly two also shows that the earlier attempts without an address left no record, which
    // makes index 1 the second heartbeat with its 3 players.
    ASSERT_EQ(headless.requests.size(), 2u);
    EXPECT_EQ(headless.requests[1].address, 0x7F000001u);
    EXPECT_EQ(headless.requests[1].port, 80);
    // The game's kind does not ask for the answer, so a heartbeat does not wait for the server's
    // reply.
    EXPECT_FALSE(headless.requests[1].readAnswer);
    EXPECT_NE(headless.requests[1].text.find("numplayers=3&"), std::string::npos);

    // A failed lookup later keeps the address that was resolved.
    game.setServer("gone.example", kTarnListingPath);
    EXPECT_EQ(game.address(), 0x7F000001u);
}

TEST_F(WithTransport, TheLobbyReadsTheListInDocumentOrder) {
    // Each element tests one rule: the first has all known attributes in mixed order plus an
    // unknown one, the <game> element must be passed over in spite of its servername, the second
    // lacks map, game and port, and the third has a port that does not fit 16 bits.
    LocalHttpServer server(okReply(
        "<?xml version=\"1.0\"?>\n<servers>\n"
        "  <server servername=\"One\" map=\"MAP\" ip=\"10.0.0.1\" game=\"Free4All\" port=\"55100\" numplayers=\"3\" "
        "maxplayers=\"16\" extra=\"ignored\"/>\n"
        "  <game servername=\"not a server\"/>\n"
        "  <server servername=\"Two\" ip=\"10.0.0.2\" numplayers=\"x\" maxplayers=\"8\"/>\n"
        "  <server servername=\"Three\" ip=\"10.0.0.3\" game=\"TeamFight\" port=\"70000\"/>\n"
        "</servers>\n"));
    tarnmasterserverclient lobby(tarnmasterserverclient::kLobby);
    lobby.setServer(server.host(), kTarnListingPath);
    EXPECT_FALSE(lobby.hasAddress()) << "the lobby resolves for each request";
    std::vector<tarnserverlistentry> list = lobby.getServerList();
    // rfind with position 0 can match only at the very start, so this is a prefix test; the
    // headers after it are not compared.
    EXPECT_EQ(server.request().rfind("GET /RUDOVA/request.php?request=servers HTTP/1.0\r\n", 0), 0u);
    // Fatal, because the lines below index the list up to 2.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].servername, "One");
    EXPECT_EQ(list[0].map, "MAP");
    EXPECT_EQ(list[0].ip, "10.0.0.1");
    EXPECT_EQ(list[0].game, "Free4All");
    // The port is kept in a signed 16-bit field, where 55100 reads as 55100 - 65536 = -10436. Code
    // that uses it has to cast to uint16_t first.
    EXPECT_EQ(static_cast<uint16_t>(list[0].port), 55100);
    EXPECT_EQ(list[0].numplayers, 3);
    EXPECT_EQ(list[0].maxplayers, 16);
    EXPECT_EQ(list[1].servername, "Two");
    EXPECT_EQ(list[1].port, 0) << "no port attribute";
    EXPECT_EQ(list[1].numplayers, 0) << "not a number";
    EXPECT_EQ(list[1].game, "");
    // 70000 - 65536 = 4464.
    EXPECT_EQ(list[2].port, 4464) << "70000 keeps its low 16 bits";
}

TEST(ListingParse, BadOrHostileRepliesGiveWhatTheyCanAndNeverMore) {
    struct Case {
        const char* what;
        std::string body;
        size_t entries;
        // Whether the output is exactly the parse error. Well-formed XML without any server is no
        // error and gives an empty list without that message.
        bool parseMessage;
    };
    std::string deep;
    // None of these elements is closed. The reply has to be turned down by its depth or its
    // missing end tags without the parser running out of stack.
    for (int i = 0; i < 300000; ++i) deep += "<a>";
    std::string many = "<list>";
    // This text is well formed, so only the number of elements speaks against it. The expected
    // result is 0 entries with the parse message: the list is refused whole and not cut to its
    // first part.
    for (int i = 0; i < 5000; ++i) many += "<server ip=\"1.2.3.4\"/>";
    many += "</list>";
    const Case cases[] = {
        {"empty body", "", 0, true},
        {"not xml", "Internal Server Error", 0, true},
        {"html page without servers", "<html><body>404</body></html>", 0, false},
        {"root without servers", "<servers/>", 0, false},
        {"servers outside the root's children", "<r><x><server ip=\"1\"/></x></r>", 0, false},
        {"nesting deep enough to exhaust the stack", deep, 0, true},
        {"more elements than any list", many, 0, true},
        {"list of one", "<r><server ip=\"1.2.3.4\"/></r>", 1, false},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        std::vector<tarnserverlistentry> list = tarnmasterserverclient::parseServerList(c.body);
        // The capture has to end before the checks, because googletest prints its failures to
        // stdout too and they would vanish into the captured text. Only one capture can be open at
        // a time.
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(list.size(), c.entries) << c.what;
        EXPECT_EQ(out == "Error: Couldn't parse the masterserver response\n", c.parseMessage) << c.what << ": " << out;
    }
}

TEST(ListingParse, FieldsAreCutAndNumbersHeldToTheirRange) {
    const std::string longName(5000, 'n');
    // The 5000 and 300 characters both exceed the text limit, and each number is odd in its own
    // way: too large, negative, or with a blank and a plus in front and letters behind.
    const std::string body = "<r><server servername=\"" + longName + "\" ip=\"" + std::string(300, '9') +
                             "\" port=\"99999999999999\" numplayers=\"-5\" maxplayers=\" +12abc\"/></r>";
    std::vector<tarnserverlistentry> list = tarnmasterserverclient::parseServerList(body);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].servername, std::string(tarnmasterserverclient::kMaxListText, 'n'));
    EXPECT_EQ(list[0].ip.size(), tarnmasterserverclient::kMaxListText);
    // 99999999999999 is held at 2147483647, which is 0x7FFFFFFF. Its low half 0xFFFF is -1 in the
    // signed 16-bit port.
    EXPECT_EQ(list[0].port, -1) << "held at the largest 32-bit value, whose low 16 bits are all ones";
    EXPECT_EQ(list[0].numplayers, -5);
    EXPECT_EQ(list[0].maxplayers, 12) << "read as %d reads it";
}

TEST_F(WithTransport, RepliesThatBreakOffGiveAnEmptyList) {
    struct Case {
        const char* what;
        std::string reply;
        LocalHttpServer::Behaviour behaviour;
        const char* message;  // null: either of the two
    };
    // The server element is complete and valid, so an entry would show up if a reply that was
    // reset half way were parsed anyway.
    const std::string list = okReply("<r><server ip=\"1.2.3.4\" servername=\"" + std::string(2000, 's') + "\"/></r>");
    // The first reply ends in an orderly way but has no blank line, so no body is found and only
    // the parse error is printed. For the other two it depends on the system whether the break
    // shows up as a read error or as the end of the data, hence the null message.
    const Case cases[] = {
        {"headers without their end", "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n", LocalHttpServer::Behaviour::Reply,
         "Error: Couldn't parse the masterserver response\n"},
        {"closed without a word", "", LocalHttpServer::Behaviour::CloseAtOnce, nullptr},
        {"reset in the middle of the reply", list, LocalHttpServer::Behaviour::ResetMidReply, nullptr},
    };
    for (const Case& c : cases) {
        LocalHttpServer server(c.reply, c.behaviour);
        tarnmasterserverclient lobby(tarnmasterserverclient::kLobby);
        lobby.setServer(server.host(), kTarnListingPath);
        testing::internal::CaptureStdout();
        std::vector<tarnserverlistentry> got = lobby.getServerList();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(got.empty()) << c.what;
        // Shows that the client did reach the server, so the empty list comes from the broken
        // reply and not from a failed connect.
        EXPECT_TRUE(server.served()) << c.what;
        if (c.message) EXPECT_EQ(out, c.message) << c.what;
        else EXPECT_TRUE(out == "Error in answer receive\nError: Couldn't parse the masterserver response\n" ||
                         out == "Error: Couldn't parse the masterserver response\n")
            << c.what << ": " << out;
    }
}

TEST_F(WithTransport, AReplyLargerThanTheLimitIsRefused) {
    posix.maxAnswerBytes = 256;
    // 1000 blanks put the reply far over the 256 bytes, with the server element behind them. The
    // result is an empty list, not the part read so far: the transport reports an error, and the
    // parser then complains about having nothing to read.
    LocalHttpServer server(okReply("<r>" + std::string(1000, ' ') + "<server ip=\"1.2.3.4\"/></r>"));
    tarnmasterserverclient lobby(tarnmasterserverclient::kLobby);
    lobby.setServer(server.host(), kTarnListingPath);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(lobby.getServerList().empty());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Error in answer receive\nError: Couldn't parse the masterserver response\n");
}

TEST_F(WithTransport, NothingListeningGivesAnEmptyList) {
    // A port that was free a moment ago: nothing listens there.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port lets the system pick a free one at bind; getsockname then tells which one it
    // was. The socket never listens, so a connect to that port is refused once it is closed.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const uint16_t freePort = ntohs(addr.sin_port);
    ::close(fd);

    // exchange takes address and port in host byte order, which is why the port went through ntohs
    // above.
    EXPECT_EQ(posix.exchange(0x7F000001u, freePort, "GET", true, nullptr), plat::HttpTransport::Result::ConnectFailed);
    tarnmasterserverclient lobby(tarnmasterserverclient::kLobby);
    lobby.setServer("127.0.0.1:" + std::to_string(freePort), kTarnListingPath);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(lobby.getServerList().empty());
    // A failed connect skips the "Error in answer receive" line; that one belongs to replies that
    // fail while they are read.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Couldn't parse the masterserver response\n");
}

TEST(ListingTransport, NamesResolveOnlyWhenTheyLookLikeNames) {
    plat::PosixHttp http;
    uint32_t a = 0;
    EXPECT_TRUE(http.resolve("127.0.0.1", &a));
    // The address comes back in host byte order, with the first octet in the top 8 bits.
    EXPECT_EQ(a, 0x7F000001u);
    EXPECT_TRUE(http.resolve("localhost", &a));
    // Only the first octet is checked, since a system may map localhost to another address in the
    // 127 block.
    EXPECT_EQ(a >> 24, 127u);
    EXPECT_FALSE(http.resolve("", &a));
    EXPECT_FALSE(http.resolve("bad name", &a));
    EXPECT_FALSE(http.resolve("host\r\n", &a));
}

TEST(ListingSettings, TheHostAndTheBroadcastAddressAreSettings) {
    // Both settings outlast the test, so the old values are kept and put back at the end. The
    // checks between are EXPECTs, which do not return early and so can't skip the restoring.
    const std::string host = getListingHost();
    const std::string lan = getLanBroadcastAddress();
    setListingHost("127.0.0.1:8080");
    setLanBroadcastAddress("127.255.255.255");
    EXPECT_EQ(getListingHost(), "127.0.0.1:8080");
    EXPECT_EQ(getLanBroadcastAddress(), "127.255.255.255");
    setListingHost(host);
    setLanBroadcastAddress(lan);
    EXPECT_STREQ(kTarnListingPath, "/RUDOVA/request.php");
}
