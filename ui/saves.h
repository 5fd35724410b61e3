#pragma once
// Save games: the career state as a text file of keyed lines under the
// script host's working directory ("saves/<name>.fsv"), and the five slots
// "slot0" to "slot4" of the menus.
#include <cstddef>
#include <string>

class tarnsavemanager {
public:
    static constexpr int kSlots = 5;
    // Far above what 128 towns and 256 missions take; anything larger is no save.
    static constexpr std::size_t kMaxFileSize = 1u << 20;
    static constexpr std::size_t kMaxWord = 255;    // characters of a word in a save
    static constexpr std::size_t kLabelLength = 255;

    void init() { currentSlot_ = -1; }

    // Writes the career state, replacing the file only once the new one is
    // complete. Only in game mode 0 or 3 with a player car; false when nothing
    // was written.
    bool saveGame(const char* name);
    // Reads a save back. A missing, oversized or damaged file changes nothing
    // and gives false; a refused one says why on the console and the message line.
    bool loadGame(const char* name);
    void newGame(const char* name);
    void setSlot(int slot);
    void loadSlot(int slot);
    // Saves under the current slot; false without a slot 0 to 4.
    bool saveSlot();
    void listSaves();
    // The player name in a slot's file, or "-empty-"; a file that loading
    // would refuse is labelled damaged.
    std::string getSlotLabel(int slot) const;
    int getCurrentSlot() const { return currentSlot_; }

    // The file of a save name; separators in the name stay inside the folder.
    std::string getSavePath(const char* name) const;
    // The file text of the running career.
    std::string buildSaveText() const;

private:
    int currentSlot_ = -1;
};
