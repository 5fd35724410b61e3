// The lobby's window driven through the headless widgets: its controls,
// settings and labels, and the game command lines its buttons start.
#include "lobby/lobby_fixture.h"

#include "lobby/settings.h"
#include "support/test_support.h"

namespace {

using Lobby = LobbyFixture;
using L = tarnlobby;
using K = plat::ControlKind;

// Name fields have no frame and stop at their width (no horizontal scrolling).
constexpr unsigned kNameField = plat::ControlNoBorder | plat::ControlNoScroll;

} // namespace

// Checks placement and the full control list together. Controls are found by their position in the
// window, through ref() and the Control value, because ids are not unique: 10 stands for the
// player group, the setup group and the game type box, and 9 for both name fields.
TEST_F(Lobby, WindowAndControls) {
    // The screen size is set before start(), since the expected position comes from it: half of
    // 1600 is 800, less 270 gives x = 530, and half of 1200 is 600, less 235 gives y = 365.
    backend.widgets.screenW = 1600;
    backend.widgets.screenH = 1200;
    start();
    EXPECT_EQ(win->title, "KVO Multiplayer");
    EXPECT_EQ(win->x, 800 - 270);
    EXPECT_EQ(win->y, 600 - 235);
    EXPECT_EQ(win->width, 540);
    EXPECT_EQ(win->height, 540);
    EXPECT_GE(win->foregrounded, 1);
    struct Expect {
        L::Control c;
        int id;
        K kind;
        const char* caption;
        int x, y, w, h;
        unsigned flags;
    };
    // Rows follow the order of the Control values, which is also the order of creation. A control
    // put in the middle shifts the index of those after it, so its row belongs at the same place
    // here.
    const Expect table[] = {
        {L::SaveExit, 2, K::PushButton, "Save and Exit", 360, 470, 145, 30, 0},
        {L::LocalGames, 4, K::PushButton, "Local Games", 188, 470, 145, 30, 0},
        {L::InternetGames, 5, K::PushButton, "Internet Games", 15, 470, 145, 30, plat::ControlDefault},
        {L::RefreshList, 6, K::PushButton, "Refresh List", 188, 435, 145, 30, 0},
        {L::Join, 7, K::PushButton, "Join", 360, 435, 145, 30, 0},
        {L::PlayerEdit, 9, K::EditField, "Player Name", 20, 440, 140, 20, kNameField},
        {L::PlayerGroup, 10, K::GroupBox, "Player Name", 15, 420, 150, 45, 0},
        {L::SetupGroup, 10, K::GroupBox, "Server Setup", 15, 15, 500, 85, 0},
        {L::StartServer, 1, K::PushButton, "Start Server", 360, 65, 145, 30, 0},
        {L::PostCheck, 8, K::CheckBox, "Post to Internet", 360, 35, 120, 20, 0},
        {L::ServerInfo, 57, K::PushButton, "?", 490, 35, 20, 20, 0},
        {L::GameTypeBox, 10, K::ComboBox, "Game Type", 185, 65, 110, 90, 0},
        {L::BotsBox, 44, K::ComboBox, "Bots", 300, 65, 45, 110, plat::ControlEditable},
        {L::ServerGroup, 11, K::GroupBox, "Server Name", 20, 45, 160, 45, 0},
        {L::GameTypeGroup, 11, K::GroupBox, "Game Type", 180, 45, 117, 45, 0},
        {L::BotsGroup, 54, K::GroupBox, "Bots", 298, 45, 52, 45, 0},
        {L::ServerEdit, 9, K::EditField, "ServerName", 25, 65, 150, 20, kNameField},
        {L::GamesGroup, 11, K::GroupBox, "Games", 15, 90, 500, 210, 0},
        {L::GameList, 12, K::ListBox, "Game List", 25, 130, 480, 180, plat::ControlFixedFont},
        {L::HeaderList, 40, K::ListBox, "Game List", 25, 110, 480, 20, plat::ControlFixedFont},
        {L::SortGroup, 12, K::GroupBox, "Sort By", 15, 305, 120, 110, 0},
        {L::SortName, 14, K::RadioButton, "Name", 35, 325, 80, 20, 0},
        {L::SortPing, 15, K::RadioButton, "Ping", 35, 345, 80, 20, 0},
        {L::SortPlayers, 16, K::RadioButton, "Players", 35, 365, 80, 20, 0},
        {L::SortType, 17, K::RadioButton, "Type", 35, 385, 80, 20, 0},
        {L::Status, 58, K::StaticText, "", 15, 508, 490, 20, 0},
    };
    // Fatal on a mismatch, because the loop below uses the indexes to reach into the window's
    // controls.
    ASSERT_EQ(win->controlCount(), L::ControlCount);
    for (const Expect& e : table) {
        SCOPED_TRACE(e.caption);
        ASSERT_EQ(ref(e.c), static_cast<int>(e.c));  // created in this order
        const plat::ControlSpec& s = win->control(ref(e.c))->spec;
        EXPECT_EQ(s.id, e.id);
        EXPECT_EQ(s.kind, e.kind);
        EXPECT_EQ(s.caption, e.caption);
        EXPECT_EQ(s.x, e.x);
        EXPECT_EQ(s.y, e.y);
        EXPECT_EQ(s.w, e.w);
        EXPECT_EQ(s.h, e.h);
        EXPECT_EQ(s.flags, e.flags);
        // A limit of 19 characters leaves room for the terminator in a 20 byte name. Other kinds
        // report 0, even the bots box, which can be typed into as well.
        EXPECT_EQ(s.maxLength, e.kind == K::EditField ? 19 : 0);
    }
}

