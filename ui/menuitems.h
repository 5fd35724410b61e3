#pragma once
// The menu's widgets: the row base class and the general rows (button,
// slider, status line) and the text-entry popup. Positions are UI units from
// the view's top-left corner, x right and y down, 75 to the view height.
// Widgets act only by running their script text, as the last step of their
// update and from a copy, so a command may clear the menu that holds them.
#include "engine/sprite.h"

class tarngame;

class tarnmenuitem {
public:
    tarnmenuitem() = default;
    virtual ~tarnmenuitem() = default;
    tarnmenuitem(const tarnmenuitem&) = delete;
    tarnmenuitem& operator=(const tarnmenuitem&) = delete;

    // Size (UI and world) back to 0; the position stays.
    virtual void reset();
    // The world rectangle from the UI rectangle; widgets place their sprites.
    virtual void layout();
    // Lays out while the menu settles or when the camera moved.
    virtual void update(double dt);
    virtual void draw() {}
    virtual void drawText() {}

    void setPosition(float x, float y);
    void setSize(float w, float h);
    // World point inside the world rectangle, edges included.
    bool contains(float px, float py) const;

    float getX() const { return x_; }
    float getY() const { return y_; }
    float getW() const { return w_; }
    float getH() const { return h_; }
    float getWorldX() const { return worldX_; }
    float getWorldY() const { return worldY_; }
    float getWorldW() const { return worldW_; }
    float getWorldH() const { return worldH_; }

protected:
    // A text at a UI point, through the game's text drawing.
    static void drawUiText(float x, float y, const char* text, int colour, int style, int alignment);
    static float uiScale();

    float x_ = 0, y_ = 0;
    float w_ = 0, h_ = 0;
    float worldW_ = 0, worldH_ = 0;
    float worldX_ = 0, worldY_ = 0;
};

class tarnbutton : public tarnmenuitem {
public:
    static constexpr int kLabelSize = 80;     // 79 characters kept
    static constexpr int kCommandSize = 257;  // 256 characters kept

    void init(float x, float y, float w, float h, int backgroundSlot, int iconSlot, bool title, const char* label,
              const char* command, bool centred, bool autoRepeat, bool flipped);
    void setTextures(int backgroundSlot, int iconSlot);
    void setLabel(const char* text);
    void setCommand(const char* text);
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    void setHighlighted(bool on) { highlighted_ = on; }

    void layout() override;
    void update(double dt) override;
    void draw() override;
    void drawText() override;

    const char* getLabel() const { return label_; }
    const char* getCommand() const { return command_; }
    bool isHover() const { return hover_; }
    bool isPressed() const { return pressed_; }
    bool isRepeated() const { return repeated_; }
    bool isTitle() const { return title_; }
    bool isCentred() const { return centred_; }
    float getRepeatTimer() const { return repeatTimer_; }
    float getRepeatInterval() const { return repeatInterval_; }
    // The colour index the label is drawn in now.
    int labelColour() const;
    const tarnsprite& getBackground() const { return background_; }
    const tarnsprite& getIcon() const { return icon_; }

protected:
    tarnsprite background_;
    tarnsprite icon_;
    bool hover_ = false;
    bool pressed_ = false;
    bool repeated_ = false;
    bool title_ = false;
    bool centred_ = false;
    bool autoRepeat_ = false;
    float repeatTimer_ = 0.5f;
    float repeatInterval_ = 0.5f;
    bool flipped_ = false;
    bool enabled_ = true;
    bool highlighted_ = false;
    char label_[kLabelSize] = {};
    char command_[kCommandSize] = {};
};

class tarnslider : public tarnmenuitem {
public:
    static constexpr int kLabelSize = 80;
    static constexpr int kFunctionSize = 255;   // 254 characters kept
    // Room for the call with the longest name, and for its quoted form.
    static constexpr int kCallSize = kFunctionSize + 16;
    static constexpr int kPrintSize = 2 * kCallSize + 10;

    void init(float x, float y, float w, float h, int backgroundSlot, int iconSlot, int trackSlot, const char* label,
              const char* function, float value);

    void layout() override;
    void update(double dt) override;
    void draw() override;
    void drawText() override;

