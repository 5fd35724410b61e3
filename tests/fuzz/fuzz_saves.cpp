// Save files. A file the loader refuses changes nothing; one it takes, saved
// again, is a file the loader takes, and loading and saving that gives the
// same text again. The career the files load into has a car with guns, towns
// and missions, and is put back before every input.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "support/test_support.h"
#include "world/templates.h"

namespace {

struct Career {
    HeadlessGame game;
    tarnprofile profile;
    std::vector<tarntown> towns;
    std::vector<std::pair<int, int>> missions;
    float mouse = 0;

    Career() {
        tarngame& g = *game;
        if (!g.getLua().setWorkingDirectory((fuzz::scratchFolder() + "/").c_str())) fuzz::fail("no working directory");
        g.setGameMode(0);
        g.addCarType(carTypeDefaults());
        const int ray = g.addRayGunType(rayGunTypeDefaults());
        const int bullets = g.addBulletGunType(bulletGunTypeDefaults());
        g.addBulletType(bulletTypeDefaults());
        const int car = g.addBeing(0, 0, 0, 0, 0);
        if (car < 0) fuzz::fail("no player car");
        g.setPlayerBeing(car);
        g.setWeapon(car, 1, ray, true);
        g.setWeapon(car, 2, bullets, true);

        const char* names[] = {"Old Town", "Port", ""};
        for (int i = 0; i < 3; ++i) {
            tarntown t{};
            t.setName(names[i]);
            t.storeCash = 1000 * i;
            for (int k = 0; k < 5; ++k) {
                t.stock[k] = k + i;
                t.price[k] = 10 * (k + 1);
            }
            for (int k = 0; k < tarntown::kDealerCars; ++k) t.dealerCar[k] = k % 2 ? -1 : 0;
            g.getTownTable().addTown(t);
        }
        // A mission whose name holds '_' is kept under that name.
        const char* missionNames[] = {"Find the Dog", "X", "Long Haul", "Job_1"};
        for (int i = 0; i < 4; ++i) {
            tarnmissiondef d{};
            std::snprintf(d.name, sizeof d.name, "%s", missionNames[i]);
            d.state = tarnmissionstate::kOffered;
            d.prerequisite1 = d.prerequisite2 = -1;
            d.group = -1;
            d.town = -2;
            g.getMissionBoard().addMission(-1, d);
        }
        g.updateDayClock();
        g.getPlayerInfo(profile);
        for (int i = 0; i < g.getTownTable().getTownCount(); ++i) towns.push_back(g.getTownTable().getTown(i));
        for (int i = 0; i < g.getMissionBoard().getMissionCount(); ++i) {
            const tarnmission& m = g.getMissionBoard().getMission(i);
            missions.push_back({m.getState(), m.getCountdown()});
        }
        mouse = g.getMouseSense();
    }

    // Everything a load may change, as it was made.
    void restore() {
        tarngame& g = *game;
        g.setPlayerInfo(profile);
        g.updateDayClock();
        for (size_t i = 0; i < towns.size(); ++i) g.getTownTable().setTown(towns[i], static_cast<int>(i));
        for (size_t i = 0; i < missions.size(); ++i)
            g.getMissionBoard().setMissionStateAndCountdown(static_cast<int>(i), missions[i].first, missions[i].second);
        g.mouseSense(mouse);
        g.getSound().stopMusic();
        g.getSound().setMusicVol(0.65f);
        game.scripts.clear();
        std::srand(1);
    }
};

Career& career() {
    static Career* c = new Career;  // lives to the end of the process
    return *c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Career& c = career();
    c.restore();
    tarngame& g = *c.game;
    tarnsavemanager& saves = g.getSaveManager();
    const std::string before = saves.buildSaveText();

    fuzz::writeScratch("saves/fuzzed.fsv", data, size);
    if (!saves.loadGame("fuzzed")) {
        FUZZ_CHECK(saves.buildSaveText() == before, "a refused save changed the career");
    } else {
        const std::string first = saves.buildSaveText();
        FUZZ_CHECK(saves.saveGame("again"), "a loaded career does not save");
        FUZZ_CHECK(fuzz::readScratch("saves/again.fsv") == first, "the saved file is not the career's text");
        FUZZ_CHECK(saves.loadGame("again"), "a saved career does not load:\n%s", first.c_str());
        const std::string second = saves.buildSaveText();
        FUZZ_CHECK(second == first, "loading and saving changed the text:\n%s\n----\n%s", first.c_str(),
                   second.c_str());
    }

    // The continue screen's label of a slot holding the file.
    fuzz::writeScratch("saves/slot0.fsv", data, size);
    FUZZ_CHECK(saves.getSlotLabel(0).size() <= tarnsavemanager::kLabelLength, "a label of %zu characters",
               saves.getSlotLabel(0).size());
    return 0;
}
