#pragma once
// Type templates filled by scripts and sent to joining clients byte for byte.
// Every record is a wire format: little-endian 32-bit words, IEEE singles,
// one-byte flags in the low byte of their word with the other three bytes
// reserved (0). The structs below are that layout; sizes and key offsets are
// asserted, so a struct copy is the byte image.
#include <cstddef>
#include <cstdint>
#include <limits>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "template records are little-endian byte images");
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4, "template floats are IEEE singles");

// The part of a gun type that describes the gun to stores, saves and the network.
struct tarnguninfo {
    char name[80];             // NUL-terminated
    int32_t price;
    int32_t displayIcon;
    int32_t size;              // gun space taken on a car
    uint8_t freeFire;
    uint8_t reserved93[3];
    int32_t gunTypeIndex;      // own index of the gun type; -1 for an empty mount
};
static_assert(sizeof(tarnguninfo) == 100, "tarnguninfo is 100 bytes");
static_assert(offsetof(tarnguninfo, price) == 80 && offsetof(tarnguninfo, freeFire) == 92 &&
              offsetof(tarnguninfo, gunTypeIndex) == 96, "tarnguninfo layout");

struct tarncartype {
    int32_t kind;              // 0 = car; only kind 0 makes cars
    char name[80];
    int32_t price;
    int32_t gunSpace;
    int32_t cargoRoom;
    int32_t ownIndex;
    int32_t startTexture;
    int32_t bodyTextureA;      // sun on one side
    int32_t overlayTexture1;
    int32_t bodyTextureB;      // sun on the other side
    int32_t overlayTexture2;
    float width;
    float length;
    float mass;
    int32_t maxStructure;
    int32_t startStructure;
    float driveForce;
    float topSpeed;
    float reverseForce;
    float gripLimit;
    float slideFriction;
    float maxSteer;
    float steerRate;
    int32_t engineLoop;
    int32_t reserved172;       // written by the script function, read by nothing
    int32_t reserved176;
    float gearSpeed;
    int32_t reserved184;
    int32_t destroyEffect;
    int32_t wreckTexture;
    float turretAlong;
    float turretSide;
    float turretShift;
};
static_assert(sizeof(tarncartype) == 208, "tarncartype is 208 bytes");
static_assert(offsetof(tarncartype, price) == 84 && offsetof(tarncartype, ownIndex) == 96 &&
              offsetof(tarncartype, width) == 120 && offsetof(tarncartype, engineLoop) == 168 &&
              offsetof(tarncartype, gearSpeed) == 180 && offsetof(tarncartype, turretShift) == 204,
              "tarncartype layout");

// Gun types: word 0 is the kind, the rest is laid out by kind.
enum tarngunkind : int32_t { kGunRay = 0, kGunBullet = 1, kGunRC = 2, kGunOil = 3 };

struct tarnraygunfields {
    int32_t kind;
    int32_t displayIcon;
    int32_t turretTexture;     // -1: no turret
    tarnguninfo info;
    float range;
    int32_t damage;
    float push;
    float fireInterval;
    float reloadTime;
    int32_t clipSize;
    int32_t burstSize;
    int32_t pellets;
    int32_t flashTexture;
    int32_t fireSound;
    int32_t reloadSound;
    int32_t impactSound;
    int32_t reserved160[4];
    int32_t impactElement;
    float turnLimit;
    float baseAngle;
    float spread;
    uint8_t sideMount;
    uint8_t freeFire;
    uint8_t aimLimit;
    uint8_t reserved195;
};
static_assert(sizeof(tarnraygunfields) == 196, "ray gun type is 196 bytes");
static_assert(offsetof(tarnraygunfields, info) == 12 && offsetof(tarnraygunfields, range) == 112 &&
              offsetof(tarnraygunfields, impactElement) == 176 && offsetof(tarnraygunfields, sideMount) == 192,
              "ray gun type layout");

