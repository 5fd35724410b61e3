#pragma once
// Career state kept by the game object: the player profile, the towns with
// their traders and dealers, and the goods they trade.
#include <array>
#include <cstdint>

// Goods kinds 0 to 4; kind 5 is the cash row of the store screen.
namespace tarngoods {
constexpr int kCarParts = 0, kTequila = 1, kFireworks = 2, kSwag = 3, kPills = 4;
constexpr int kKinds = 5;
constexpr int kCashRow = 5;
} // namespace tarngoods

// One count or price per goods kind.
using tarngoodscounts = std::array<int32_t, tarngoods::kKinds>;

// The player profile, copied whole in and out of save games.
struct tarnprofile {
    static constexpr int kNameLength = 15;   // characters, without the terminator

    char name[16];
    float mapX, mapY;
    float mapAngle;
    float health;
    int32_t careerLinkPoint;
    int32_t otherLinkPoint;
    int32_t cash;
    float mouse;
    int32_t musicOn;
    float musicVolume;
    int32_t difficulty;
    int32_t stage;
    int32_t repairs;
    int32_t scouting;
    int32_t weapons;
    int32_t carParts, tequila, fireworks, swag, pills;
    uint32_t ticks;

    // Fits a name into the field: at most 15 characters, always terminated.
    void setName(const char* text);
    tarngoodscounts getCargo() const { return {carParts, tequila, fireworks, swag, pills}; }
    void setCargo(const tarngoodscounts& c);
    // The carried count of a goods kind (0 to 4).
    int32_t& cargo(int kind);
};
static_assert(sizeof(tarnprofile) == 100, "tarnprofile is 100 bytes");

// A town with its trader and dealer.
struct tarntown {
    static constexpr int kNameLength = 254;   // characters, without the terminator
    static constexpr int kDealerCars = 8;

    char name[255];
    int32_t storeCash;
    int32_t stock[5];
    int32_t price[5];
    int32_t dealerCar[8];

    void setName(const char* text);
};
static_assert(sizeof(tarntown) == 332, "tarntown is 332 bytes");

// The towns as they are now, and as they were first added (the target of the
// drift and of a restart). Append-only.
class tarntowntable {
public:
    static constexpr int kTowns = 128;
    static constexpr int32_t kCashStep = 100;
    static constexpr int32_t kStockStep = 2;

    // Current records and count zeroed.
    void clear();
    // The record goes to both arrays; its index, or -1 when 128 are stored.
    int addTown(const tarntown& record);
    // Replaces a current record; outside the stored towns the console gets
    // "town out of range" and nothing changes (false).
    bool setTown(const tarntown& record, int index);
    // A copy of a current record; an all-zero record outside the stored towns.
    tarntown getTown(int index) const;
    tarntown getInitialTown(int index) const;
    int getTownCount() const { return count_; }
    bool isTown(int index) const { return index >= 0 && index < count_; }
    // Every current record back to its first one.
    void restartTowns();
    // Store cash and stock one step toward their first values.
    void driftTowns();

private:
    tarntown current_[kTowns] = {};
    tarntown initial_[kTowns] = {};
    int32_t count_ = 0;
};
