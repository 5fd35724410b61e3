// One frame step: update, fixed tick, render, the text pass, pause, quit and
// device loss.
#include <cmath>
#include <cstdio>

#include "engine/game.h"
#include "engine/mathutil.h"
#include "platform/backend.h"
#include "platform/clock/clock.h"
#include "platform/gfx/device.h"
#include "platform/window/window.h"

namespace {
void sleepMs(uint32_t ms) {
    if (plat::Clock* c = plat::backend().clock) c->sleepMs(ms);
}

constexpr float kFarPlaneHeight = 900.0f;  // the camera stays well inside the far plane
} // namespace

// Runs one frame. While the device is lost it only tries to get it back and keeps the network
// going. Otherwise it steps the game once, rendering before dead mobs are removed and the AIs
// think, or, with vsync, four times over quarter steps with one render at the end.
void tarngame::frameStep(double seconds) {
    if (deviceLost_) {
        // Window messages (a quit among them) are taken by the message loop, which
        // runs between steps; here only the device is tried.
        plat::Result r = device_ ? device_->testCooperativeLevel() : plat::Result::DeviceLost;
        // With no device the result stays DeviceLost and nothing is tried. A failed reset leaves
        // deviceLost_ set, so the next step tries again.
        bool mayReset = r == plat::Result::DeviceNotReset || (r == plat::Result::Ok && resetRequested_);
        if (mayReset && device_ && device_->reset(presentParams_) == plat::Result::Ok) {
            resetRequested_ = false;
            onDeviceReset();
        }
        // The session keeps talking while the screen is gone, so peers don't time out.
        netSession_.update(seconds);
        sleepMs(100);
        return;
    }
    if (!vsync_) {
        observe("update");
        update(seconds);
        observe("collide");
        collideMobs();
        observe("hits");
        dispatchHitEvents();
        if (!deviceLost_) {
            observe("render");
            render();
        }
        observe("remove");
        removeDeadMobs();
        observe("think");
        thinkAIs();
    } else {
        // A 0.016 s frame becomes four steps of 0.004 s. update caps each step by itself, so a
        // frame can advance up to 0.2 s here against 0.05 s without vsync.
        for (int i = 0; i < 4; ++i) {
            observe("update");
            update(seconds / 4.0);
            observe("collide");
            collideMobs();
            observe("hits");
            dispatchHitEvents();
            observe("remove");
            removeDeadMobs();
            observe("think");
            thinkAIs();
        }
        if (!deviceLost_) {
            observe("render");
            render();
        }
        sleepMs(1);
    }
}

