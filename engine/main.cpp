// The game program: the one game object and the frame timer, built before main.
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/startup.h"
#include "engine/timer.h"
#include "platform/backend.h"

static tarngame gGame;
static tarntimer gTimer;

int main(int argc, char** argv) {
    plat::installRealBackend();
    std::vector<std::string> args(argv, argv + argc);
    return runGame(args);
}
