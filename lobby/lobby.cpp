/*
 * Runs a window for hosting or joining a game: the control table becomes the window, clicks are
 * dispatched by control id, and the outcome is a line of parameter words handed to the starter.
 * The main loop polls the session between window messages, so a changed game list is redrawn
 * without waiting for a click. Control texts reach the program through the shared state record,
 * which is refilled from the window before settings are saved or a game is started. Controls must
 * exist before the start-up code fills them, and that happens while the window is still being
 * created.
 */
#include "lobby/lobby.h"

#include <cstdio>
#include <fstream>
#include <utility>

#include "lobby/session.h"
#include "lobby/settings.h"
#include "platform/backend.h"
#include "platform/clock/clock.h"
#include "platform/files/files.h"
#include "platform/process/process.h"

using plat::ControlKind;
using plat::ControlSpec;

namespace {

// Ids the window procedure dispatches on.
enum CommandId {
    // The values must match the id column of kControls. The four sort ids must also stay
    // consecutive and in the order of SortName to SortType, because command() computes both the
    // radio button and the sort key from them.
    kStartServer = 1, kSaveExit = 2, kLocalGames = 4, kInternetGames = 5, kRefreshList = 6, kJoin = 7,
    kPostCheck = 8, kSortName = 14, kSortPing = 15, kSortPlayers = 16, kSortType = 17, kServerInfo = 57,
};

// The name fields have no frame and do not scroll: typing stops at their
// width, and at the 19 characters a name keeps.
constexpr unsigned kNameField = plat::ControlNoBorder | plat::ControlNoScroll;
// With the terminator this fills the 20-character name fields of tarnlobbystate.
constexpr int kNameLength = 19;

// In the order of tarnlobby::Control, which is the order of creation.
const ControlSpec kControls[tarnlobby::ControlCount] = {
    {2, ControlKind::PushButton, "Save and Exit", 360, 470, 145, 30, 0},
    {4, ControlKind::PushButton, "Local Games", 188, 470, 145, 30, 0},
    {5, ControlKind::PushButton, "Internet Games", 15, 470, 145, 30, plat::ControlDefault},
    {6, ControlKind::PushButton, "Refresh List", 188, 435, 145, 30, 0},
    {7, ControlKind::PushButton, "Join", 360, 435, 145, 30, 0},
    {9, ControlKind::EditField, "Player Name", 20, 440, 140, 20, kNameField, kNameLength},
    {10, ControlKind::GroupBox, "Player Name", 15, 420, 150, 45, 0},
    {10, ControlKind::GroupBox, "Server Setup", 15, 15, 500, 85, 0},
    {1, ControlKind::PushButton, "Start Server", 360, 65, 145, 30, 0},
    {8, ControlKind::CheckBox, "Post to Internet", 360, 35, 120, 20, 0},
    {57, ControlKind::PushButton, "?", 490, 35, 20, 20, 0},
    {10, ControlKind::ComboBox, "Game Type", 185, 65, 110, 90, 0},
    {44, ControlKind::ComboBox, "Bots", 300, 65, 45, 110, plat::ControlEditable},
    {11, ControlKind::GroupBox, "Server Name", 20, 45, 160, 45, 0},
    {11, ControlKind::GroupBox, "Game Type", 180, 45, 117, 45, 0},
    {54, ControlKind::GroupBox, "Bots", 298, 45, 52, 45, 0},
    {9, ControlKind::EditField, "ServerName", 25, 65, 150, 20, kNameField, kNameLength},
    {11, ControlKind::GroupBox, "Games", 15, 90, 500, 210, 0},
    {12, ControlKind::ListBox, "Game List", 25, 130, 480, 180, plat::ControlFixedFont},
    {40, ControlKind::ListBox, "Game List", 25, 110, 480, 20, plat::ControlFixedFont},
    {12, ControlKind::GroupBox, "Sort By", 15, 305, 120, 110, 0},
    {14, ControlKind::RadioButton, "Name", 35, 325, 80, 20, 0},
    {15, ControlKind::RadioButton, "Ping", 35, 345, 80, 20, 0},
    {16, ControlKind::RadioButton, "Players", 35, 365, 80, 20, 0},
    {17, ControlKind::RadioButton, "Type", 35, 385, 80, 20, 0},
    {58, ControlKind::StaticText, "", 15, 508, 490, 20, 0},  // status line
};

constexpr int kNoHeader = -1;

// Keys of "local_multiplayer.txt": the control each one captions and the
// column of the header row it fills.
const struct {
    const char* key;
    // An entry with control -1 and kNoHeader is the one whose value becomes the port message, so a
    // second such entry would overwrite it.
    int control;  // tarnlobby::Control or -1
    int column;   // header column or kNoHeader
} kLabels[] = {
    {"!JOIN", tarnlobby::Join, kNoHeader},
    {"!EXIT", tarnlobby::SaveExit, kNoHeader},
    {"!REFRESH", tarnlobby::RefreshList, kNoHeader},
    {"!LOCAL", tarnlobby::LocalGames, kNoHeader},
    {"!NET", tarnlobby::InternetGames, kNoHeader},
    {"!START", tarnlobby::StartServer, kNoHeader},
    {"!PLAYER", tarnlobby::PlayerGroup, kNoHeader},
    {"!SERVER", tarnlobby::ServerGroup, kNoHeader},
    {"!SETUP", tarnlobby::SetupGroup, kNoHeader},
    {"!GAMETYPE", tarnlobby::GameTypeGroup, kNoHeader},
    {"!POST", tarnlobby::PostCheck, kNoHeader},
    {"!NAME", tarnlobby::SortName, static_cast<int>(kColumnName)},
    {"!ADDRESS", -1, static_cast<int>(kColumnAddress)},
    {"!PING", tarnlobby::SortPing, static_cast<int>(kColumnPing)},
    {"!NUMPLAYERS", tarnlobby::SortPlayers, static_cast<int>(kColumnPlayers)},
    {"!TYPE", tarnlobby::SortType, static_cast<int>(kColumnType)},
    {"!SORT", tarnlobby::SortGroup, kNoHeader},
    {"!BOTS", tarnlobby::BotsGroup, kNoHeader},
    {"!SERVERPORT", -1, kNoHeader},  // the port message
};

// Each type is a single word, which clientParameterText relies on: it puts the type on the command
// line without replacing blanks.
const char* const kGameTypes[] = {"Free4All", "TeamFight", "BarrelSoccer"};
const char* const kBotCounts[] = {"0", "1", "2", "3", "4"};

// The header row once a label file is read: "x" and 67 blanks.
constexpr size_t kHeaderLength = 68;

// Works on a copy, so the state keeps its text while the value stays one word of the command line:
// "My Server" becomes "My_Server".
std::string withUnderscores(const char* text) {
    std::string s = text;
    for (char& c : s)
        if (c == ' ') c = '_';
    return s;
}

} // namespace

