/*
 * Starts, empties and shuts down a game object, and decides which script runs when a stage ends.
 * setup() stores the settings, brings the services up in a fixed order, runs "init.lua" and then
 * starts the network. clear() empties the world, resetLevelState() re-arms the stage flags, and
 * clearTemplates() does both and also drops the type tables. runStageEnd() advances a fade and,
 * when it is over, runs the victory or failure command. A file-wide pointer names the current
 * game, and the release and display-loss paths point it at their own object while they work.
 */
#include "engine/game.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/clock/clock.h"
#include "platform/gfx/device.h"

namespace {
// Not owned. The constructor and makeCurrent() set it, and the destructor clears it only if it
// still points to the dying game, so a second live game keeps its place.
tarngame* gCurrentGame = nullptr;

// snprintf cuts text that is too long and still writes the terminator, and a null source gives an
// empty string. size is the whole buffer, terminator included.
void copyText(char* dst, size_t size, const char* src) {
    std::snprintf(dst, size, "%s", src ? src : "");
}

// Commands are cut to 255 characters; a cut script usually fails to parse, so say so.
void storeCommand(char* dst, const char* text, const char* what) {
    // dst must hold kCommandLength bytes, as its size is not passed. 255 characters plus the
    // terminator fill it exactly; a text of 256 characters is reported and loses its last one.
    const char* t = text ? text : "";
    if (std::strlen(t) > 255) std::fprintf(stderr, "%s longer than 255 characters was cut\n", what);
    copyText(dst, tarngame::kCommandLength, t);
}
} // namespace

tarngame* getGame() { return gCurrentGame; }

tarngame::tarngame() { gCurrentGame = this; }

void tarngame::makeCurrent() { gCurrentGame = this; }

tarngame::~tarngame() {
    // Runs while the pointer can still name this game. The release may itself make this game
    // current, so the pointer is cleared afterwards.
    releaseDeviceResources();
    if (gCurrentGame == this) gCurrentGame = nullptr;
}

void tarngame::onDisplayLost() {
    tarngame* previous = gCurrentGame;
    // Code reached from the session's stop that asks getGame() must get this game, even when
    // another one is current. The old value is put back as it was, null included.
    gCurrentGame = this;
    netSession_.stop();
    gCurrentGame = previous;
}

void tarngame::releaseDeviceResources() {
    // World objects go first: their destructors stop their sounds and drop their
    // textures, which needs the backends that the program tears down after this.
    tarngame* previous = gCurrentGame;
    // Destructors of world objects report back to the game, so this one has to be current while
    // they run.
    gCurrentGame = this;
    // The one array holds top visuals (0-255), base visuals (256-319) and mobs (320-447), so a
    // single loop frees them all. Each pointer is nulled, so the destructor's later call deletes
    // nothing twice.
    for (int i = 0; i < kObjects; ++i) {
        delete objects_[i];
        objects_[i] = nullptr;
    }
    // The flags must fall together with the objects: a slot still marked as used would now lead to
    // a null pointer.
    std::memset(topUsed_, 0, sizeof(topUsed_));
    std::memset(baseUsed_, 0, sizeof(baseUsed_));
    std::memset(mobUsed_, 0, sizeof(mobUsed_));
    std::memset(mobDying_, 0, sizeof(mobDying_));
    playerMob_ = -1;
    // With no earlier current game this one stays current, so the releases below can still find it
    // through getGame().
    gCurrentGame = previous ? previous : this;
    releaseUnitQuad();
    delete backgroundTexture_;
    backgroundTexture_ = nullptr;
    // The sprite still holds the handle of the texture just deleted, so it is emptied too.
    background_.setTextureHandle(nullptr);
    comic_.releaseDeviceResources();
    text_.release();
    input_.release();
    releaseTextures();
}

