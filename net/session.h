#pragma once
// The network session; its behaviour is built with multiplayer. Until then no
// session ever runs, so every query answers as a game without network.
class tarnnetsession {
public:
    void init(int startMode, const char* address, const char* serverName, int number) {
        (void)startMode; (void)address; (void)serverName; (void)number;
    }
    int getMode() const { return 0; }         // 0 none, 1 server, 2 client
    void sendChat(const char* text) { (void)text; }
    int getGameType() const { return 0; }
    bool isRoundOver() const { return false; }
    bool isSoccer() const { return false; }
    void update(double) {}
    void tick() {}
    void delist() {}
    void drawScoreboard() {}
    void drawHud() {}
    void setShowScores(bool) {}
    bool startClient(const char*) { return false; }
    bool startServer(bool listed) { (void)listed; return false; }
    void scoreGoal(int) {}
    void recordLocalMob(int) {}
};
