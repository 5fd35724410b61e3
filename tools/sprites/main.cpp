// Draws the game's sprites: cars, guns, projectiles, effect particles, world
// objects and the career map's icons, as DDS files. Usage: makesprites DIR
// (data/textures).
#include <cstdio>
#include <string>

#include "sprites.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makesprites OUTPUT_DIR\n");
        return 2;
    }
    sprites::FileList files;
    sprites::addCars(files);
    sprites::addWeapons(files);
    sprites::addEffects(files);
    sprites::addWorld(files);
    return draw::writeAll("makesprites", argv[1], files);
}
