#pragma once
// The multiplayer chat: lines that fade out after their display time and,
// while open, a typed line sent to the other players.
#include "engine/sprite.h"
#include "ui/lineedit.h"

namespace plat { class Font; }

class tarnchatbox {
public:
    static constexpr int kLines = 200;
    static constexpr int kWidth = 60;
    static constexpr int kMaxPrint = 59;
    static constexpr int kLinePrefix = 56;   // name and text of a sent line

    tarnchatbox() = default;
    ~tarnchatbox();
    tarnchatbox(const tarnchatbox&) = delete;
    tarnchatbox& operator=(const tarnchatbox&) = delete;

    void init();
    // Appends a line shown for the given seconds; a text over 59 characters is
    // refused (false, nothing changes).
    bool print(const char* text, float seconds);
    // A line relayed from the network: over 59 characters it is cut, so a long
    // name and text still show.
    bool printRelayed(const char* text, float seconds);
    bool printFloat(float value);
    bool printInt(int value);
    void setChatMap(int textureSlot);
    // Opens only while a network session runs; the chat never pauses.
    void open();
    void close() { open_ = false; }
    bool isOpen() const { return open_; }
    void update(double dt);
    void draw();
    void drawText();
    void onLostDevice();
    void onResetDevice();
    // Takes one typed code from the game's input.
    void handleKeys();
    // One typed code: editing, or Enter to send or print the line.
    void handleKey(int code);

    // What Enter does with the input in a session mode: the text to send to
    // the session (send true) or to print here. The line is "name:" and the
    // first 56 - length(name) characters of the input; a client sends only
    // those characters (the server puts the sender's name in front).
    static void composeLine(int mode, const char* name, const char* input, char out[kWidth], bool& send);
    // How many characters the input may hold with this player name.
    static int inputLimit(const char* name);

    const char* recentLine(int back) const;
    float recentTimer(int back) const;
    int head() const { return head_; }
    const tarnlineedit<kWidth>& editor() const { return edit_; }
    int getLineHeight() const { return lineHeight_; }
    int getVisibleLines() const { return visibleLines_; }
    plat::Font* getFont() const { return font_; }
    const tarnsprite& getBackground() const { return background_; }

private:
    void enter();
    int ringIndex(int back) const { return ((head_ - back) % kLines + kLines) % kLines; }

    plat::Font* font_ = nullptr;
    bool open_ = false;
    char lines_[kLines][kWidth] = {};
    tarnlineedit<kWidth> edit_;
    float timers_[kLines] = {};
    char prompt_[3] = ">";
    int lineHeight_ = 16;
    int head_ = 0;
    int visibleLines_ = 10;
    float blinkTimer_ = 0;
    bool blinkOn_ = true;
    tarnsprite background_;
};