bool tarnspawnstarter::startProgram(const std::string& program, const std::vector<std::string>& args,
                                    const std::string& workingDir) {
    return plat::spawnProgram(program, args, workingDir);
}

std::vector<std::string> splitParameterText(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            // inWord is false at a leading blank and inside a run of blanks, so no empty word is
            // stored.
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word usually has no blank after it and has to be stored here.
    if (inWord) words.push_back(word);
    return words;
}

// The widget system, session and starter are kept by reference and must outlive the lobby.
tarnlobby::tarnlobby(plat::WidgetSystem& widgets, tarnlobbysession& session, tarnlobbystarter& starter,
                     std::string folder)
    : widgets_(widgets), session_(session), starter_(starter), folder_(std::move(folder)) {
    // Until the window's Create message fills the table, control() answers kNoControl for every
    // control.
    for (plat::ControlRef& r : refs_) r = plat::kNoControl;
}

std::string tarnlobby::path(const std::string& name) const {
    return folder_.empty() ? name : folder_ + "/" + name;
}

int tarnlobby::winMain() {
    if (!createLobbyWindow()) {
        std::fprintf(stderr, "Quillomber: the window could not be created\n");
        return 1;
    }
    window_->show();
    int code = 0;
    // The body is empty because loopStep does the work and sets code when it returns true.
    while (!loopStep(code)) {
    }
    return code;
}