// Advances the game by one step. dt changes meaning on the way down: raw for the fps count, then
// capped, then multiplied by the time scale, so a line moved across one of these points runs on
// another clock. Input is polled before the controls are read, and the interface and network come
// before the scaling so that they keep going in a pause.
void tarngame::update(double dt) {
    // 1. Frames per second.
    fpsWindow_ += dt;
    // frameCounter_ grows in render and is cleared together with the window in drawHudText: 5
    // frames in 0.1 s give 50.
    if (fpsWindow_ > 0) fps_ = static_cast<float>(frameCounter_ / fpsWindow_);

    // 2.
    lastRawFrameTime_ = dt;
    // A stall slows the game down instead of moving things far in one step: 0.3 s counts as 0.05.
    // renderScroll uses the uncapped value kept above.
    if (dt > 0.05) dt = 0.05;

    // 3. Quit countdown.
    if (quitCountdown_ > -10.0f && quitCountdown_ <= 0.0f) {
        // Above -10 and up to 0 the countdown has run out, and the quit is posted on each update
        // from then on; at -10 or below no quit is pending.
        if (plat::WindowSystem* ws = plat::backend().windows) ws->postQuit(0);
    } else if (quitCountdown_ > 0.0f) {
        quitCountdown_ -= static_cast<float>(dt);
    }

    // 4.
    input_.poll();
    tarncontrols controls{};
    input_.getControls(controls);
    const bool session = netSession_.getMode() != 0;

    // 5. Menu key.
    if (controls.escapePressed) {
        if (!menu_.isActive()) {
            lua_.doString("clearMenu();setMenuEscape(\"quit()\");activateMenu();");
            lua_.doString(session ? "gofile(\"mpgui/mpgui_pause.lua\")" : "gofile(\"menu/menu_pause.lua\")");
        } else {
            menu_.onEscape();
        }
    }

    // 6. Buy menus.
    if (session && !paused_ && !netSession_.isRoundOver()) {
        if (!isMobInUse(playerMob_)) {
            if (controls.leftReleased)
                lua_.doString(netSession_.isSoccer() ? "clientRequestCarshopMob(0)"
                                                     : "gofile(\"mpgui/mpgui_deathmatchBuy.lua\")");
        } else if (getMob(playerMob_)->isFrozen()) {
            lua_.doString("gofile(\"mpgui/mpgui_buyguns.lua\")");
        }
    }

    // 7.
    input_.setUiScale(getUiScale());

    // 8. The interface runs on unscaled time.
    console_.update(dt);
    chatBox_.update(dt);
    menu_.update(dt);
    comic_.update(dt);
    sound_.updateQueue(dt);
    input_.updateRepeat(dt);
    sound_.handleMusicKeys();
    messageLine_.update(dt);
    netSession_.update(dt);

    // 9. Time scale.
    if (input_.getF1Toggle() || input_.getF7Toggle() || (gameMode_ == 0 && controls.space && !session))
        timeScale_ = 0.0;
    else if (!paused_ || session)
        timeScale_ = 1.0;
    // From here on dt is game time. It is zero under the F1 or F7 toggle, or with space down in
    // mode 0 outside a session. A plain pause keeps the zero that pause() set, but in a session
    // time runs on.
    dt *= timeScale_;

    // 10.
    if (input_.getF5Toggle() && debug_) console_.open();
    else console_.close();
    if (input_.getGraveToggle()) chatBox_.open();
    else chatBox_.close();

    // 11.
    fixedAccumulator_ += dt;
    lastScaledFrameTime_ = dt;

    // 12. Instances.
    for (int i = 0; i < kOilSlicks; ++i)
        if (oilUsed_[i]) oilSlicks_[i].update(dt);
    // Dying mobs get no update here, though fixedTick still lets them think. objects_ is shared:
    // top visuals from 0, mobs from kMobStart, base visuals from kBaseVisualStart.
    for (int i = 0; i < kMobs; ++i)
        if (mobUsed_[i] && !mobDying_[i] && objects_[kMobStart + i]) objects_[kMobStart + i]->update(dt);
    for (int i = 0; i < kTopVisuals; ++i)
        if (topUsed_[i] && objects_[i]) objects_[i]->update(dt);
    for (int i = 0; i < kBaseVisuals; ++i)
        if (baseUsed_[i] && objects_[kBaseVisualStart + i]) objects_[kBaseVisualStart + i]->update(dt);
    for (int i = 0; i < kEmitters; ++i)
        if (emitterUsed_[i]) emitters_[i].update(dt);
    for (int i = 0; i < kAIControllers; ++i)
        if (aiUsed_[i] && aiControllers_[i]) aiControllers_[i]->updateTimers(dt);

    // 13. A pause that just began still gets one tick.
    if (newPause_) {
        // Outside a session time now stands still and the accumulator no longer fills, so this
        // tick has to be forced. newPause_ is cleared afterwards because fixedTick reads it.
        console_.print("Pause Update Called");
        fixedTick();
        newPause_ = false;
    }

    // 14. At most one fixed tick; the excess is dropped.
    if (fixedAccumulator_ >= 0.05) {
        // Cleared, not reduced by 0.05: steps of 0.03 s tick at 0.06 s and start again from zero,
        // so the interval lies between 0.05 and 0.1 s.
        fixedAccumulator_ = 0;
        fixedTick();
    } else if (pauseDepth_ > 0) {
        // fixedTick normally updates the sound; during a pause this keeps it going between ticks.
        sound_.update();
    }

    // 15. Career clocks.
    if (gameMode_ == 0) {
        // These take scaled time, so the day stands still whenever the time scale is zero.
        ghostManager_.update(dt);
        missionBoard_.update(dt);
        dayAccumulator_ += static_cast<float>(dt);
        if (dayAccumulator_ >= 1.0f) {
            profile_.ticks += 1;
            dayAccumulator_ = 0;
            updateDayClock();
        }
    }

    // 16. Debug box tool.
    if (input_.getF7Toggle() && debug_) updateDebugBox();
}

