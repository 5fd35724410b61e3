#pragma once
// The typed line shared by the console and the chat box: an input line whose
// first character is a blank (the prompt is drawn over it), a cursor, the
// cursor line drawn over the input, and a history of entered lines.
#include <cstring>

// Typed codes from tarngame::getTypedKey.
enum : int {
    kKeyEnter = 13,
    kKeyBackspace = 8,
    kKeyLeft = 17,
    kKeyRight = 18,
    kKeyUp = 19,
    kKeyDown = 20,
};

template <int Width>
class tarnlineedit {
public:
    static constexpr int kHistory = 32;
    static constexpr int kRecallable = 31;

    void init() {
        std::memset(input_, 0, sizeof input_);
        std::memset(cursorLine_, 0, sizeof cursorLine_);
        std::memset(history_, 0, sizeof history_);
        std::strcpy(input_, " ");
        std::strcpy(cursorLine_, "_");
        cursor_ = 1;
        length_ = 1;
        historyCount_ = 0;
        historyIndex_ = -1;
    }

    // Back to the empty line after an entered one.
    void reset() {
        std::memset(input_, 0, sizeof input_);
        std::strcpy(input_, " ");
        cursor_ = 1;
        length_ = 1;
        historyIndex_ = -1;
        rebuildCursorLine();
    }

    // The input goes to entry 0; the oldest recallable entry drops out.
    void addHistory() {
        for (int i = kHistory - 2; i >= 0; --i) std::memcpy(history_[i + 1], history_[i], Width);
        std::memcpy(history_[0], input_, Width);
        if (++historyCount_ > kRecallable) historyCount_ = kRecallable;
    }

    // Applies one typed code other than Enter. Characters are inserted only
    // while the input is shorter than maxLength (leading blank included).
    void edit(int code, int maxLength) {
        if (maxLength > Width - 1) maxLength = Width - 1;
        switch (code) {
        case 0:
            break;
        case kKeyBackspace:
            if (cursor_ > 1) {
                std::memmove(input_ + cursor_ - 1, input_ + cursor_, size_t(length_ - cursor_ + 1));
                --length_;
                --cursor_;
            }
            break;
        case kKeyLeft:
            if (cursor_ > 1) --cursor_;
            break;
        case kKeyRight:
            if (cursor_ < Width) ++cursor_;
            break;
        case kKeyUp:
            if (historyCount_ > 0) {
                if (++historyIndex_ > historyCount_ - 1) historyIndex_ = historyCount_ - 1;
                recall();
            }
            break;
        case kKeyDown:
            if (historyCount_ > 0) {
                if (--historyIndex_ < 0) historyIndex_ = 0;
                recall();
            }
            break;
        default:
            if (length_ < maxLength) {
                std::memmove(input_ + cursor_ + 1, input_ + cursor_, size_t(length_ - cursor_ + 1));
                input_[cursor_] = static_cast<char>(code);
                ++length_;
                ++cursor_;
            }
            break;
        }
        if (cursor_ > length_) cursor_ = length_;
        if (cursor_ < 1) cursor_ = 1;
        rebuildCursorLine();
    }

    const char* input() const { return input_; }
    const char* cursorLine() const { return cursorLine_; }
    const char* history(int i) const { return i >= 0 && i < kHistory ? history_[i] : ""; }
    int cursor() const { return cursor_; }
    int length() const { return length_; }
    int historyCount() const { return historyCount_; }
    int historyIndex() const { return historyIndex_; }

private:
    void recall() {
        std::memcpy(input_, history_[historyIndex_], Width);
        input_[Width - 1] = '\0';
        length_ = static_cast<int>(std::strlen(input_));
        cursor_ = length_;
    }

    // Blanks with "_" under the cursor. The cursor can stand just past the last
    // character of a full line, so the buffer has room for one more.
    void rebuildCursorLine() {
        std::memset(cursorLine_, ' ', size_t(cursor_));
        cursorLine_[cursor_] = '_';
        cursorLine_[cursor_ + 1] = '\0';
    }

    char input_[Width] = {};
    char cursorLine_[Width + 1] = {};
    char history_[kHistory][Width] = {};
    int cursor_ = 1;
    int length_ = 1;
    int historyCount_ = 0;
    int historyIndex_ = -1;
};
