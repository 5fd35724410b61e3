#pragma once
// The lobby: one window in which the player names himself, sets up a server
// and starts the game as that server, or picks a game from the local or
// internet list and joins it. The game is started through its seven-word
// command line; the lobby stays open.
#include <string>
#include <vector>

#include "platform/widgets/widgets.h"

class tarnlobbysession;

// Starts the game for the lobby; tests put a recorder here.
class tarnlobbystarter {
public:
    virtual ~tarnlobbystarter() = default;
    // Starts a program with the argument words, in workingDir ("" keeps the
    // lobby's own). Nobody waits for it.
    virtual bool startProgram(const std::string& program, const std::vector<std::string>& args,
                              const std::string& workingDir) = 0;
};

// Through plat::spawnProgram: an argument vector, never a shell.
class tarnspawnstarter final : public tarnlobbystarter {
public:
    bool startProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workingDir) override;
};

struct tarnlobbystate {
    char playerName[20] = "Newb";
    char serverName[20] = "NewbLand";
    char address[32] = "127.0.0.1";  // the address word of a server's command line
    char portMessage[200] = "default port message";
    char botsText[20] = "0";
    char gameType[24] = "none";      // no entry of the game-type box is this word
    char headerRow[180] = "";
    int sortKey = 1;                 // 1 name, 2 ping, 3 players, 4 type
    unsigned char listMode = 1;      // 1 local games, 0 internet games
    int post = 0;                    // "Post to Internet" is checked
};

// The parameter text split into words the way the game's command line is:
// at blanks and tabs, runs of them counting as one.
std::vector<std::string> splitParameterText(const std::string& text);

class tarnlobby final : public plat::WidgetProc {
public:
    // The controls, in the order they are created.
    enum Control {
        SaveExit, LocalGames, InternetGames, RefreshList, Join, PlayerEdit, PlayerGroup, SetupGroup, StartServer,
        PostCheck, ServerInfo, GameTypeBox, BotsBox, ServerGroup, GameTypeGroup, BotsGroup, ServerEdit, GamesGroup,
        GameList, HeaderList, SortGroup, SortName, SortPing, SortPlayers, SortType, Status, ControlCount,
    };

    // folder: where "netconfig.txt", "config.txt", the data directory and the
    // game program are; "" is the working folder.
    tarnlobby(plat::WidgetSystem& widgets, tarnlobbysession& session, tarnlobbystarter& starter,
              std::string folder = "");
    tarnlobby(const tarnlobby&) = delete;
    tarnlobby& operator=(const tarnlobby&) = delete;

    // The program: creates and shows the window and runs the loop until the
    // quit message; returns its code (1 when the window can't be made).
    int winMain();
    // Creates the window, which creates its controls and runs initLobby.
    bool createLobbyWindow();
    // One pass of the loop: the session's update, a redraw when the list
    // changed, at most one window message, a 5 ms sleep. True once the quit
    // message has been taken, with its code.
    bool loopStep(int& code);

    void handle(plat::ToolWindow& window, const plat::WidgetMessage& message) override;
    void lobbyWndProc(const plat::WidgetMessage& message);

    void initLobby();
    void loadLobbyLabels();
    void readLobbyFields();
    void redrawGameList();
    // The status line under the game list: what the last search left out.
    void showSearchStatus();
    void joinSelectedGame();

    // The parameter texts of the game's command line.
    std::string serverParameterText() const;
    std::string clientParameterText(const std::string& address) const;

    plat::ToolWindow* window() const { return window_; }
    plat::ControlRef control(Control c) const { return c >= 0 && c < ControlCount ? refs_[c] : plat::kNoControl; }
    const tarnlobbystate& state() const { return state_; }

private:
    std::string path(const std::string& name) const;
    void command(int id);
    void startGame(const std::string& parameterText);

    plat::WidgetSystem& widgets_;
    tarnlobbysession& session_;
    tarnlobbystarter& starter_;
    std::string folder_;
    plat::ToolWindow* window_ = nullptr;
    plat::ControlRef refs_[ControlCount];
    tarnlobbystate state_;
};