    // The call text: the function name and the value, "name(0.500000)".
    void composeCall(char* out, int size) const;
    // The call text as the argument of print, quoted so that it prints.
    void composePrint(char* out, int size) const;
    void runCall() const;
    void printCall() const;

    float getValue() const { return value_; }
    bool isDragging() const { return dragging_; }
    bool isHover() const { return hover_; }
    const char* getLabel() const { return label_; }
    const char* getFunction() const { return function_; }
    const tarnsprite& getKnob() const { return knob_; }

private:
    tarnsprite background_;
    tarnsprite icon_;
    tarnsprite knob_;
    tarnsprite track_;
    float value_ = 0;
    float dragLastX_ = 0;
    char label_[kLabelSize] = {};
    char function_[kFunctionSize] = {};
    bool hover_ = false;
    bool dragging_ = false;
};

// What a status line shows of the career.
struct tarnstatussources {
    char playerName[16] = {};
    int cash = 0;
    int gunSpace = 0;       // of the player's car
    int freeGunSpace = 0;   // gun space less the mounted guns
    int cargoCarried = 0;
    int cargoRoom = 0;      // of the player's car
    char storeName[256] = {};
};

class tarnstatusline : public tarnbutton {
public:
    static constexpr int kTextSize = 80;

    void init(float x, float y, float w, float h, int backgroundSlot, int iconSlot, int kind, bool title);
    void update(double dt) override;
    void drawText() override;

    // Fills the label and the texts for this line's kind.
    void fill(const tarnstatussources& sources);
    // The career values as the game holds them now.
    static tarnstatussources readSources(tarngame& game);

    int getKind() const { return kind_; }
    const char* getText1() const { return text1_; }
    const char* getText2() const { return text2_; }
    const char* getText3() const { return text3_; }

private:
    int kind_ = 0;
    char text1_[kTextSize] = {};
    char text2_[kTextSize] = {};
    char text3_[kTextSize] = {};
};

class tarntexter : public tarnmenuitem {
public:
    static constexpr int kTextSize = 80;        // 79 characters kept
    static constexpr int kFunctionSize = 255;   // 254 characters kept
    // The composed call: the function name and the typed text quoted, every
    // character of it escaped at worst.
    static constexpr int kCommandSize = kFunctionSize + 2 * kTextSize + 4;
    // Typing at the end stops here; inserting before the end may go on.
    static constexpr int kCursorStop = 12;

    void init(float x, float y, float w, float h, int slot);
    void setup(const char* prompt, const char* yesLabel, const char* noLabel, const char* function,
               const char* noCommand, int backgroundSlot, int buttonSlot);

    void update(double dt) override;
    // Also reads the typed keys, once per rendered frame.
    void draw() override;
    void drawText() override;

    void handleKeys();
    // One typed code (tarngame::getTypedKey's codes).
    void handleKey(int code);
    void composeCommand();

    const char* getTyped() const { return typed_; }
    const char* getCursorLine() const { return cursorLine_; }
    int getCursor() const { return cursor_; }
    int getLength() const { return length_; }
    const char* getCommand() const { return command_; }
    const char* getPrompt() const { return prompt_; }
    const char* getFunction() const { return function_; }
    bool isCursorVisible() const { return cursorVisible_; }
    tarnbutton& getYesButton() { return yesButton_; }
    tarnbutton& getNoButton() { return noButton_; }

private:
    void rebuildCursorLine();

    tarnsprite background_;
    char prompt_[kTextSize] = {};
    char yesLabel_[kTextSize] = {};
    char noLabel_[kTextSize] = {};
    char function_[kFunctionSize] = {};
    char command_[kCommandSize] = {};
    char typed_[kTextSize] = {};
    char cursorLine_[kTextSize + 1] = {};
    int cursor_ = 1;
    int length_ = 1;
    float blinkTimer_ = 0;
    bool cursorVisible_ = true;
    tarnbutton yesButton_;
    tarnbutton noButton_;
};

// Copies at most `size` - 1 characters of `text` (null gives "") and terminates.
void copyMenuText(char* out, int size, const char* text);