// Changes size and angle by fixed amounts per call, not per second, so both move faster at a
// higher update rate.
void tarngame::updateDebugBox() {
    tarncontrols c{};
    input_.getControls(c);
    if (c.leftHeld) debugBox_.setPosition(input_.getMouseX(), input_.getMouseY());
    float w = debugBox_.getWidth(), h = debugBox_.getHeight();
    if (c.forward) h += 0.1f;
    if (c.back) h -= 0.1f;
    if (c.left) w -= 0.1f;
    if (c.right) w += 0.1f;
    if (w < 1.0f) w = 1.0f;
    if (h < 1.0f) h = 1.0f;
    debugBox_.setSize(w, h);
    float a = wrapAngle(debugBox_.getAngle());
    if (c.e) a -= 0.0025f;
    if (c.q) a += 0.0025f;
    debugBox_.setAngle(a);
}

// Does the work that need not run on every update. update calls it when the accumulator is full
// and once more when a pause begins, so nothing here may count on an exact interval.
void tarngame::fixedTick() {
    observe("fixedTick");
    // 1.
    netSession_.tick();

    // 2. Waves.
    if (gameMode_ == 1) {
        // At most one wave starts per tick. With a threshold of 2 it comes as soon as two or fewer
        // enemies are left; the cursor is range-checked before it indexes waves_.
        if (waveCursor_ < waveCount_ && waveCursor_ >= 0 && waveCursor_ < kWaves &&
            liveEnemies_ <= waves_[waveCursor_].threshold) {
            spawnWave(waveCursor_);
            ++waveCursor_;
        }
        // Only raises the flag; drawHudText acts on it during rendering.
        if (waveCursor_ == waveCount_ && liveEnemies_ <= 0) stageEnded_ = true;
    }

    // 3. Every mob thinks, dying or not.
    for (int i = 0; i < kMobs; ++i)
        if (mobUsed_[i] && objects_[kMobStart + i]) objects_[kMobStart + i]->think();

    // 4.
    sound_.update();

    // 5. Link points.
    if (!newPause_ && pauseDepth_ == 0 && isMobInUse(playerMob_) && !mobDying_[playerMob_]) updateLinkPoints();

    // 6. Debug values.
    debugInt1_ = ball_;
    debugInt2_ = 6;
    debugFloat1_ = 5.0f;

    // 7. Soccer goals.
    if (netSession_.getGameType() == 3 && isMobInUse(ball_)) {
        tarnmob* ball = getMob(ball_);
        debugInt2_ = -7;
        debugFloat1_ = ball->getX();
        float ax = std::fabs(ball->getX());
        // Distances over 10000 show as -8, which also keeps the cast within int range; x = -123.7
        // shows 123.
        debugInt2_ = ax > 10000.0f ? -8 : static_cast<int>(ax);
        if (netSession_.getMode() == 1) {
            tarnobstacle* goals[2] = {&goal0_, &goal1_};
            for (int g = 0; g < 2; ++g) {
                if (ball->testObstacle(*goals[g])) {
                    // The ball is put back before the goal is counted, so after a hit on goal 0
                    // the test for goal 1 already sees it at the kick-off spot.
                    ball->setVelocityX(0);
                    ball->setVelocityY(0);
                    ball->placeMob(kickOffX_, kickOffY_, 0);
                    netSession_.scoreGoal(g);
                }
            }
        }
    }
}