// Height comes before width here, while setDeviceRes() and the camera's init take width first. The
// numbered steps depend on each other, so keep their order when adding to them.
void tarngame::setup(plat::Device* device, plat::Window* window, int height, int width, bool windowed, bool vsync,
                     bool details, const char* dataDirectory, int netStartMode, const char* serverAddress,
                     const char* playerName, const char* serverName, const char* gameType, int number) {
    // 1. Device, window and settings.
    device_ = device;
    window_ = window;
    details_ = details;
    screenHeight_ = height;
    screenWidth_ = width;
    vsync_ = vsync;
    windowed_ = windowed;
    copyText(gameTypeName_, sizeof(gameTypeName_), gameType);

    // 2. Debug, device state and the stored present parameters.
    debug_ = true;
    deviceLost_ = false;
    resetRequested_ = false;
    // Comes after step 1 because the parameters take the screen size stored there.
    buildPresentParams();

    // 3. Frame and flow defaults.
    gameMode_ = 4;
    paused_ = false;
    pauseDepth_ = 0;
    newPause_ = false;
    savedTimeScale_ = 1.0;
    scrolled_ = false;
    ticksPerHour_ = 3;
    dayAccumulator_ = 0;
    hours_ = day_ = hour_ = 0;
    quitCountdown_ = -10.0f;
    levelCleared_ = false;
    hitEventCount_ = 0;
    backgroundLoaded_ = false;
    debugFloat1_ = debugFloat2_ = 0;
    debugInt1_ = debugInt2_ = 0;
    sunOffsetX_ = sunOffsetY_ = sunAngle_ = 0;
    dustElement_ = damageElement_ = flashElement_ = skidElement_ = -1;
    frameCounter_ = 0;
    fpsWindow_ = 0;
    fixedAccumulator_ = 0;
    fps_ = 0;
    lastKeyCode_ = 0;
    timeScale_ = 1.0;
    playerMob_ = -1;
    debugValuesShown_ = false;
    aiCursor_ = 0;
    aiCount_ = 0;
    // newUniqueId() adds one before it returns, so the next id given out is 2. The id 0 stays free
    // to mean "no player" in playerMobUid_.
    uniqueIdCounter_ = 1;
    fadeRange_ = 60.0f;

    // 4. The shared unit quad.
    createUnitQuad();

    // 5. Every in-use flag.
    std::memset(textureUsed_, 0, sizeof(textureUsed_));
    std::memset(mobUsed_, 0, sizeof(mobUsed_));
    std::memset(mobDying_, 0, sizeof(mobDying_));
    std::memset(topUsed_, 0, sizeof(topUsed_));
    std::memset(baseUsed_, 0, sizeof(baseUsed_));
    std::memset(borderUsed_, 0, sizeof(borderUsed_));
    std::memset(obstacleUsed_, 0, sizeof(obstacleUsed_));
    std::memset(aiUsed_, 0, sizeof(aiUsed_));
    std::memset(emitterUsed_, 0, sizeof(emitterUsed_));

    // 6. World and type tables.
    std::memset(waypoints_, 0, sizeof(waypoints_));
    waypointCount_ = 0;
    std::memset(linkPoints_, 0, sizeof(linkPoints_));
    linkPointCount_ = 0;
    std::memset(bulletTypes_, 0, sizeof(bulletTypes_));
    std::memset(gunTypes_, 0, sizeof(gunTypes_));
    std::memset(carTypes_, 0, sizeof(carTypes_));
    bulletTypeCount_ = gunTypeCount_ = carTypeCount_ = 0;
    std::memset(waves_, 0, sizeof(waves_));
    waveCursor_ = waveCount_ = 0;
    waveFurther_ = 0;
    stageEnded_ = false;
    std::memset(visualElements_, 0, sizeof(visualElements_));
    std::memset(visualEffects_, 0, sizeof(visualEffects_));
    visualElementCount_ = visualEffectCount_ = 0;
    std::memset(oilTypes_, 0, sizeof(oilTypes_));
    oilTypeCount_ = 0;
    std::memset(oilUsed_, 0, sizeof(oilUsed_));
    for (int i = 0; i < kDealerSlots; ++i) {
        // Slot 0 is a valid mob, so an empty place needs -1 and a zero fill would not do.
        dealerMob_[i] = -1;
        dealerUsed_[i] = false;
    }
    lastScaledFrameTime_ = 0;
    lastRawFrameTime_ = 0;

    // 7. Network start mode.
    netStartMode_ = netStartMode;

    // 8. Members, in this order.
    stringTable_.loadDefaults();
    camera_.init(width, height);
    cameraHeight_ = 100.0f;
    input_.init(window);
    playerController_.bindInput(&input_);
    sound_.init();
    text_.init();
    console_.init();
    chatBox_.init();
    lua_.init();
    hud_.init();
    menu_.init();
    missionBoard_.reset();
    townTable_.clear();
    ghostManager_.init();
    saveManager_.init();
    comic_.reset();
    messageLine_.init();
    // This only prepares the session. The connection or server is started in step 22.
    netSession_.init(netStartMode, serverAddress, serverName, number);

    // 9.
    console_.print(serverName);

    // 10. Built-in textures.
    loadBuiltinTextures();

    // 11. Soccer goals.
    goal0_.init(-1, -1, 0.5f, 0.1f);
    goal1_.init(-1, -1, 0.5f, 0.1f);
    ball_ = -1;

    // 12. The null mob and the null visual.
    nullMob_.initMob(-1, -1, 0, 0, 1.0f, 0.7f, 0.1f, true);
    nullMob_.setPosition(0, 10000);
    nullVisual_.initMob(-1, -1, 0, 0, 1.0f, 0.7f, 0.1f, true);
    nullVisual_.setPosition(0, 0);

    // 13. Cursor, its shadow, the waypoint-link line and the debug box.
    cursor_.init(-1, -1, 5, 5, false, false, 1.0f);
    cursor_.setTextureHandle(cursorTexture_);
    cursorShadow_.init(-1, -1, 5, 5, false, false, 0.5f);
    // The shadow shares the cursor's texture and is coloured black, so it needs no image of its
    // own.
    cursorShadow_.setTextureHandle(cursorTexture_);
    cursorShadow_.setColor(0, 0, 0);
    waypointLine_.init(-1, -1, 5, 5, false, false, 1.0f);
    debugBox_.init(-1, -1, 5, 5, false, false, 1.0f);

    // 14. Aim textures.
    loadAimTextures();

    // 15. Background and terrain-info map.
    setBackGround("color_white.dds", 0, 0, 0, 0);
    terrainInfo_.load("terraininfo_blank.tga", 400, 200);

    // 16. Profile and career defaults.
    std::memset(&profile_, 0, sizeof(profile_));
    std::memset(&currentTown_, 0, sizeof(currentTown_));
    profile_.mapX = -17.0f;
    profile_.mapY = -48.0f;
    profile_.mapAngle = 2.75f;
    profile_.careerLinkPoint = -1;
    profile_.otherLinkPoint = -1;
    profile_.cash = 50000;
    profile_.ticks = 0;
    profile_.mouse = 0.65f;
    profile_.health = 1.0f;
    profile_.musicOn = 1;
    profile_.musicVolume = 0.5f;
    sound_.setMusicVol(0.65f);
    profile_.difficulty = 1;
    copyText(profile_.name, sizeof(profile_.name), playerName);
    copyText(currentTown_.name, sizeof(currentTown_.name), "ElTown");
    currentTownIndex_ = -1;
    storeRate_ = 0.5f;

    // 17. Stage-end commands.
    copyText(victoryCommand_, sizeof(victoryCommand_), "gofile(\"stage_victory.lua\")");
    copyText(failureCommand_, sizeof(failureCommand_), "gofile(\"stage_failure.lua\")");
    victoryRan_ = false;
    stageFailed_ = false;
    stageFade_ = 0;

    // 18. Built-in sounds.
    impactSound_ = sound_.addSoundFX("MS_ImpactDefault.wav");
    scrapeSound_ = sound_.addSoundFX("MS_Impactscrape.wav");
    skidLoop_ = sound_.addSoundLoop("ML_SkidCon.wav");
    snowSkidLoop_ = sound_.addSoundLoop("ML_SkidSnow.wav");

    // 19. Random numbers.
    plat::Clock* clock = plat::backend().clock;
    // Without a clock the seed is 0, which gives the same random sequence in every run.
    std::srand(clock ? clock->tickCount() : 0u);

    // 20. "init.lua" from the data directory. Its error is not shown in the game,
    // but a modder needs to see it somewhere.
    std::string dir = std::string(dataDirectory ? dataDirectory : "") + "/";
    lua_.setWorkingDirectory(dir.c_str());
    std::string error;
    // A true result means the script failed and error holds the text. Set-up carries on
    // regardless, so the network still starts.
    if (lua_.doStringGetError("gofile(\"init.lua\")", &error))
        std::fprintf(stderr, "init.lua: %s\n", error.c_str());

    // 21.
    console_.print(serverName);

    // 22. The network starts only after "init.lua" built the templates and the level.
    switch (netStartMode) {
    case 1: netSession_.startClient(serverAddress); break;
    case 2: netSession_.startServer(false); break;
    case 3: netSession_.startServer(true); break;
    default:
        console_.print("NO NETWORK STARTED");
        console_.printInt(netStartMode);
        break;
    }
}

