#pragma once
// The debug console: the program's one diagnostic output (a ring of 200 lines
// of at most 79 characters) and, while open, a line of script text to run.
#include "engine/sprite.h"
#include "ui/lineedit.h"

namespace plat { class Font; }

class tarnconsole {
public:
    static constexpr int kLines = 200;
    static constexpr int kWidth = 80;
    static constexpr int kMaxInput = 79;   // characters, the leading blank included
    static constexpr int kErrorBuffer = 80;

    tarnconsole() = default;
    ~tarnconsole();
    tarnconsole(const tarnconsole&) = delete;
    tarnconsole& operator=(const tarnconsole&) = delete;

    void init();
    // Appends one line; a longer text is cut at 79 characters.
    bool print(const char* text);
    bool printInt(int value);
    bool printFloat(float value);
    // Opening pushes one level of the game's pause, closing pops it.
    void open();
    void close();
    bool isOpen() const { return open_; }
    void update(double dt);
    void draw();
    void drawText();
    void onLostDevice();
    void onResetDevice();
    // Takes one typed code from the game's input.
    void handleKeys();
    // One typed code: editing, or Enter to run the line.
    void handleKey(int code);

    // The line printed `back` prints before the newest (0 = newest).
    const char* recentLine(int back) const;
    const char* line(int index) const { return index >= 0 && index < kLines ? lines_[index] : ""; }
    int head() const { return head_; }
    const tarnlineedit<kWidth>& editor() const { return edit_; }
    int getLineHeight() const { return lineHeight_; }
    int getVisibleLines() const { return visibleLines_; }
    bool isBlinkOn() const { return blinkOn_; }
    plat::Font* getFont() const { return font_; }
    const tarnsprite& getBackground() const { return background_; }

    // Pixels per text line for a screen height: at least 16.
    static int lineHeightFor(int screenHeight);

private:
    void enter();

    plat::Font* font_ = nullptr;
    bool open_ = false;
    char lines_[kLines][kWidth] = {};
    tarnlineedit<kWidth> edit_;
    char prompt_[3] = ">";
    int lineHeight_ = 16;
    int head_ = 0;
    int visibleLines_ = 10;
    float blinkTimer_ = 0;
    bool blinkOn_ = true;
    tarnsprite background_;
};

// The console's and the chat box's font: "Lucida Console" at four fifths of
// the line height.
plat::Font* createPanelFont(int lineHeight);