// Runs the script of a link point the player's mob has entered, once per visit. The last point
// used is kept in the profile, separately for mode 0 and the other modes, and blocks that point
// until the mob is well clear of it or another point has fired.
void tarngame::updateLinkPoints() {
    tarnmob* mob = getMob(playerMob_);
    profile_.mapAngle = mob->getAngle();
    if (gameMode_ == 0) {
        profile_.mapX = mob->getX();
        profile_.mapY = mob->getY();
    }
    int32_t& last = (gameMode_ == 0) ? profile_.careerLinkPoint : profile_.otherLinkPoint;
    float speed = std::sqrt(mob->getVelocityX() * mob->getVelocityX() + mob->getVelocityY() * mob->getVelocityY());
    for (int i = 0; i < linkPointCount_ && i < kLinkPoints; ++i) {
        const tarnlinkpoint& p = linkPoints_[i];
        float d = getDistance(mob->getX(), mob->getY(), p.x, p.y);
        // With a radius of 10 the point fires at 10 or closer and is armed again at 15 or farther;
        // the gap keeps a mob on the rim from firing it repeatedly.
        if (last == i && d >= p.radius + 5.0f) last = -1;
        if (d <= p.radius && (speed <= 3.0f || !p.slowOnly) && last != i) {
            // Stored before the script runs, so the next tick does not start it again.
            last = i;
            // The clear below wipes the link points, so the text is copied first.
            char script[sizeof(p.script)];
            std::snprintf(script, sizeof(script), "%s", p.script);
            if (p.clearFlag) {
                clear();
                resetLevelState();
            }
            lua_.doString(script);
            // clear() or the script may have changed the link points, so the loop must not go on
            // reading them.
            break;
        }
    }
}

// Draws one frame back to front and presents it. The camera height is settled first, then
// scrolling or following, then the mouse is brought in line, so that the world is drawn from where
// the camera ends up.
void tarngame::render() {
    if (!device_) return;
    const bool session = netSession_.getMode() != 0;
    const bool debugF2 = debug_ && input_.getF2Toggle();

    // 1. Network view height.
    if (session && !debugF2) {
        float h = 115.0f;
        if (isMobInUse(playerMob_)) {
            // Twice the gun range, held between 115 and 900: a range of 50 gives 115, 70 gives 140
            // and 500 gives 900.
            float range2 = 2.0f * getMob(playerMob_)->getMaxGunRange();
            if (range2 > 115.0f) h = range2;
        }
        // A gun range beyond the far plane would leave nothing to see.
        if (h > kFarPlaneHeight) h = kFarPlaneHeight;
        setCameraHeight(h);
    }

    // 2.
    setSpriteRenderStates();
    device_->setRenderState(plat::RenderState::FillMode, plat::FillSolid);
    device_->clear(0x00FFAD37u, 1.0f, 0);
    device_->beginScene();
    // setSpriteRenderStates has just switched blending on; it is off for the background, and the
    // second call below restores it for the sprites.
    device_->setRenderState(plat::RenderState::AlphaBlendEnable, 0);

    // 3. Scrolling by hand, else following.
    scrolled_ = false;
    renderScroll();

    // 4.
    input_.followCamera(camera_.getX(), camera_.getY(), scrolled_);
    input_.setViewSize(getViewWidth(), getViewHeight());

    // 5.
    const bool covered = comic_.coversScreen();
    if (!covered) background_.draw();
    setSpriteRenderStates();

    // 6. World layers.
    if (!covered) {
        // Depth testing is off, so later draws cover earlier ones: the order of these loops is the
        // layering, with obstacles on top.
        if (gameMode_ == 0) {
            missionBoard_.draw();
            ghostManager_.draw();
        }
        if (netSession_.isSoccer() && isMobInUse(ball_)) {
            goal0_.draw();
            goal1_.draw();
        }
        for (int i = 0; i < kBaseVisuals; ++i)
            if (baseUsed_[i] && objects_[kBaseVisualStart + i]) objects_[kBaseVisualStart + i]->draw();
        for (int i = 0; i < kOilSlicks; ++i)
            if (oilUsed_[i]) oilSlicks_[i].draw();
        for (int i = 0; i < kMobs; ++i)
            if (mobUsed_[i] && !mobDying_[i] && objects_[kMobStart + i]) objects_[kMobStart + i]->draw();
        for (int i = 0; i < kTopVisuals; ++i)
            if (topUsed_[i] && objects_[i]) objects_[i]->draw();
        for (int i = 0; i < kObstacles; ++i)
            if (obstacleUsed_[i]) obstacles_[i].draw();
    }

    // 7. Aim cursor.
    float mx = input_.getMouseX(), my = input_.getMouseY();
    if (isMobInUse(playerMob_) && gameMode_ != 0 && gameMode_ != 3 && !paused_) {
        tarnmob* m = getMob(playerMob_);
        int state = session ? m->getAimStateInRange(mx, my) : m->getAimState(mx, my);
        cursor_.setTextureHandle(getAimTexture(state));
        cursorShadow_.setTextureHandle(aimShadowTexture_);
    } else {
        cursor_.setTextureHandle(cursorTexture_);
        cursorShadow_.setTextureHandle(cursorTexture_);
    }

    // 8. Overlays.
    if (gameMode_ <= 3) hud_.draw();
    console_.draw();
    chatBox_.draw();
    menu_.draw();
    netSession_.drawScoreboard();

    // 9.
    debugValuesShown_ = input_.getF6Toggle() && debug_;

    // 10. Waypoint links and the zoomed-out view.
    renderDebugWaypoints(debugF2);

    // 11.
    playerController_.setMouseSteering(input_.getF3Toggle());
    setAIActive(!input_.getF4Toggle());
    if (input_.getF7Toggle() && debug_) debugBox_.draw();

    // 12.
    drawHudText();
    comic_.draw();

    // 13. Cursor and its shadow.
    float size = 5.5f * getUiScale();
    cursor_.setSize(size, size);
    cursorShadow_.setSize(size, size);
    cursor_.setPosition(mx, my);
    // The shadow falls opposite to the sun offset: an offset of 2 puts it 3 units to the negative
    // side. It is drawn first so that the cursor lies over it.
    cursorShadow_.setPosition(mx - 1.5f * sunOffsetX_, my - 1.5f * sunOffsetY_);
    cursorShadow_.draw();
    cursor_.draw();

    // 14.
    ++frameCounter_;
    device_->endScene();
    if (device_->present() == plat::Result::DeviceLost) onDeviceLost();
}