bool tarnlobby::createLobbyWindow() {
    // 270 is half of the 540 width, so the window is centred sideways. On a 1024 by 768 screen it
    // opens at 242, 149.
    const int left = widgets_.screenWidth() / 2 - 270;
    const int top = widgets_.screenHeight() / 2 - 235;
    // Passing this makes the lobby the receiver of the window's messages, and Create is handled
    // before the call returns.
    window_ = widgets_.createWindow("KVO Multiplayer", left, top, 540, 540, this);
    if (!window_) return false;
    window_->setIcon(path("quillomber_icon.png"));
    return true;
}

// The session is updated first so that games it has just found are drawn in the same pass. The
// changed flag is cleared only after the redraw, which gives one redraw per reported change.
bool tarnlobby::loopStep(int& code) {
    session_.update();
    if (session_.isChanged()) {
        redrawGameList();
        session_.clearChanged();
    }
    // Returns before the sleep once the quit message is taken; code is then winMain's result.
    if (widgets_.check(code)) return true;
    // The pause keeps the polling loop from using a whole processor; without a clock the loop runs
    // on unpaused.
    if (plat::Clock* clock = plat::backend().clock) clock->sleepMs(5);
    return false;
}

void tarnlobby::handle(plat::ToolWindow& window, const plat::WidgetMessage& message) {
    // Set from the message because Create arrives before createLobbyWindow has stored the pointer,
    // and its handling already uses window_.
    window_ = &window;
    lobbyWndProc(message);
}

void tarnlobby::lobbyWndProc(const plat::WidgetMessage& message) {
    switch (message.kind) {
    case plat::WidgetMessageKind::Create:
        // Adding the controls in table order is what makes refs_[i] belong to Control i.
        // Reordering the table or the enum alone would connect captions and clicks to the wrong
        // controls.
        for (int i = 0; i < ControlCount; ++i) refs_[i] = window_->addControl(kControls[i]);
        // A missing picture leaves the plain window colour.
        window_->setBackground(path("quillomber_back.png"), 200, 310);
        window_->toForeground();
        initLobby();
        break;
    case plat::WidgetMessageKind::Destroy:
        // Makes widgets_.check report the quit with code 0, which ends the loop in winMain.
        widgets_.postQuit(0);
        break;
    case plat::WidgetMessageKind::Command:
        // Other notifications are dropped; texts and selections are read when a button needs them.
        if (message.notification == plat::Notification::Clicked) command(message.id);
        break;
    case plat::WidgetMessageKind::Timer:
        break;
    }
}