// With no file in the folder the lobby has to come up complete from its own defaults, and starting
// alone must not create "netconfig.txt".
TEST_F(Lobby, StartsWithTheBuiltInStateWithoutFiles) {
    start();
    EXPECT_EQ(items(L::GameTypeBox), (std::vector<std::string>{"Free4All", "TeamFight", "BarrelSoccer"}));
    EXPECT_EQ(win->selection(ref(L::GameTypeBox)), -1);  // no game type chosen
    EXPECT_EQ(items(L::BotsBox), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(text(L::BotsBox), "0");
    EXPECT_EQ(text(L::PlayerEdit), "Newb");
    EXPECT_EQ(text(L::ServerEdit), "NewbLand");
    EXPECT_FALSE(checked(L::PostCheck));
    EXPECT_TRUE(checked(L::SortName));
    // The radio buttons form one choice, so with Name checked the other three have to be clear.
    EXPECT_FALSE(checked(L::SortPing) || checked(L::SortPlayers) || checked(L::SortType));
    EXPECT_TRUE(items(L::GameList).empty());
    // No label file: built-in captions and an empty header line.
    EXPECT_TRUE(items(L::HeaderList).empty());
    EXPECT_EQ(text(L::Join), "Join");
    EXPECT_STREQ(lobby->state().portMessage, "default port message");
    EXPECT_EQ(tarnlobbysession::instance(), session.get());
    EXPECT_FALSE(exists("netconfig.txt"));
}

// Names are stored as single words with underscores for blanks, as the file is split at blanks.
// Loading turns "Big_Al" back into "Big Al" before the field shows it, and POST 1 checks the box.
TEST_F(Lobby, NetConfigFillsTheFieldsWithBlanks) {
    writeFile("netconfig.txt", "PLAYER Big_Al\nSERVER Al's_Big_Place\nPOST 1\n");
    start();
    EXPECT_EQ(text(L::PlayerEdit), "Big Al");
    EXPECT_EQ(text(L::ServerEdit), "Al's Big Place");
    EXPECT_TRUE(checked(L::PostCheck));
}

// Ties the shipped label file to the captions in the code: if one is edited without the other,
// this test fails. It reads the real file from the source tree, copied to the directory used when
// there is no "config.txt".
TEST_F(Lobby, BundledLabelFileGivesTheBuiltInCaptionsAndTheHeader) {
    std::filesystem::create_directories(folder + "/GAME_KVO_ENGLISH");
    std::filesystem::copy_file(sourceDir() + "/data/GAME_KVO_ENGLISH/local_multiplayer.txt",
                               folder + "/GAME_KVO_ENGLISH/local_multiplayer.txt");
    start();
    for (int c = 0; c < L::ControlCount; ++c) {
        const plat::HeadlessControl* k = win->control(c);
        // Only kinds whose text is a caption are compared. Edit fields and the bots box hold
        // values, so their text may differ from the caption they were created with.
        if (k->spec.kind == K::PushButton || k->spec.kind == K::GroupBox || k->spec.kind == K::CheckBox ||
            k->spec.kind == K::RadioButton) {
            EXPECT_EQ(k->text, k->spec.caption);
        }
    }
    // The header is one fixed-font row of 68 characters, with columns starting at 0, 17, 35, 41
    // and 49. Ping therefore has 6 places, Players 8 and Type the last 19. Moving one column means
    // changing these offsets in the other header tests too.
    std::string header(68, ' ');
    header.replace(0, 4, "Name");
    header.replace(17, 7, "Address");
    header.replace(35, 4, "Ping");
    header.replace(41, 7, "Players");
    header.replace(49, 4, "Type");
    ASSERT_EQ(items(L::HeaderList), std::vector<std::string>{header});
    // Compares just the first 32 characters, so the wording after "port" can change without
    // touching this test.
    EXPECT_EQ(std::string(lobby->state().portMessage).substr(0, 32), "Servers take players on UDP port");
}

// Each "!KEY" takes the one word after it, and underscores in that word become blanks:
// "Server_starten" shows as "Server starten". The stray word after the bots label is passed over
// without upsetting the key that follows.
TEST_F(Lobby, LabelFileSetsCaptionsHeaderAndPortMessage) {
    // At 80 characters this label is far longer than its column. The radio button keeps it whole,
    // while the header has room for 19 of it.
    const std::string longValue(80, 'L');
    writeFile("GAME_KVO_ENGLISH/local_multiplayer.txt",
              "!JOIN Mitmachen !EXIT Ende !REFRESH Neu !LOCAL Lokal !NET Netz !START Server_starten\n"
              "!PLAYER Spieler !SERVER Servername !SETUP Einrichtung !GAMETYPE Spielart !POST Melden\n"
              "!ADDRESS Adresse !PING Ping_ms !NUMPLAYERS Spieler !TYPE " + longValue +
              " !SORT Ordnen !BOTS Roboter stray_word !SERVERPORT Port_55100_freigeben\n");
    start();
    const struct {
        L::Control c;
        const char* caption;
    } captions[] = {
        {L::Join, "Mitmachen"}, {L::SaveExit, "Ende"}, {L::RefreshList, "Neu"}, {L::LocalGames, "Lokal"},
        {L::InternetGames, "Netz"}, {L::StartServer, "Server starten"}, {L::PlayerGroup, "Spieler"},
        {L::ServerGroup, "Servername"}, {L::SetupGroup, "Einrichtung"}, {L::GameTypeGroup, "Spielart"},
        {L::PostCheck, "Melden"}, {L::SortName, "Name"}, {L::SortPing, "Ping ms"}, {L::SortPlayers, "Spieler"},
        {L::SortType, longValue.c_str()}, {L::SortGroup, "Ordnen"}, {L::BotsGroup, "Roboter"},
        {L::GamesGroup, "Games"},
    };
    for (const auto& c : captions) EXPECT_EQ(text(c.c), c.caption);
    // No "!NAME": the "x" stays; the type runs to the row's end (column 67).
    std::string header = "x" + std::string(67, ' ');
    // Starting a column overwrites what the one before it left there. "Ping ms" fills 35 to 41 and
    // "Spieler" starts at 41, so the last letter is lost and the row reads "Ping mSpieler". The
    // order of these replacements matters for that reason.
    header.replace(17, 7, "Adresse");
    header.replace(35, 7, "Ping ms");
    header.replace(41, 7, "Spieler");
    header.replace(49, 19, std::string(19, 'L'));
    ASSERT_EQ(items(L::HeaderList), std::vector<std::string>{header});
    EXPECT_EQ(header.size(), 68u);
    EXPECT_STREQ(lobby->state().portMessage, "Port 55100 freigeben");
    // The "?" button shows the port message from the label file, not a fixed text. The size check
    // is fatal because the next lines read the first box.
    ASSERT_TRUE(click(L::ServerInfo));
    ASSERT_EQ(backend.widgets.boxes.size(), 1u);
    EXPECT_EQ(backend.widgets.boxes[0].text, "Port 55100 freigeben");
    EXPECT_EQ(backend.widgets.boxes[0].caption, "Server Info");
    EXPECT_EQ(backend.widgets.boxes[0].icon, plat::MessageIcon::Information);
    EXPECT_FALSE(backend.widgets.boxes[0].owned);
}

// Each case writes one label file, and sometimes a "config.txt", then looks at three results: one
// caption, the header row and the port message. Bad input must leave the built-in text of the
// label concerned and not disturb the others.
TEST_F(Lobby, MalformedLabelFiles) {
    const std::string long300(300, 'm');
    const struct {
        const char* what;
        std::string config;  // "" for none
        std::string path;
        std::string text;
        std::string join;            // caption of Join afterwards
        // Empty means no row at all. A label file with some text but no "!NAME" still gives a row,
        // which begins with "x", even when no key in it matched.
        std::string header;          // the header line ("" when none)
        std::string portMessage;
    } cases[] = {
        {"a key at the end without its value", "", "GAME_KVO_ENGLISH/local_multiplayer.txt", "!JOIN Go !EXIT",
         "Go", "x" + std::string(67, ' '), "default port message"},
        {"an empty file leaves the header list empty", "", "GAME_KVO_ENGLISH/local_multiplayer.txt", "", "Join", "",
         "default port message"},
        {"the port message keeps 199 characters", "", "GAME_KVO_ENGLISH/local_multiplayer.txt",
         "!SERVERPORT " + long300, "Join", "x" + std::string(67, ' '), std::string(199, 'm')},
        {"the file of the configured directory", "DIRECTORY GAME_OTHER", "GAME_OTHER/local_multiplayer.txt",
         "!JOIN Other !NAME Nom", "Other", "Nom" + std::string(65, ' '), "default port message"},
        {"a directory named with '\\'", "DIRECTORY sub\\GAME_X", "sub/GAME_X/local_multiplayer.txt",
         "!JOIN Deep", "Deep", "x" + std::string(67, ' '), "default port message"},
        {"a label file outside the configured directory is not read", "DIRECTORY GAME_OTHER",
         "GAME_KVO_ENGLISH/local_multiplayer.txt", "!JOIN Wrong", "Join", "", "default port message"},
        {"words that only look like keys", "", "GAME_KVO_ENGLISH/local_multiplayer.txt",
         "JOIN !join !JOINED !JOIN", "Join", "x" + std::string(67, ' '), "default port message"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the folder keeps cases apart. Otherwise a "config.txt" naming GAME_OTHER would
        // still steer the next case to that directory.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        if (!c.config.empty()) writeFile("config.txt", c.config);
        writeFile(c.path, c.text);
        start();
        EXPECT_EQ(text(L::Join), c.join);
        if (c.header.empty()) {
            EXPECT_TRUE(items(L::HeaderList).empty());
        } else {
            EXPECT_EQ(items(L::HeaderList), std::vector<std::string>{c.header});
        }
        // The expected value is a std::string, so this compares characters and not addresses. Of
        // the 300 character message 199 remain, one less than 200 for the terminator.
        EXPECT_EQ(lobby->state().portMessage, c.portMessage);
    }
}

TEST_F(Lobby, ButtonsThatToggle) {
    start();
    ASSERT_TRUE(click(L::PostCheck));
    EXPECT_TRUE(checked(L::PostCheck));
    ASSERT_TRUE(click(L::PostCheck));
    EXPECT_FALSE(checked(L::PostCheck));
    const L::Control radios[] = {L::SortName, L::SortPing, L::SortPlayers, L::SortType};
    // Name goes last because it is checked from the start; in this order each button is clear when
    // it is clicked. The sort key counts from 1, so index 2, Players, gives 3.
    for (int i : {2, 1, 3, 0}) {
        ASSERT_TRUE(click(radios[i]));
        EXPECT_EQ(lobby->state().sortKey, i + 1);
        // Checks all four buttons after each click, so an old choice that stays checked shows up
        // as well as a new one that is not set.
        for (int j = 0; j < 4; ++j) EXPECT_EQ(checked(radios[j]), i == j);
    }
}

// Runs the way from the fields to the game's arguments: mode, address, player, server, game type,
// bots. The mode is "si" when the server is posted and "sl" when not. The same click saves the
// settings, so "netconfig.txt" is compared in each case too.
TEST_F(Lobby, StartServerCommandLines) {
    const struct {
        const char* what;
        std::string player, server;
        // An index into the game type box: 0 is Free4All, 1 TeamFight, 2 BarrelSoccer. With -1 the
        // type is left out of the arguments altogether instead of being passed as an empty word,
        // so the bots count moves up one place.
        int gameType;  // -1: none chosen
        std::string bots;
        bool post;
        std::vector<std::string> args;
        std::string netconfig;
    } cases[] = {
        {"the Part's example", "Newb", "NewbLand", 0, "2", false,
         {"sl", "127.0.0.1", "Newb", "NewbLand", "Free4All", "2"}, "PLAYER Newb\nSERVER NewbLand\nPOST 0\n"},
        {"listed, names with blanks", "Big Al", "Al's Big Place", 2, "0", true,
         {"si", "127.0.0.1", "Big_Al", "Al's_Big_Place", "BarrelSoccer", "0"},
         "PLAYER Big_Al\nSERVER Al's_Big_Place\nPOST 1\n"},
        {"a typed bots text goes unchanged", "P", "S", 1, "20", false, {"sl", "127.0.0.1", "P", "S", "TeamFight", "20"},
         "PLAYER P\nSERVER S\nPOST 0\n"},
        // Six words: the game starts without network.
        {"no game type chosen", "P", "S", -1, "1", false, {"sl", "127.0.0.1", "P", "S", "1"},
         "PLAYER P\nSERVER S\nPOST 0\n"},
        {"names keep 19 characters", std::string(25, 'a'), "S", 0, "0", false,
         {"sl", "127.0.0.1", std::string(19, 'a'), "S", "Free4All", "0"},
         "PLAYER " + std::string(19, 'a') + "\nSERVER S\nPOST 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorded starts outlive a single lobby; without clearing them the check for exactly
        // one start would fail from the second case on.
        starter.starts.clear();
        // The previous case saved its settings here. Left in place, the POST 1 of the second case
        // would check the box in the third, which never clicks it, and the mode would come out as
        // "si" instead of "sl".
        std::filesystem::remove(folder + "/netconfig.txt");
        start();
        type(L::PlayerEdit, c.player);
        type(L::ServerEdit, c.server);
        if (c.gameType >= 0) win->choose(ref(L::GameTypeBox), c.gameType);
        type(L::BotsBox, c.bots);
        if (c.post) click(L::PostCheck);
        ASSERT_TRUE(click(L::StartServer));
        // Fatal, since the lines below read the first recorded start.
        ASSERT_EQ(starter.starts.size(), 1u);
        EXPECT_EQ(starter.starts[0].program, folder + "/Tarnwicket");
        EXPECT_EQ(starter.starts[0].args, c.args);
        EXPECT_EQ(starter.starts[0].workingDir, folder);  // the lobby's own folder
        EXPECT_EQ(readFile("netconfig.txt"), c.netconfig);
        EXPECT_FALSE(win->destroyed());  // the lobby stays open
    }
}

// The limit works while typing: of 25 characters the field takes the first 19,
// "Abcdefghijklmnopqrs". What the player sees is then exactly what gets saved, with nothing cut
// silently later.
TEST_F(Lobby, NameFieldsStopAtWhatANameKeeps) {
    start();
    const std::string typed = "Abcdefghijklmnopqrstuvwxy";  // 25 characters
    ASSERT_TRUE(type(L::PlayerEdit, typed));
    ASSERT_TRUE(type(L::ServerEdit, typed));
    EXPECT_EQ(text(L::PlayerEdit), typed.substr(0, 19));
    EXPECT_EQ(text(L::ServerEdit), typed.substr(0, 19));
    // The field shows what the lobby then uses.
    ASSERT_TRUE(click(L::SaveExit));
    const std::string name = typed.substr(0, 19);
    EXPECT_EQ(readFile("netconfig.txt"), "PLAYER " + name + "\nSERVER " + name + "\nPOST 0\n");
}

// Runs of blanks and tabs count as one gap, and blanks at either end give no empty words. Since
// quotes can't hold a name together, a name with blanks has to carry underscores before it goes
// into the parameter text.
TEST_F(Lobby, ParameterTextSplitsLikeTheGamesCommandLine) {
    EXPECT_EQ(splitParameterText(" c 10.0.0.1      Newb NewbLand Free4All 0"),
              (std::vector<std::string>{"c", "10.0.0.1", "Newb", "NewbLand", "Free4All", "0"}));
    EXPECT_EQ(splitParameterText("sl\t127.0.0.1  a"), (std::vector<std::string>{"sl", "127.0.0.1", "a"}));
    EXPECT_TRUE(splitParameterText("   ").empty());
    // Quotes have no meaning: a name keeps them and stays one word.
    EXPECT_EQ(splitParameterText("a \"b c\""), (std::vector<std::string>{"a", "\"b", "c\""}));
}

// The button has to save first and then end the program: the window is gone, a quit with code 0 is
// posted, and no game is started. A second start on the same folder proves that the file can be
// read back.
TEST_F(Lobby, SaveAndExitWritesAndEnds) {
    start();
    type(L::PlayerEdit, "Big Al");
    click(L::PostCheck);
    ASSERT_TRUE(click(L::SaveExit));
    EXPECT_TRUE(win->destroyed());
    EXPECT_TRUE(backend.widgets.quitPosted);
    EXPECT_EQ(backend.widgets.quitCode, 0);
    EXPECT_EQ(readFile("netconfig.txt"), "PLAYER Big_Al\nSERVER NewbLand\nPOST 1\n");
    EXPECT_TRUE(starter.starts.empty());
    // The next start shows the name with its blank again.
    backend.widgets.quitPosted = false;
    start();
    EXPECT_EQ(text(L::PlayerEdit), "Big Al");
    EXPECT_TRUE(checked(L::PostCheck));
}

// The file is read word by word and a later PLAYER replaces an earlier one. Written as typed, the
// second line of the server name would rename the player to "Eve". The line break becomes an
// underscore instead, and comes back as a blank.
TEST_F(Lobby, APastedLineBreakInANameTakesNoOtherKey) {
    start();
    type(L::PlayerEdit, "Big Al");
    type(L::ServerEdit, "My\nPLAYER Eve");
    ASSERT_TRUE(click(L::SaveExit));
    EXPECT_EQ(readFile("netconfig.txt"), "PLAYER Big_Al\nSERVER My_PLAYER_Eve\nPOST 0\n");
    // The backend is shared by both starts and still holds the quit from Save and Exit, so it is
    // cleared before the second lobby runs.
    backend.widgets.quitPosted = false;
    start();
    EXPECT_EQ(text(L::PlayerEdit), "Big Al");
    EXPECT_EQ(text(L::ServerEdit), "My PLAYER Eve");
}

// Closing the window drops the changes, unlike Save and Exit: the typed name never reaches a file.
// The click on Ping is queued ahead of the close to show that messages are handled in order.
TEST_F(Lobby, TheCloseBoxEndsTheLoopWithoutWriting) {
    start();
    type(L::PlayerEdit, "Changed");
    backend.widgets.queue([this] { click(L::SortPing); });
    backend.widgets.queue([this] { win->close(); });
    // Starts at -1 so that the 0 expected below can only have come from loopStep(). That call
    // returns true once the program should end; the click's pass returns false and is counted, the
    // pass that closes ends the loop uncounted, hence 1. The limit of 100 stops a loop that would
    // never end.
    int code = -1;
    int passes = 0;
    while (!lobby->loopStep(code) && passes < 100) ++passes;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(passes, 1);  // one pass per message
    EXPECT_EQ(lobby->state().sortKey, 2);
    EXPECT_FALSE(exists("netconfig.txt"));
    // Every pass sleeps: 5 ms in the session's update and 5 ms in the loop.
    EXPECT_GE(backend.clock.sleeps(), 3);
}

TEST_F(Lobby, WinMainShowsTheWindowAndReturnsTheQuitCode) {
    // winMain() returns only after the quit, so the test's action must be queued before the call.
    // It also has to fetch the window itself, because start() is not used here.
    backend.widgets.queue([this] {
        win = backend.widgets.last();
        EXPECT_TRUE(win->shown);
        win->click(win->findByCaption(K::PushButton, "Save and Exit"));
    });
    session = std::make_unique<tarnlobbysession>();
    lobby = std::make_unique<tarnlobby>(backend.widgets, *session, starter, folder);
    EXPECT_EQ(lobby->winMain(), 0);
    EXPECT_TRUE(exists("netconfig.txt"));

    // When the window can't be created, winMain() reports 1 and returns. Nothing is queued for
    // this second lobby, so it must not wait for messages.
    backend.widgets.failCreate = true;
    tarnlobbysession other;
    tarnlobby broken(backend.widgets, other, starter, folder);
    EXPECT_EQ(broken.winMain(), 1);
}

// List and combo boxes report choices to the same window as the buttons. Such a report must not be
// taken for a click, so no game starts, no file is written and no message box opens.
TEST_F(Lobby, NotificationsOtherThanClicksAreIgnored) {
    start();
    // Choosing a game type (same id 10 as two group boxes) or a list row does nothing else.
    ASSERT_TRUE(win->choose(ref(L::GameTypeBox), 1));
    ASSERT_TRUE(win->choose(ref(L::BotsBox), 3));
    EXPECT_TRUE(starter.starts.empty());
    EXPECT_FALSE(exists("netconfig.txt"));
    EXPECT_TRUE(backend.widgets.boxes.empty());
}
