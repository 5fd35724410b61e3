#pragma once
// A headless game whose menu the tests drive with the scripted mouse.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "support/test_support.h"

class MenuFixture : public ::testing::Test {
protected:
    // What setup ran is not the menu's.
    MenuFixture() { headless.scripts.clear(); }

    tarngame& game() { return *headless; }
    tarnmenu& menu() { return game().getMenu(); }
    plat::HeadlessInput& input() { return headless.backend.input; }
    std::vector<std::string>& scripts() { return headless.scripts; }

    float scale() { return game().getUiScale(); }
    // The world point of the UI point (u, v).
    void world(float u, float v, float& x, float& y) {
        float left = 0, top = 0;
        game().getViewTopLeft(left, top);
        x = left + scale() * u;
        y = top - scale() * v;
    }
    // Polls the input with the left button as given and puts the pointer on
    // the UI point (u, v).
    void pointer(float u, float v, bool down) {
        input().setButton(0, down);
        game().getInput().poll();
        float x = 0, y = 0;
        world(u, v, x, y);
        game().setMousePosition(x, y);
    }
    // One menu update with the pointer there.
    void step(float u, float v, bool down, double dt = 0.02) {
        pointer(u, v, down);
        menu().update(dt);
    }
    // A click at (u, v): the button goes down and up there.
    void click(float u, float v) {
        step(u, v, true);
        step(u, v, false);
    }
    // Activates the menu and runs the two updates after which it shows.
    void settle() {
        menu().activateMenu(true);
        step(0, 0, false);
        step(0, 0, false);
    }
    // Script text runs in Lua from here on, not into `scripts`.
    void realLua() { game().getLua().setRunner(nullptr); }
    void lua(const std::string& text) {
        std::string error;
        ASSERT_FALSE(game().getLua().doStringGetError(text.c_str(), &error)) << text << ": " << error;
    }
    std::string global(const char* name) {
        lua_State* L = game().getLua().getState();
        lua_getglobal(L, name);
        const char* s = lua_tostring(L, -1);
        std::string out = s ? s : "(nil)";
        lua_pop(L, 1);
        return out;
    }
    // The texts drawn since the log was last cleared.
    std::vector<std::string> drawnTexts() {
        std::vector<std::string> out;
        for (const auto& c : headless.backend.fonts.draws()) out.push_back(c.text);
        return out;
    }
    bool consoleHas(const std::string& line, int back = 40) {
        for (const std::string& l : headless.consoleTail(back))
            if (l == line) return true;
        return false;
    }

    // Without details texts draw no shadow, so each text is one font call.
    static HeadlessGame::Options options() {
        HeadlessGame::Options o;
        o.details = false;
        return o;
    }
    HeadlessGame headless{options()};
};