void tarnlobby::command(int id) {
    switch (id) {
    case kStartServer:
        // Has to come first: both the parameter text and the saved file are made from the state it
        // fills.
        readLobbyFields();
        {
            const std::string text = serverParameterText();
            writeNetConfig(state_.playerName, state_.serverName, state_.post, path("netconfig.txt"));
            startGame(text);
        }
        break;
    case kSaveExit:
        readLobbyFields();
        writeNetConfig(state_.playerName, state_.serverName, state_.post, path("netconfig.txt"));
        window_->destroy();
        break;
    case kLocalGames:
        // Remembered so that Refresh List repeats the same kind of search and the status line
        // knows which list is shown.
        state_.listMode = 1;
        session_.refreshLocalGames();
        showSearchStatus();
        redrawGameList();
        break;
    case kInternetGames:
        state_.listMode = 0;
        // The list is fetched before the ping so that the ping works on the new entries.
        session_.fetchMasterList();
        session_.pingInternetGames();
        showSearchStatus();
        redrawGameList();
        break;
    case kRefreshList:
        if (state_.listMode) {
            session_.refreshLocalGames();
        } else {
            session_.fetchMasterList();
            session_.pingInternetGames();
        }
        showSearchStatus();
        redrawGameList();
        break;
    case kJoin:
        readLobbyFields();
        // The names are saved even when no row is selected and joinSelectedGame starts nothing.
        writeNetConfig(state_.playerName, state_.serverName, state_.post, path("netconfig.txt"));
        joinSelectedGame();
        break;
    case kPostCheck:
        // The check mark is flipped here by hand; state_.post follows only at the next
        // readLobbyFields.
        window_->setChecked(refs_[PostCheck], !window_->checked(refs_[PostCheck]));
        break;
    case kSortName:
    case kSortPing:
    case kSortPlayers:
    case kSortType:
        // The group is kept exclusive by hand: all four are cleared, then the clicked one is set.
        // For id 16 the offset is 2, which gives the button SortPlayers and sort key 3.
        for (Control c : {SortName, SortPing, SortPlayers, SortType}) window_->setChecked(refs_[c], false);
        window_->setChecked(refs_[SortName + (id - kSortName)], true);
        state_.sortKey = id - kSortName + 1;
        redrawGameList();
        break;
    case kServerInfo:
        widgets_.messageBox(nullptr, state_.portMessage, "Server Info", plat::MessageIcon::Information);
        break;
    default:
        break;
    }
}

void tarnlobby::initLobby() {
    for (const char* t : kGameTypes) window_->addItem(refs_[GameTypeBox], t);
    for (const char* b : kBotCounts) window_->addItem(refs_[BotsBox], b);
    window_->select(refs_[BotsBox], 0);

    // The state's built-in names are passed in as the starting values. Names are stored with
    // underscores, so they are turned back into blanks before being shown.
    readNetConfig(state_.playerName, state_.serverName, state_.post, path("netconfig.txt"));
    underscoresToSpaces(state_.playerName);
    underscoresToSpaces(state_.serverName);
    window_->setText(refs_[PlayerEdit], state_.playerName);
    window_->setText(refs_[ServerEdit], state_.serverName);

    const plat::ControlRef types = refs_[GameTypeBox];
    // At start gameType is still "none", which matches no entry, so this loop leaves the box
    // without a selection.
    for (int i = 0; i < window_->itemCount(types); ++i)
        if (window_->itemText(types, i) == state_.gameType) window_->select(types, i);

    window_->setChecked(refs_[PostCheck], state_.post != 0);
    session_.init();
    window_->select(refs_[GameList], 0);
    loadLobbyLabels();
    // Matches the initial sortKey of 1.
    window_->setChecked(refs_[SortName], true);
    redrawGameList();
}

// Reads the file as pairs of key and value. "!JOIN Join_Game" captions the Join button "Join
// Game", while "!PING" captions its radio button and also fills its column in the header row. A
// word that is no key is skipped on its own.
void tarnlobby::loadLobbyLabels() {
    const std::string directory = readLobbyDirectory(path("config.txt"));
    std::ifstream in(path(plat::mapPath(directory + "\\local_multiplayer.txt")));
    // Without the file the captions from kControls stay and the header list gets no row.
    if (!in) return;
    std::string header = "x" + std::string(kHeaderLength - 1, ' ');
    copyLobbyText(state_.headerRow, sizeof state_.headerRow, header);
    const plat::ControlRef headerList = refs_[HeaderList];
    std::string word;
    while (in >> word) {
        for (const auto& label : kLabels) {
            if (word != label.key) continue;
            std::string value;
            // Leaves only the inner loop; the failed read then ends the outer one too.
            if (!(in >> value)) break;
            // Values are read up to the next white space, so the file writes a blank as an
            // underscore.
            for (char& c : value)
                if (c == '_') c = ' ';
            if (label.control >= 0) window_->setText(refs_[label.control], value);
            if (label.column != kNoHeader) writeColumn(header, value, static_cast<size_t>(label.column));
            if (label.control < 0 && label.column == kNoHeader)
                copyLobbyText(state_.portMessage, sizeof state_.portMessage, value);
            break;
        }
        // Repeated after each word, so the row shown at the end holds every column that was read.
        copyLobbyText(state_.headerRow, sizeof state_.headerRow, header);
        window_->clearItems(headerList);
        window_->addItem(headerList, state_.headerRow);
    }
}

