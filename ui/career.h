#pragma once
#include <cstdint>

// The player profile, copied whole in and out of save games.
struct tarnprofile {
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
};
static_assert(sizeof(tarnprofile) == 100, "tarnprofile is 100 bytes");

// A town with its trader and dealer.
struct tarntown {
    char name[255];
    int32_t storeCash;
    int32_t stock[5];
    int32_t price[5];
    int32_t dealerCar[8];
};
static_assert(sizeof(tarntown) == 332, "tarntown is 332 bytes");

class tarntowntable {
public:
    void init() {}
    tarntown current[128];
    tarntown initial[128];
    int32_t count = 0;
};