// Moves the camera in one of three ways. In mode 0 with space down the view scrolls when the mouse
// nears an edge; in a session with nobody followed, the right button pulls it towards the mouse;
// otherwise camera_.update() runs. Only that last way refreshes the moved and zoomed flags.
void tarngame::renderScroll() {
    tarncontrols c{};
    input_.getControls(c);
    const bool session = netSession_.getMode() != 0;
    float mx = input_.getMouseX(), my = input_.getMouseY();
    float vx = getViewX(), vy = getViewY();
    if (!paused_ && gameMode_ == 0 && c.space) {
        // lastRawFrameTime_ holds one update's time, a quarter of the frame with vsync, hence four
        // times the speed: 0.004 * 400 and 0.016 * 100 both give 1.6.
        float speed = vsync_ ? 400.0f : 100.0f;
        float step = static_cast<float>(lastRawFrameTime_) * speed;
        float mx0 = 0.45f * getViewWidth(), my0 = 0.45f * getViewHeight();
        if (mx < vx - mx0) {
            setCameraPos(getViewX() - step, getViewY());
            // The mouse position is in world units, so it has to travel with the view to keep its
            // place on the screen, except when an extent holds the camera.
            if (!camera_.isHeldAtXEdge()) mx -= step;
        } else if (mx > vx + mx0) {
            setCameraPos(getViewX() + step, getViewY());
            if (!camera_.isHeldAtXEdge()) mx += step;
        }
        if (my < vy - my0) {
            setCameraPos(getViewX(), getViewY() - step);
            if (!camera_.isHeldAtYEdge()) my -= step;
        } else if (my > vy + my0) {
            setCameraPos(getViewX(), getViewY() + step);
            if (!camera_.isHeldAtYEdge()) my += step;
        }
        input_.setMousePosition(mx, my);
        scrolled_ = true;
    } else if (session && !camera_.isFollowing() && !paused_ && c.rightHeld) {
        // The pull grows with the mouse's distance from the centre: without vsync, 20 units and
        // 0.016 s give a move of 0.48.
        float factor = vsync_ ? 6.0f : 1.5f;
        float dx = vx - mx, dy = vy - my;
        if (dx != 0) {
            float move = static_cast<float>(lastRawFrameTime_) * factor * std::fabs(dx);
            float nx = dx > 0 ? vx - move : vx + move;
            setCameraPos(nx, getViewY());
            float cx = getViewX();
            // Only the edge in the direction of travel counts. A clamped camera sits exactly on
            // it, so the strict comparison leaves the mouse alone there.
            bool inside = dx > 0 ? cx > camera_.getMinX() : cx < camera_.getMaxX();
            if (inside) mx += (dx > 0 ? -move : move);
        }
        if (dy != 0) {
            float move = static_cast<float>(lastRawFrameTime_) * factor * std::fabs(dy);
            float ny = dy > 0 ? vy - move : vy + move;
            setCameraPos(getViewX(), ny);
            float cy = getViewY();
            bool inside = dy > 0 ? cy > camera_.getMinY() : cy < camera_.getMaxY();
            if (inside) my += (dy > 0 ? -move : move);
        }
        input_.setMousePosition(mx, my);
        scrolled_ = true;
    } else {
        camera_.update();
    }
}

