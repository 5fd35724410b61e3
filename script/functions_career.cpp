// Script functions of the career and the menus.
#include "engine/game.h"
#include "script/binding.h"

using namespace tarnbind;

namespace {
tarnscriptfn quitGame() {
    return bind([](tarngame& g) { g.quit(0.0f); });
}
} // namespace

const std::vector<tarnscriptrow>& careerScriptRows() {
    static const std::vector<tarnscriptrow> rows = {
        {"setTextColor", bind([](tarngame& g, float r, float g2, float b) { g.getText().setTextColor(r, g2, b); },
                              F(1.0f), F(1.0f), F(1.0f))},
        {"setChatMap", bind([](tarngame& g, int32_t texture) { g.getChatBox().setChatMap(texture); }, I(1))},
        {"mouseSense", bind([](tarngame& g, float v) { g.mouseSense(v); }, F(1.0f))},
        {"getMouseSense", bind([](tarngame& g) { return g.getMouseSense(); })},
        // Two names, one function.
        {"quit", quitGame()},
        {"exit", quitGame()},
    };
    return rows;
}
