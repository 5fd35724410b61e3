#pragma once
// A menu fixture with cars and guns for the store rows, the requesters and the
// HUD: cars with the values a dealer shows, gun types with a price, a size and
// an icon, and the career values the rows read.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/ui/menu_fixture.h"
#include "world/mob.h"
#include "world/templates.h"

// A car with the values the store rows read.
struct CarSpec {
    const char* name = "Car";
    int price = 1000;
    int gunSpace = 4;
    int cargoRoom = 10;
    int maxStructure = 100;
    int maxSpeed = 40;
    int templateIndex = 2;
    float width = 3, height = 5;
};

class FakeCar : public tarnmob {
public:
    explicit FakeCar(const CarSpec& spec) : spec_(spec) {}
    void setUp(int slot, int texture) {
        initMob(slot, texture, spec_.width, spec_.height, 1.0f, 0.5f, 0.0f, false);
        maxStructure_ = structure_ = spec_.maxStructure;
    }
    const char* getName() override { return spec_.name; }
    int getPrice() override { return spec_.price; }
    int getGunSpace() override { return spec_.gunSpace; }
    int getCargoRoom() override { return spec_.cargoRoom; }
    int getMaxSpeed() override { return spec_.maxSpeed; }
    int getTemplate() override { return spec_.templateIndex; }

private:
    CarSpec spec_;
};

class StoreFixture : public MenuFixture {
protected:
    // From the game folder, as the program runs, the bundled scripts that the
    // rows and popups name run when Lua runs.
    StoreFixture() : savedDir_(std::filesystem::current_path()) { std::filesystem::current_path(gameDir()); }
    ~StoreFixture() override { std::filesystem::current_path(savedDir_); }

    // A car in the world; -1 when the table is full.
    int addCar(const CarSpec& spec, int texture = 3) {
        auto* car = new FakeCar(spec);
        const int slot = game().putMob(car);
        if (slot < 0) {
            delete car;
            return -1;
        }
        car->setUp(slot, texture);
        return slot;
    }
    int addPlayerCar(const CarSpec& spec) {
        const int slot = addCar(spec);
        game().setPlayerBeing(slot);
        return slot;
    }
    // A bullet gun type; its clip is its ammunition count after mounting.
    int addGun(const char* name, int price, int size, int icon = 5, int clip = 10, bool freeFire = false) {
        tarnguntype t = bulletGunTypeDefaults();
        std::snprintf(t.bullet.info.name, sizeof t.bullet.info.name, "%s", name);
        t.bullet.info.price = price;
        t.bullet.info.size = size;
        t.bullet.displayIcon = t.bullet.info.displayIcon = icon;
        t.bullet.clipSize = clip;
        t.bullet.burstSize = 1;
        t.bullet.freeFire = t.bullet.info.freeFire = freeFire ? 1 : 0;
        return game().addBulletGunType(t);
    }
    // True when the gun was made.
    bool mount(int mob, int mountNumber, int gunType) { return game().setWeapon(mob, mountNumber, gunType, true); }

    void setCash(int cash) { game().setPlayerCash(cash); }

    // The number of times a text was run.
    int runs(const std::string& text) {
        int n = 0;
        for (const std::string& s : scripts())
            if (s == text) ++n;
        return n;
    }
    bool drawn(const std::string& text) {
        for (const std::string& t : drawnTexts())
            if (t == text) return true;
        return false;
    }
    // The colour value a text was last drawn in, 0 when it was not drawn.
    uint32_t drawnColour(const std::string& text) {
        uint32_t argb = 0;
        for (const auto& c : headless.backend.fonts.draws())
            if (c.text == text) argb = c.argb;
        return argb;
    }
    uint32_t colour(int index) { return game().getText().colorValue(index, 1.0f); }
    void clearTexts() { headless.backend.fonts.clearCalls(); }
    // The menu's texts of this frame.
    void drawMenuTexts() {
        clearTexts();
        menu().drawText();
    }

private:
    std::filesystem::path savedDir_;
};