// Afterwards the names in the state carry underscores while the edit fields still show blanks. The
// limit of 20 is the size of the name and bots buffers and lies within the 24 of gameType.
void tarnlobby::readLobbyFields() {
    copyLobbyText(state_.playerName, 20, window_->text(refs_[PlayerEdit]));
    spacesToUnderscores(state_.playerName);
    copyLobbyText(state_.serverName, 20, window_->text(refs_[ServerEdit]));
    spacesToUnderscores(state_.serverName);
    copyLobbyText(state_.gameType, 20, window_->text(refs_[GameTypeBox]));
    copyLobbyText(state_.botsText, 20, window_->text(refs_[BotsBox]));
    state_.post = window_->checked(refs_[PostCheck]) ? 1 : 0;
}

void tarnlobby::redrawGameList() {
    const plat::ControlRef list = refs_[GameList];
    window_->clearItems(list);
    // Copied to a local so that the comparison can capture the value. The sort reorders the
    // session's own list, and the rows are then added in that order.
    const int key = state_.sortKey;
    // std::list::sort is stable: equal records keep their order, newest first.
    session_.displayList().sort([key](const tarngameinfo& a, const tarngameinfo& b) {
        return compareGameInfo(a, b, key);
    });
    for (const tarngameinfo& g : session_.displayList()) window_->addItem(list, buildGameRow(g));
}

// With 500 entries kept and 20 left off, the line says that only the first 500 of 520 are pinged.
// In local mode, or with nothing left off, the empty text erases an earlier message.
void tarnlobby::showSearchStatus() {
    std::string status;
    if (!state_.listMode && session_.listedLeftOff() > 0) {
        const size_t kept = session_.masterEntries().size();
        status = "Only the first " + std::to_string(kept) + " of " + std::to_string(kept + session_.listedLeftOff()) +
                 " listed games are pinged.";
    }
    window_->setText(refs_[Status], status);
}

void tarnlobby::joinSelectedGame() {
    readLobbyFields();
    const plat::ControlRef list = refs_[GameList];
    const int row = window_->selection(list);
    // A negative row means that nothing is selected.
    if (row < 0) return;
    const std::string text = window_->itemText(list, row);
    // The address is cut from the row's text, so this depends on buildGameRow placing it at
    // kColumnAddress. At most 15 characters are copied; a shorter row leaves the remaining zeros,
    // and blanks copied after a short address vanish when the text is split.
    std::string address = "000.000.000.000";
    for (size_t i = 0; i < address.size() && kColumnAddress + i < text.size(); ++i)
        address[i] = text[kColumnAddress + i];
    startGame(clientParameterText(address));
}

std::string tarnlobby::serverParameterText() const {
    return std::string(state_.post ? "si" : "sl") + " " + state_.address + " " + withUnderscores(state_.playerName) +
           " " + withUnderscores(state_.serverName) + " " + withUnderscores(state_.gameType) + " " + state_.botsText;
}

// Uses the names as they stand, so readLobbyFields must have replaced their blanks first;
// otherwise one name would split into several words. The final 0 stands where a server's text has
// the bot count.
std::string tarnlobby::clientParameterText(const std::string& address) const {
    return std::string(" c ") + address + " " + state_.playerName + " " + state_.serverName + " " + state_.gameType +
           " 0";
}

void tarnlobby::startGame(const std::string& parameterText) {
    const std::string program = folder_.empty() ? "./Tarnwicket" : folder_ + "/Tarnwicket";
    // The starter's result is not looked at, so a failed start leaves the lobby running as before.
    starter_.startProgram(program, splitParameterText(parameterText), folder_);
}