struct tarnbulletgunfields {
    int32_t kind;
    int32_t displayIcon;
    int32_t turretTexture;
    tarnguninfo info;
    float range;
    float bulletSpeed;
    float fireInterval;
    float reloadTime;
    int32_t clipSize;
    int32_t burstSize;
    int32_t pellets;
    int32_t flashTexture;
    int32_t bulletType;
    int32_t reserved148;
    int32_t fireSound;
    int32_t reloadSound;
    int32_t reserved160;
    int32_t reserved164;
    float turnLimit;
    float baseAngle;
    float spread;
    uint8_t sideMount;
    uint8_t freeFire;
    uint8_t aimLimit;
    uint8_t reserved183;
    float maxAimDistance;
    int32_t reserved188;
    int32_t reserved192;
};
static_assert(sizeof(tarnbulletgunfields) == 196, "bullet gun type is 196 bytes");
static_assert(offsetof(tarnbulletgunfields, range) == 112 && offsetof(tarnbulletgunfields, bulletType) == 144 &&
              offsetof(tarnbulletgunfields, turnLimit) == 168 && offsetof(tarnbulletgunfields, sideMount) == 180 &&
              offsetof(tarnbulletgunfields, maxAimDistance) == 184, "bullet gun type layout");

struct tarnrcgunfields {
    int32_t kind;
    int32_t displayIcon;
    int32_t displayIconOut;    // while a car bomb is out
    tarnguninfo info;
    float range;
    float fireInterval;
    float reloadTime;
    int32_t clipSize;
    int32_t burstSize;
    int32_t bombCarType;
    int32_t flashTexture;
    int32_t reserved140;
    int32_t blastDamage;
    float blastForce;
    float blastRadius;
    int32_t blastEffect;
    int32_t fireSound;
    int32_t reloadSound;
    float turnLimit;
    float baseAngle;
    uint8_t sideMount;
    uint8_t freeFire;
    uint8_t reserved178[2];
    int32_t reserved180[4];
};
static_assert(sizeof(tarnrcgunfields) == 196, "RC gun type is 196 bytes");
static_assert(offsetof(tarnrcgunfields, bombCarType) == 132 && offsetof(tarnrcgunfields, blastEffect) == 156 &&
              offsetof(tarnrcgunfields, turnLimit) == 168 && offsetof(tarnrcgunfields, sideMount) == 176,
              "RC gun type layout");

struct tarnoilgunfields {
    int32_t kind;
    int32_t displayIcon;
    tarnguninfo info;          // at offset 8 in this kind
    float range;
    float fireInterval;
    float reloadTime;
    int32_t clipSize;
    int32_t burstSize;
    int32_t flashTexture;
    int32_t reserved132;
    int32_t oilType;
    int32_t fireSound;
    int32_t reloadSound;
    float baseAngle;
    uint8_t sideMount;
    uint8_t freeFire;
    uint8_t reserved154[2];
    int32_t reserved156[10];
};
static_assert(sizeof(tarnoilgunfields) == 196, "oil gun type is 196 bytes");
static_assert(offsetof(tarnoilgunfields, info) == 8 && offsetof(tarnoilgunfields, range) == 108 &&
              offsetof(tarnoilgunfields, oilType) == 136 && offsetof(tarnoilgunfields, sideMount) == 152,
              "oil gun type layout");

// One record, read through the member of its kind. All four share the kind word
// and the display icon at the same offsets.
union tarnguntype {
    tarnbulletgunfields bullet;
    tarnraygunfields ray;
    tarnrcgunfields rc;
    tarnoilgunfields oil;
    unsigned char bytes[196];
};
static_assert(sizeof(tarnguntype) == 196, "tarnguntype is 196 bytes");