void tarngame::clear() {
    // The tables are emptied once per level. A second call skips this block and only repeats the
    // resets after it, until resetLevelState() lowers the flag; a level built without that call
    // would not be removed by the next clear().
    if (!levelCleared_) {
        if (isMobInUse(playerMob_)) {
            // Done before the mobs are removed: a mob's destructor reports its end, and the loss
            // of the local player would end the stage offline. The controller is a member of the
            // game, so it is only unhooked.
            tarnmob* player = getMob(playerMob_);
            player->setController(nullptr);
            player->setPlayer(false);
        }
        playerMob_ = -1;
        setBackGround("color_white.dds", 0, 0, 0, 0);
        for (int i = 0; i < kMobs; ++i) {
            if (mobUsed_[i]) removeMob(i);
            // Both flags are lowered for every slot, used or not, so no dying mark passes to the
            // slot's next mob.
            mobUsed_[i] = false;
            mobDying_[i] = false;
        }
        for (int i = 0; i < kTopVisuals; ++i)
            if (topUsed_[i]) removeVisual(i);
        for (int i = 0; i < kBaseVisuals; ++i)
            if (baseUsed_[i]) removeBaseVisual(i);
        for (int i = 0; i < kAIControllers; ++i)
            if (aiUsed_[i]) removeAIController(i);
        // Borders, obstacles, emitters and oil slicks live in fixed arrays inside the game, so
        // lowering the in-use flag is enough to free a slot. Mobs and visuals are heap objects and
        // need the remove calls above.
        std::memset(borderUsed_, 0, sizeof(borderUsed_));
        std::memset(obstacleUsed_, 0, sizeof(obstacleUsed_));
        std::memset(waves_, 0, sizeof(waves_));
        std::memset(waypoints_, 0, sizeof(waypoints_));
        waypointCount_ = 0;
        std::memset(linkPoints_, 0, sizeof(linkPoints_));
        linkPointCount_ = 0;
        std::memset(emitterUsed_, 0, sizeof(emitterUsed_));
        std::memset(oilUsed_, 0, sizeof(oilUsed_));
        for (int i = 0; i < kDealerSlots; ++i) {
            dealerMob_[i] = -1;
            dealerUsed_[i] = false;
        }
    }
    camera_.stopFollowing();
    std::memset(&currentTown_, 0, sizeof(currentTown_));
    ghostManager_.forgetMobs();
    waveCursor_ = 0;
    liveEnemies_ = 0;
    waveCount_ = 0;
    waveFurther_ = 0;
    aiCursor_ = 0;
    sound_.setListenerMob(-1);
    setCameraExtentMode(0);
    levelCleared_ = true;
}