// Must run every frame, also when off: the off branch is what puts the obstacle flags and the
// camera height back once the view is switched off.
void tarngame::renderDebugWaypoints(bool on) {
    if (!on) {
        setDrawAllObstacles(false);
        setDrawBoxCorners(false);
        applyCameraHeight(cameraHeight_);
        return;
    }
    waypointLine_.draw();
    setDrawAllObstacles(true);
    setDrawBoxCorners(true);
    applyCameraHeight(2.0f * cameraHeight_);
    for (int i = 0; i < waypointCount_ && i < kWaypoints; ++i) {
        const tarnwaypoint& w = waypoints_[i];
        waypointLine_.setPosition(w.x, w.y);
        // A next outside the table means no link, and the marker is drawn at angle zero.
        if (w.next >= 0 && w.next < waypointCount_ && w.next < kWaypoints) {
            const tarnwaypoint& n = waypoints_[w.next];
            waypointLine_.setSize(2, 5);
            waypointLine_.setAngle(getAngleTo(w.x, w.y, n.x, n.y));
        } else {
            waypointLine_.setAngle(0);
        }
        waypointLine_.draw();
    }
    waypointLine_.setAngle(0);
    waypointLine_.setPosition(0, 0);
    waypointLine_.setSize(5, 5);
}

void tarngame::updateDebugTexts() {
    // Converting an infinity or NaN to int is undefined, so such a rate shows as 0.
    std::snprintf(fpsText_, sizeof(fpsText_), "fps %d", std::isfinite(fps_) ? static_cast<int>(fps_) : 0);
    std::snprintf(float1Text_, sizeof(float1Text_), "Float1 %f", static_cast<double>(debugFloat1_));
    std::snprintf(float2Text_, sizeof(float2Text_), "Float2 %f", static_cast<double>(debugFloat2_));
    std::snprintf(int1Text_, sizeof(int1Text_), "Int1 %d", debugInt1_);
    std::snprintf(int2Text_, sizeof(int2Text_), "Int2 %d", debugInt2_);
    std::snprintf(inputText_, sizeof(inputText_), "Input %d", lastKeyCode_);
    std::snprintf(mouseText_, sizeof(mouseText_), "MouseX %f MouseY %f", static_cast<double>(input_.getMouseX()),
                  static_cast<double>(input_.getMouseY()));
    // The angle is shown as a fraction of a half turn: pi / 2 reads 0.5.
    std::snprintf(boxText_, sizeof(boxText_), "Box W:%f H:%f X:%f Y:%f R:%f", static_cast<double>(debugBox_.getWidth()),
                  static_cast<double>(debugBox_.getHeight()), static_cast<double>(debugBox_.getX()),
                  static_cast<double>(debugBox_.getY()), static_cast<double>(debugBox_.getAngle() / 3.141592f));
}

