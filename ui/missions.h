#pragma once
// Career missions and the mission board: jobs defined by scripts, offered by
// a town's board, shown as icons on the career map once accepted and started
// by driving into them.
#include <cstdint>

#include "engine/sprite.h"

// What "addMission" fills in; the board copies it into a slot.
struct tarnmissiondef {
    char name[256];           // 255 used; the key of save games
    char script[256];         // 255 used; run when the player enters the mission
    char description[512];    // 511 used; the mission requester's text
    float x, y;
    float radius;
    int32_t state;            // the first state
    int32_t town;             // the town whose board offers it; -2 any town
    int32_t prerequisite1, prerequisite2;   // board slots; -1 none
    bool slowOnly;
    bool finalOnComplete;
    bool repeatOnComplete;
    int32_t countdown;        // new days a completed mission waits
    int32_t group;            // -1 ordinary, -2 teaser icon, else the stage its icon shows in
    bool completeOnAccept;
};

// Mission states.
namespace tarnmissionstate {
constexpr int kOffered = 1, kAccepted = 2, kDone = 4, kOfferedAgain = 5, kAcceptedAgain = 6, kWaiting = 7;
} // namespace tarnmissionstate

class tarnmissionboard;

// One mission; the sprite is its map icon.
class tarnmission : public tarnsprite {
public:
    static constexpr float kSlowSpeed = 4.0f;
    static constexpr float kLeaveFactor = 1.5f;   // radii to leave before it starts again

    void init(int textureSlot, const tarnmissiondef& definition, int id, const tarnmissionboard* board);

    float getX() const { return missionX_; }
    float getY() const { return missionY_; }
    float getRadius() const { return radius_; }
    float getIconRadius() const { return iconRadius_; }
    int getTown() const { return town_; }
    int getGroup() const { return group_; }
    int getId() const { return id_; }
    int getState() const { return state_; }
    void setState(int state) { state_ = state; }
    int getCountdown() const { return countdown_; }
    void setCountdown(int days) { countdown_ = days; }
    int getCountdownLength() const { return countdownLength_; }
    int getPrerequisite1() const { return prerequisite1_; }
    int getPrerequisite2() const { return prerequisite2_; }
    bool isSlowOnly() const { return slowOnly_; }
    const char* getName() const { return name_; }
    const char* getScript() const { return script_; }
    const char* getDescription() const { return description_; }
    bool completesOnAccept() const { return completeOnAccept_; }

    // Accepted (2 or 6): on the map.
    bool isOnMap() const;
    // Offered (1 or 5) and both prerequisites done (state 4 or more).
    bool isAvailable() const;
    // Both prerequisites at least accepted.
    bool arePrerequisitesShown() const;
    void complete();
    void onNewDay();
    // True when the player's car entered it in this frame (its script ran).
    bool checkEnter(double dt, int slot);
    void drawIcon() { draw(); }
    void drawCaption();
    void runScript() const;

private:
    const tarnmissionboard* board_ = nullptr;
    char name_[256] = {};
    char script_[256] = {};
    char description_[512] = {};
    float missionX_ = 0, missionY_ = 0;
    float radius_ = 0;
    float iconRadius_ = 0;
    bool slowOnly_ = false;
    bool finalOnComplete_ = false;
    bool repeatOnComplete_ = false;
    bool completeOnAccept_ = false;
    int id_ = -1;
    int state_ = 0;
    int town_ = 0;
    int prerequisite1_ = -1, prerequisite2_ = -1;
    int countdownLength_ = 0;
    int countdown_ = 0;
    int group_ = -1;
};

class tarnmissionboard {
public:
    static constexpr int kMissions = 256;

    // At setup: the placeholder filled, no slot used, nothing entered or selected.
    void reset();

    // The new slot, or -1 when all 256 are used.
    int addMission(int textureSlot, const tarnmissiondef& definition);
    int getMissionCount() const;
    // The last used slot whose name matches exactly, or -1.
    int findMission(const char* name) const;
    // The slot's mission (used or not); the placeholder outside 0 to 255.
    const tarnmission& getMission(int slot) const;
    // The n-th available mission of the current town (or of any town), or the placeholder.
    const tarnmission& getAvailableMission(int n) const;
    const tarnmission& getPlaceholder() const { return placeholder_; }
    bool isUsed(int slot) const { return isSlot(slot) && used_[slot]; }

    // State changes act on used slots only.
    void setMissionState(int slot, int state);
    void setMissionStateAndCountdown(int slot, int state, int countdown);
    void completeMission(int slot);
    void releaseMission(int slot);
    void acceptMission(int slot);
    // The current mission; -1 none (a slot above 255 is ignored).
    void setInMission(int slot);
    int getInMission() const { return selected_; }
    void completeInMission();
    void setEntered(int slot) { entered_ = slot; }
    int getEntered() const { return entered_; }

    // Accepted missions of group -1 or of the profile's stage; teasers (group
    // -2) once both prerequisites are accepted.
    bool isIconShown(int slot) const;

    void update(double dt);
    void draw();
    void drawText();
    void onNewDay();

private:
    static bool isSlot(int slot) { return slot >= 0 && slot < kMissions; }
    tarnmission* usedMission(int slot) { return isUsed(slot) ? &missions_[slot] : nullptr; }

    int entered_ = -1;
    tarnmission missions_[kMissions];
    bool used_[kMissions] = {};
    int selected_ = -1;
    tarnmission placeholder_;
};