void tarngame::resetLevelState() {
    levelCleared_ = false;
    stageEnded_ = false;
    stageFailed_ = false;
    // Without these a victory command that clears the level would make the next
    // stage end skip its text and command.
    victoryRan_ = false;
    stageFade_ = 0;
    // Only game mode 0 keeps this link point from one level to the next.
    if (gameMode_ != 0) profile_.otherLinkPoint = -1;
}

void tarngame::clearTemplates() {
    // World objects go first, while the type records they were made from still exist. clear() also
    // raises levelCleared_, so resetLevelState() has to come last to lower it for the next level.
    clear();
    std::memset(bulletTypes_, 0, sizeof(bulletTypes_));
    std::memset(gunTypes_, 0, sizeof(gunTypes_));
    std::memset(carTypes_, 0, sizeof(carTypes_));
    std::memset(visualElements_, 0, sizeof(visualElements_));
    std::memset(visualEffects_, 0, sizeof(visualEffects_));
    std::memset(oilTypes_, 0, sizeof(oilTypes_));
    bulletTypeCount_ = gunTypeCount_ = carTypeCount_ = 0;
    visualElementCount_ = visualEffectCount_ = oilTypeCount_ = 0;
    std::memset(oilUsed_, 0, sizeof(oilUsed_));
    ball_ = -1;
    resetLevelState();
}