// Draws the frame's texts between one begin and end. It also closes the fps window, passes on the
// Tab state and starts the end of a stage, so skipping it would stop more than the text.
void tarngame::drawHudText() {
    const bool session = netSession_.getMode() != 0;
    const float u = getUiScale();
    const float vw = getViewWidth(), vh = getViewHeight();
    text_.begin();
    // 1.
    menu_.drawText();
    console_.drawText();
    chatBox_.drawText();
    // 2.
    if (gameMode_ == 0) {
        missionBoard_.drawText();
        ghostManager_.drawLabels();
        if (scrolled_) text_.drawText(vw * 0.5f, vh * -0.03f, stringTable_.getString("map scroll"), 4, 1.0f, 0, 1);
    }
    // 3.
    if (gameMode_ <= 3) hud_.drawText();
    // 4.
    if (session && !paused_ && !isMobInUse(playerMob_))
        text_.drawText(vw * 0.5f, vh * -0.1f, stringTable_.getString("left click to start or hold right to scroll"),
                       1, 1.0f, 2, 1);
    // 5.
    messageLine_.drawText();
    netSession_.drawHud();
    // 6. Debug texts every 0.1 s of the fps window.
    if (fpsWindow_ >= 0.1) {
        updateDebugTexts();
        fpsWindow_ = 0;
        frameCounter_ = 0;
    }
    // 7.
    if (!deviceLost_) {
        // 8. Day text.
        if (gameMode_ == 0 || gameMode_ == 3) {
            if (debug_) {
                std::snprintf(dayText_, sizeof(dayText_), "%s %d, %d", stringTable_.getString("day"), day_, hour_);
                text_.drawText(50 * u, -1 * u, dayText_, 4, 1.0f, 0, 0);
            } else {
                std::snprintf(dayText_, sizeof(dayText_), "%s %d", stringTable_.getString("day"), day_);
                text_.drawText(vw * 0.925f, -3 * u, dayText_, 4, 1.0f, 0, 0);
            }
        }
        // 9.
        if (input_.getF1Toggle() && !session && !comic_.isActive())
            text_.drawText(50 * u, -1 * u, stringTable_.getString("paused"), 4, 1.0f, 0, 0);
        // 10.
        if (debug_) text_.drawText(30 * u, -1 * u, fpsText_, 4, 1.0f, 0, 0);
        if (debugValuesShown_) {
            text_.drawText(30 * u, -3 * u, mouseText_, 4, 1.0f, 0, 0);
            text_.drawText(30 * u, -5 * u, float1Text_, 4, 1.0f, 0, 0);
            text_.drawText(30 * u, -7 * u, float2Text_, 4, 1.0f, 0, 0);
            text_.drawText(30 * u, -9 * u, int1Text_, 4, 1.0f, 0, 0);
            text_.drawText(30 * u, -11 * u, int2Text_, 4, 1.0f, 0, 0);
            text_.drawText(30 * u, -13 * u, inputText_, 4, 1.0f, 0, 0);
        }
        if (input_.getF7Toggle() && debug_) text_.drawText(30 * u, -15 * u, boxText_, 4, 1.0f, 0, 0);
        // 11.
        netSession_.setShowScores(input_.isTabHeld());
        // 12.
        if (stageEnded_) runStageEnd();
    }
    // Stands outside the device check so that the begin above gets its end on either path.
    text_.end();
}

// Pauses nest: push, push, pop leaves a depth of 1 and the game still paused, and the second pop
// resumes it. A pop at depth zero still goes through the resume branch and restores the saved time
// scale.
void tarngame::pause(bool push) {
    if (push) ++pauseDepth_;
    else if (pauseDepth_ > 0) --pauseDepth_;
    if (pauseDepth_ > 0) {
        sound_.setEffectVolume(0.33f);
        // Only the first push saves the time scale; a nested one would save the zero, and resuming
        // would then restore it.
        if (pauseDepth_ == 1 && push) {
            paused_ = true;
            savedTimeScale_ = timeScale_;
            timeScale_ = 0;
            newPause_ = true;
            console_.print("NewPause");
        }
    } else {
        sound_.setEffectVolume(1.0f);
        paused_ = false;
        timeScale_ = savedTimeScale_;
    }
}

