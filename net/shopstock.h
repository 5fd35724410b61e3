#pragma once
// The server's two shops: the types offered per slot, drawn from candidate
// lists under price rules that follow the cash minimum. Only a server draws;
// on a client the stock is the copy the server last sent.
#include <cstdint>

#include "world/templates.h"

class tarnnetsession;

class tarnshopstock {
public:
    static constexpr int kMaxItems = 32;
    virtual ~tarnshopstock() = default;

    virtual void init(int count);
    virtual void restock();

    void setOwner(const tarnnetsession* owner) { owner_ = owner; }
    bool contains(int type) const;
    int getItem(int slot);
    // The slot's type without restocking first (-1 outside the shop).
    int peekItem(int slot) const { return slot >= 0 && slot < count_ ? items_[slot] : -1; }
    void setItem(int slot, int type);
    int getCount() const { return count_; }
    void addCandidate(int type);
    int getCandidateCount() const { return candidateCount_; }
    void clearItems();
    void clearCandidates();
    void removeItem(int slot);
    void tick() {}

protected:
    // Whether restocking may draw: a server with candidates to draw from.
    bool canDraw() const;
    int drawCandidate() const;
    // Price of a type for the rules (car or gun).
    virtual int priceOf(int type) const { (void)type; return 0; }
    virtual bool isSpecial(int type) const { (void)type; return false; }
    int cashMin() const;
    // Fills one empty slot: draw once, then redraw while `breaks` holds, at
    // most `limit` times; the last draw is taken either way.
    template <typename Breaks>
    void fill(int slot, int limit, Breaks breaks) {
        int type = drawCandidate();
        for (int n = 0; n < limit && breaks(type); ++n) type = drawCandidate();
        items_[slot] = type;
    }

    int32_t items_[kMaxItems];
    int32_t count_ = 0;
    int32_t candidates_[kMaxItems];
    int32_t candidateCount_ = 0;
    const tarnnetsession* owner_ = nullptr;
};

struct tarnspawnpoint {
    float x, y, heading;
};

class tarncarshopstock : public tarnshopstock {
public:
    void init(int count) override;
    void restock() override;
    static bool isSpecialCar(int type) { return type >= 0 && type % 20 > 13; }
    tarncartype getCarType(int slot) const;
    int sellCar(int slot);
    int spawnTeamCar(int team);

    int teamCar0 = 0;
    int teamCar1 = 1;
    tarnspawnpoint spawn00{-20, 10, 0}, spawn01{-20, -10, 0}, spawn10{20, 10, 0}, spawn11{20, -10, 0};

protected:
    int priceOf(int type) const override;
    bool isSpecial(int type) const override { return isSpecialCar(type); }
};

class tarngunshopstock : public tarnshopstock {
public:
    void restock() override;
    static bool isSpecialGun(int type) { return type >= 0 && type % 20 > 14; }
    bool hasRoom(int slot, int mob, int mount);
    bool sellGun(int slot, int mob, int mount);

protected:
    int priceOf(int type) const override;
    bool isSpecial(int type) const override { return isSpecialGun(type); }
};