struct tarnbullettype {
    int32_t impactDamage;
    float mass;
    float size;                // width = height; also the shadow's size
    int32_t texture;
    uint8_t blast;
    uint8_t reserved17[3];
    int32_t blastDamage;
    float blastForce;
    float blastRadius;
    float fuse;                // not 0: the bullet is fused
    int32_t reserved36;
    int32_t hitEffect;         // -1 none
    uint8_t lands;             // byte 44
    uint8_t trail;             // byte 45
    uint8_t reserved46[2];
    int32_t trailElement;
    int32_t trailChance;       // percent per fixed tick
    float trailScatter;
    float trailSpeedFactor;
    float spin;
    uint8_t shadow;            // byte 68
    uint8_t glow;              // byte 69
    uint8_t reserved70[2];
    int32_t glowTexture;
    float glowSize;
};
static_assert(sizeof(tarnbullettype) == 80, "tarnbullettype is 80 bytes");
static_assert(offsetof(tarnbullettype, hitEffect) == 40 && offsetof(tarnbullettype, lands) == 44 &&
              offsetof(tarnbullettype, trail) == 45 && offsetof(tarnbullettype, shadow) == 68 &&
              offsetof(tarnbullettype, glow) == 69 && offsetof(tarnbullettype, glowSize) == 76,
              "tarnbullettype layout");

struct tarnoiltype {
    int32_t damage;
    float gripLoss;
    float lifetime;
    float size;
    int32_t texture;
    uint8_t splash;
    uint8_t reserved21[3];
    int32_t splashElement;     // -1 none
};
static_assert(sizeof(tarnoiltype) == 28, "tarnoiltype is 28 bytes");
static_assert(offsetof(tarnoiltype, splash) == 20 && offsetof(tarnoiltype, splashElement) == 24,
              "tarnoiltype layout");

// The template of one particle.
struct tarnvisualelement {
    int32_t texture;
    uint8_t additive;
    uint8_t reserved5[3];
    float width;
    float height;
    float life;                // 10000 or more never runs out
    uint8_t fadeIn;            // byte 20
    uint8_t fadeOut;           // byte 21
    uint8_t reserved22[2];
    float widthGrowth;
    float heightGrowth;
};
static_assert(sizeof(tarnvisualelement) == 32, "tarnvisualelement is 32 bytes");
static_assert(offsetof(tarnvisualelement, fadeIn) == 20 && offsetof(tarnvisualelement, heightGrowth) == 28,
              "tarnvisualelement layout");

// One stage of a visual effect: a burst of particles.
struct tarneffectstage {
    int32_t element;
    float delay;               // after the previous stage (after the start for stage 0)
    int32_t count;
    float scatterX;
    float scatterY;
    float directionOffset;
    float directionSpread;
    float speed;
    float speedSpread;
    float friction;
    float spin;
    float spinSpread;
};
static_assert(sizeof(tarneffectstage) == 48, "an effect stage is 48 bytes");

// The template of an emitter: a sound and up to 16 stages.
struct tarnvisualeffect {
    static constexpr int kStages = 16;
    int32_t sound;             // -1 none
    int32_t stageCount;
    tarneffectstage stages[kStages];
};
static_assert(sizeof(tarnvisualeffect) == 776, "tarnvisualeffect is 776 bytes");
static_assert(offsetof(tarnvisualeffect, stages) == 8, "tarnvisualeffect layout");

// Table capacities.
constexpr int kCarTypes = 64;
constexpr int kGunTypes = 64;
constexpr int kBulletTypes = 64;
constexpr int kOilTypes = 16;
constexpr int kVisualElements = 128;
constexpr int kVisualEffects = 128;

// The records the script add functions start from: every field at its script
// default, reserved words 0.
tarncartype carTypeDefaults();
tarnguntype rayGunTypeDefaults();
tarnguntype bulletGunTypeDefaults();
tarnguntype rcGunTypeDefaults();
tarnguntype oilGunTypeDefaults();
tarnbullettype bulletTypeDefaults();
tarnoiltype oilTypeDefaults();
tarnvisualelement visualElementDefaults();

// The gun info embedded in a gun type (offset 12, or 8 for oil guns); for a kind
// outside 0-3 the info named "Some gun type thing" with price 100.
tarnguninfo gunInfoOf(const tarnguntype& gun);