void tarngame::setVictoryCommand(const char* text) { storeCommand(victoryCommand_, text, "victory command"); }
void tarngame::setFailureCommand(const char* text) { storeCommand(failureCommand_, text, "failure command"); }

void tarngame::setStageEnded(bool failed) {
    stageEnded_ = true;
    // Failure sticks: a later call with false does not turn a lost stage into a won one.
    if (failed) stageFailed_ = true;
}

// While a network session is active the mode is 2, whatever the caller asks for.
void tarngame::setGameMode(int mode) { gameMode_ = (netSession_.getMode() != 0) ? 2 : mode; }

// Runs once per frame after a stage has ended. The text shows up to 3.98, and past 4.0 one of
// three things happens: the victory command runs, the failure command runs, or, a little after the
// victory command, the level is cleared and "control.lua" takes over.
void tarngame::runStageEnd() {
    float dt = static_cast<float>(lastScaledFrameTime_);
    // With vsync the fade runs four times as fast: 4.0 is reached after about 1 second of scaled
    // time instead of 4.
    stageFade_ += vsync_ ? dt * 4.0f : dt;
    if (stageFade_ <= 3.98f) {
        const char* key = stageFailed_ ? "failure" : "victory";
        // The text fades in over the first unit and then stays solid: at 0.25 alpha is 0.25, at
        // 2.5 it is 1.
        float alpha = stageFade_ < 1.0f ? stageFade_ : 1.0f;
        text_.drawText(getViewWidth() / 2.0f, -(getViewHeight() / 2.0f), stringTable_.getString(key), 1, alpha, 4, 1);
    }
    if (stageFade_ > 4.0f) {
        if (!victoryRan_ && !stageFailed_) {
            // Raised before the command runs, so that a level reset made by the command lowers it
            // again and the test below can tell.
            victoryRan_ = true;
            char command[kCommandLength];
            // The script may set a new victory command while it runs, which would overwrite the
            // member buffer, so a local copy is executed.
            copyText(command, sizeof(command), victoryCommand_);
            lua_.doString(command);
            // The command may have cleared the level (which resets the fade); wait 0.01 s more.
            if (victoryRan_) stageFade_ = 3.99f;
        } else if (stageFailed_) {
            char command[kCommandLength];
            copyText(command, sizeof(command), failureCommand_);
            lua_.doString(command);
            stageFailed_ = false;
            stageEnded_ = false;
            stageFade_ = 0;
        } else {
            victoryRan_ = false;
            clear();
            resetLevelState();
            stageFade_ = 0;
            // Runs after the reset, so the level this script builds starts with fresh flags. No
            // error string is asked for.
            lua_.doStringGetError("gofile(\"control.lua\")", nullptr);
        }
    }
}

// --- accessors ---