// Starts the countdown that update runs down. The sign is ignored and the sooner quit wins: with 5
// s pending, 8 is ignored and 2 is taken.
void tarngame::quit(float seconds) {
    float s = std::fabs(seconds);
    if (!(quitCountdown_ < -9.0f || s <= quitCountdown_)) return;
    quitCountdown_ = s;
    int mode = netSession_.getMode();
    if (mode == 1) {
        netSession_.delist();
        // A session gets at least 0.5 s in mode 1 and 0.25 s in mode 2, so after quit(0) the
        // network still gets updates before the quit is posted.
        if (quitCountdown_ < 0.5f) quitCountdown_ = 0.5f;
    } else if (mode == 2) {
        if (quitCountdown_ < 0.25f) quitCountdown_ = 0.25f;
    }
}

// Releases what is tied to the device before frameStep tries to reset it, and mutes the effects.
// deviceLost_ then keeps frameStep from rendering until onDeviceReset.
void tarngame::onDeviceLost() {
    releaseUnitQuad();
    text_.onLostDevice();
    console_.onLostDevice();
    chatBox_.onLostDevice();
    comic_.releaseBuffers();
    sound_.setSfxMasterVolume(0);
    deviceLost_ = true;
}

void tarngame::onDeviceReset() {
    createUnitQuad();
    text_.onResetDevice();
    console_.onResetDevice();
    chatBox_.onResetDevice();
    sound_.setSfxMasterVolume(255);
    deviceLost_ = false;
}

// Only fills the struct, which frameStep hands to the reset. requestDeviceReset does not call it,
// so after a change of size, window mode or vsync this has to run first.
void tarngame::buildPresentParams() {
    presentParams_.width = screenWidth_;
    presentParams_.height = screenHeight_;
    presentParams_.format = plat::BackBufferFormat::A8R8G8B8;
    presentParams_.backBufferCount = 2;
    presentParams_.windowed = windowed_;
    presentParams_.vsync = vsync_;
}

void tarngame::requestDeviceReset() {
    // A device that was never really lost answers Ok; the request itself lets the reset through.
    resetRequested_ = true;
    // A device already lost has had its resources released, so that is not done twice. The reset
    // itself is tried in the next frameStep.
    if (!deviceLost_) onDeviceLost();
}

// Sets the states sprite drawing relies on: the shared quad, alpha blending and no depth test.
// Code that changes one of them must call this again before the next sprite, as render does after
// the background.
void tarngame::setSpriteRenderStates() {
    if (!device_) return;
    device_->setStreamSource(0, unitQuad_, sizeof(tarnvertex));
    device_->setVertexFormat(plat::FvfXyz | plat::FvfTex1);
    device_->setRenderState(plat::RenderState::FillMode, plat::FillSolid);
    device_->setTextureStageState(0, plat::StageState::AlphaOp, plat::TopModulate);
    device_->setTextureStageState(0, plat::StageState::AlphaArg1, plat::TaTexture);
    device_->setTextureStageState(0, plat::StageState::AlphaArg2, plat::TaDiffuse);
    // A sprite alpha of 0.25 gives a quarter sprite and three quarters of what is already there.
    device_->setRenderState(plat::RenderState::SrcBlend, plat::BlendSrcAlpha);
    device_->setRenderState(plat::RenderState::DestBlend, plat::BlendInvSrcAlpha);
    device_->setRenderState(plat::RenderState::AlphaBlendEnable, 1);
    device_->setSamplerState(0, plat::SamplerState::MagFilter, plat::FilterLinear);
    device_->setSamplerState(0, plat::SamplerState::MinFilter, plat::FilterLinear);
    device_->setSamplerState(0, plat::SamplerState::MipFilter, plat::FilterNone);
    // With linear filtering, wrapped addressing would blend the opposite edge of the texture into
    // a sprite's border.
    device_->setSamplerState(0, plat::SamplerState::AddressU, plat::AddressClamp);
    device_->setSamplerState(0, plat::SamplerState::AddressV, plat::AddressClamp);
    device_->setRenderState(plat::RenderState::ZEnable, 0);
    device_->setRenderState(plat::RenderState::Lighting, 1);
}