void tarngame::setDeviceRes(int width, int height) {
    // A size no back buffer can have would leave the device lost for good.
    if (width < 320 || height < 200 || width > 16384 || height > 16384) {
        console_.print("setDeviceRes: size out of range");
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
    // The next reset must give the back buffer the size that text and camera now use.
    buildPresentParams();
}

void tarngame::setCameraTrackMob(int mob) {
    if (isMobInUse(mob)) camera_.follow(mob);
    else camera_.stopFollowing();
}

void tarngame::setCameraExtents(float maxX, float minX, float maxY, float minY) { camera_.setExtents(maxX, minX, maxY, minY); }
void tarngame::autoCameraExtents() { camera_.computeExtents(); }
void tarngame::setCameraExtentMode(int mode) { camera_.setExtentMode(mode); }
// Moves the camera without touching cameraHeight_, so getCameraHeight() still gives the height
// last stored by setCameraHeight().
void tarngame::applyCameraHeight(float height) { camera_.setHeight(height); }

void tarngame::setCameraHeight(float height) {
    cameraHeight_ = height;
    camera_.setHeight(height);
}

void tarngame::setCameraPos(float x, float y) { camera_.setPosition(x, y); }
float tarngame::getViewX() const { return camera_.getX(); }
float tarngame::getViewY() const { return camera_.getY(); }
float tarngame::getViewWidth() const { return camera_.getViewWidth(); }
float tarngame::getViewHeight() const { return camera_.getViewHeight(); }

// World y grows upwards, so the top edge is the centre plus half the height. A camera at (10, 20)
// with a 100 by 75 view gives (-40, 57.5).
void tarngame::getViewTopLeft(float& x, float& y) const {
    x = camera_.getX() - camera_.getViewWidth() / 2.0f;
    y = camera_.getY() + camera_.getViewHeight() / 2.0f;
}

bool tarngame::hasCameraMoved() const { return camera_.isMoved(); }
void tarngame::mouseSense(float v) { input_.setSensitivitySlider(v); }
float tarngame::getMouseSense() const { return input_.getSensitivitySlider(); }

// The margin widens the view on all four sides, and the edge counts as inside. With the camera at
// x 0, a width of 100 and a margin of 5, x = 55 passes and x = 56 fails.
bool tarngame::isInView(float x, float y, float margin) const {
    return std::fabs(x - getViewX()) - margin <= getViewWidth() / 2.0f &&
           std::fabs(y - getViewY()) - margin <= getViewHeight() / 2.0f;
}

// Hands the one player controller from the old mob to the new one. Passing the current player's
// slot also works: the mob is released first and then taken again.
void tarngame::setPlayerBeing(int mob) {
    // The old slot may have been reused by another mob since: only the player's own
    // mob loses its controller and flag.
    if (isMobInUse(playerMob_) && getMob(playerMob_)->getUniqueId() == playerMobUid_) {
        tarnmob* old = getMob(playerMob_);
        old->setController(nullptr);
        old->setPlayer(false);
    }
    if (!isMobInUse(mob)) {
        // No mob to hand the controller to (the null mob must never drive).
        playerMob_ = -1;
        playerMobUid_ = 0;
        return;
    }
    tarnmob* m = getMob(mob);
    // A car that had its own driver (an AI) gives it up, so it neither leaks nor
    // keeps thinking for whatever mob later takes the slot.
    if (m->getController() && m->getController() != &playerController_) m->detachController();
    m->setController(&playerController_);
    m->setPlayer(true);
    m->setTeam(1);
    playerMob_ = mob;
    // Kept for the test at the top. If slot 5 held id 40 and now holds id 52, the ids differ and
    // the newcomer keeps its controller.
    playerMobUid_ = m->getUniqueId();
}

int tarngame::getTypedKey() { return input_.pollTypedKey(); }

// --- unit quad ---

void tarngame::createUnitQuad() {
    // Frees an earlier quad first, so a repeated call does not leak. unitQuad_ stays null if there
    // is no device or the buffer cannot be made, so users of getUnitQuad() must expect null.
    releaseUnitQuad();
    if (!device_) return;
    unitQuad_ = device_->createVertexBuffer(sizeof(kUnitQuad));
    if (!unitQuad_) return;
    if (void* data = unitQuad_->lock()) {
        std::memcpy(data, kUnitQuad, sizeof(kUnitQuad));
        unitQuad_->unlock();
    }
}

void tarngame::releaseUnitQuad() {
    delete unitQuad_;
    unitQuad_ = nullptr;
}
