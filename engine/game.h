#pragma once
// The one game object: owns the engine services, the world tables, the type
// tables, the career state and the network session.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/camera.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "net/session.h"
#include "platform/gfx/device.h"
#include "script/lua.h"
#include "ui/career.h"
#include "ui/chatbox.h"
#include "ui/comic.h"
#include "ui/console.h"
#include "ui/messageline.h"
#include "ui/missions.h"
#include "ui/saves.h"
#include "ui/menu.h"
#include "ui/stringtable.h"
#include "ui/hud.h"
#include "world/broadphase.h"
#include "world/collision.h"
#include "world/mob.h"
#include "world/mobq.h"
#include "world/templates.h"
// World objects, effects, waves and ghosts.
#include "world/emitter.h"
#include "world/gun.h"
#include "world/oil.h"
#include "world/ghosts.h"
#include "world/obstacle.h"
#include "world/terraininfo.h"
#include "world/waves.h"

namespace plat { class Window; }

class tarngame {
public:
    static constexpr int kTextures = 256;
    static constexpr int kTopVisuals = 256;
    static constexpr int kBaseVisuals = 64;
    static constexpr int kMobs = 128;
    static constexpr int kBaseVisualStart = 256;
    static constexpr int kMobStart = 320;
    static constexpr int kObjects = 448;
    static constexpr int kEmitters = 128;
    static constexpr int kOilSlicks = 128;
    static constexpr int kObstacles = 32;
    static constexpr int kBorders = 16;
    static constexpr int kAIControllers = 32;
    static constexpr int kWaypoints = 16;
    static constexpr int kLinkPoints = 32;
    static constexpr int kWaves = 32;
    static constexpr int kHitEvents = 32;
    static constexpr int kDealerSlots = 8;
    static constexpr int kCommandLength = 256;   // at most 255 characters
    static constexpr float kFrameCap = 2010.0f;

    tarngame();
    ~tarngame();
    tarngame(const tarngame&) = delete;
    tarngame& operator=(const tarngame&) = delete;

    // --- set-up, clear and stage end ---
    void setup(plat::Device* device, plat::Window* window, int height, int width, bool windowed, bool vsync,
               bool details, const char* dataDirectory, int netStartMode, const char* serverAddress,
               const char* playerName, const char* serverName, const char* gameType, int number);
    // Releases every platform-bound resource while the device still exists.
    void releaseDeviceResources();
    // The display went away under the running game: the network session says
    // its goodbye; nothing here touches the window, the device or the input.
    void onDisplayLost();
    void clear();
    void resetLevelState();
    void clearTemplates();
    void setVictoryCommand(const char* text);
    void setFailureCommand(const char* text);
    bool isStageEnded() const { return stageEnded_; }
    void setStageEnded(bool failed);
    void setGameMode(int mode);
    int getGameMode() const { return gameMode_; }
    int newUniqueId() { return ++uniqueIdCounter_; }
    void runStageEnd();

    // --- the frame ---
    void frameStep(double seconds);
    void update(double seconds);
    void fixedTick();
    void render();
    void drawHudText();
    void pause(bool push);
    bool isPaused() const { return paused_; }
    bool isNewPause() const { return newPause_; }
    void quit(float seconds);
    float getQuitCountdown() const { return quitCountdown_; }
    void onDeviceLost();
    void onDeviceReset();
    void buildPresentParams();
    void requestDeviceReset();
    void setSpriteRenderStates();
    bool isDeviceLost() const { return deviceLost_; }
    double getTimeScale() const { return timeScale_; }
    int getPauseDepth() const { return pauseDepth_; }
    double getLastScaledFrameTime() const { return lastScaledFrameTime_; }
    double getLastRawFrameTime() const { return lastRawFrameTime_; }
    float getStageFade() const { return stageFade_; }
    // Told the name of each stage of a frame step as it runs (for tests and tools).
    void setStepObserver(std::function<void(const char*)> observer) { stepObserver_ = std::move(observer); }

    // --- accessors ---
    void setDebug(bool flag) { debug_ = flag; }
    bool getDebug() const { return debug_; }
    int netGetStartMode() const { return netStartMode_; }
    const char* getGameTypeName() const { return gameTypeName_; }
    void setDeviceRes(int width, int height);
    void setDebugFloat1(float v) { debugFloat1_ = v; }
    void setDebugFloat2(float v) { debugFloat2_ = v; }
    void setDebugInt1(int v) { debugInt1_ = v; }
    void setDebugInt2(int v) { debugInt2_ = v; }
    float getDebugFloat1() const { return debugFloat1_; }
    float getDebugFloat2() const { return debugFloat2_; }
    int getDebugInt1() const { return debugInt1_; }
    int getDebugInt2() const { return debugInt2_; }
    void setCameraTrackMob(int mob);
    void setCameraExtents(float maxX, float minX, float maxY, float minY);
    void autoCameraExtents();
    void setCameraExtentMode(int mode);
    void applyCameraHeight(float height);
    void setCameraHeight(float height);
    float getCameraHeight() const { return cameraHeight_; }
    void setCameraPos(float x, float y);
    float getViewX() const;
    float getViewY() const;
    float getViewWidth() const;
    float getViewHeight() const;
    float getCameraViewWidth() const { return getViewWidth(); }
    float getCameraViewHeight() const { return getViewHeight(); }
    void getViewTopLeft(float& x, float& y) const;
    bool hasCameraMoved() const;
    float getUiScale() const { return getViewHeight() / 75.0f; }
    void mouseSense(float v);
    float getMouseSense() const;
    int getScreenWidth() const { return screenWidth_; }
    int getScreenHeight() const { return screenHeight_; }
    float getFadeRange() const { return fadeRange_; }
    bool isInView(float x, float y, float margin) const;
    void setPlayerBeing(int mob);
    bool getVsync() const { return vsync_; }
    bool getDetails() const { return details_; }
    bool getWindowed() const { return windowed_; }
    int getPlayerMob() const { return playerMob_; }
    int getLiveEnemies() const { return liveEnemies_; }
    void decrementLiveEnemies() { --liveEnemies_; }
    void getInputState(tarncontrols& out) const { input_.getControls(out); }
    float getMouseX() const { return input_.getMouseX(); }
    float getMouseY() const { return input_.getMouseY(); }
    void setMousePosition(float x, float y) { input_.setMousePosition(x, y); }
    plat::Device* getDevice() const { return device_; }
    plat::Window* getWindow() const { return window_; }
    int getImpactSound() const { return impactSound_; }
    int getScrapeSound() const { return scrapeSound_; }
    int getSkidLoop() const { return skidLoop_; }
    int getSnowSkidLoop() const { return snowSkidLoop_; }
    int getTypedKey();
    float getFps() const { return fps_; }
    bool getF1Toggle() const { return input_.getF1Toggle(); }
    bool getF2Toggle() const { return input_.getF2Toggle(); }
    bool getF3Toggle() const { return input_.getF3Toggle(); }
    bool getF4Toggle() const { return input_.getF4Toggle(); }
    bool getF5Toggle() const { return input_.getF5Toggle(); }
    bool getF6Toggle() const { return input_.getF6Toggle(); }
    bool getF7Toggle() const { return input_.getF7Toggle(); }
    bool getF8Toggle() const { return input_.getF8Toggle(); }
    const tarnprofile& getProfile() const { return profile_; }
    tarnprofile& profile() { return profile_; }
    const char* getVictoryCommand() const { return victoryCommand_; }
    const char* getFailureCommand() const { return failureCommand_; }
    bool isLevelCleared() const { return levelCleared_; }

    // --- members ---
    tarninput& getInput() { return input_; }
    tarnplayercontroller& getPlayerController() { return playerController_; }
    tarncamera& getCamera() { return camera_; }
    tarnsound& getSound() { return sound_; }
    tarnconsole& getConsole() { return console_; }
    tarnchatbox& getChatBox() { return chatBox_; }
    tarnlua& getLua() { return lua_; }
    tarnhud& getHud() { return hud_; }
    tarntext& getText() { return text_; }
    tarnmenu& getMenu() { return menu_; }
    tarnterraininfo& getTerrainInfo() { return terrainInfo_; }
    tarnmissionboard& getMissionBoard() { return missionBoard_; }
    tarntowntable& getTownTable() { return townTable_; }
    tarnghostmanager& getGhostManager() { return ghostManager_; }
    tarnsavemanager& getSaveManager() { return saveManager_; }
    tarncomic& getComic() { return comic_; }
    tarnmessageline& getMessageLine() { return messageLine_; }
    tarnnetsession& getNetSession() { return netSession_; }
    tarnstringtable& getStringTable() { return stringTable_; }
    tarnsprite& getCursor() { return cursor_; }
    tarnsprite& getCursorShadow() { return cursorShadow_; }
    tarnsprite& getBackground() { return background_; }
    plat::VertexBuffer* getUnitQuad() const { return unitQuad_; }

    // --- texture table ---
    int addTexture(const char* file);
    plat::Texture* getTexture(int slot) const;
    plat::Texture* getDefaultTexture() const { return defaultTexture_; }
    plat::Texture* getWhiteTexture() const { return whiteTexture_; }
    plat::Texture* getCursorTexture() const { return cursorTexture_; }
    plat::Texture* getAimTexture(int state) const;
    plat::Texture* getAimShadowTexture() const { return aimShadowTexture_; }
    bool isTextureUsed(int slot) const { return slot >= 0 && slot < kTextures && textureUsed_[slot]; }
    void loadBuiltinTextures();
    void loadAimTextures();
    void releaseTextures();

    // --- world tables ---
    // Bad handles give the null mob and the null visual, so callers need no test.
    tarnmob* getMob(int index);
    tarnsprite* getVisual(int index);
    tarnsprite* getBaseVisual(int index);
    bool isMobInUse(int index) const { return index >= 0 && index < kMobs && mobUsed_[index]; }
    bool isMobActive(int index) const { return isMobInUse(index); }
    bool isMobDying(int index) const { return isMobInUse(index) && mobDying_[index]; }
    bool isVisualInUse(int index) const { return index >= 0 && index < kTopVisuals && topUsed_[index]; }
    int getFreeMobSlot() const;
    int getMobCount() const;
    tarnmobinfo getMobInfo(int slot);
    // The n-th mob in use counted from slot 0; all zero when fewer are in use.
    tarnmobinfo getNthMobInfo(int n);
    void clearMobSyncMarks();
    void freezeMob(int slot, bool frozen);
    int getBorderCount() const;
    tarnborder getNthBorder(int n) const;
    tarnborder getBorder(int slot) const;
    int addBorder(float x, float y, float normal, float restitution, float friction);
    int getObstacleCount() const;
    // The obstacle at an index 0-31, null outside.
    tarnobstacle* getObstacle(int index);
    int addMob(int texture, float width, float height, float x, float y, float mass, float restitution, float value,
               bool diagonal);
    int addMobq(int texture, float width, float height, float x, float y, float mass, float restitution, float value,
                bool diagonal);
    int addTopSprite(int texture, float width, float height, float x, float y);
    // Builds the mob a network record describes, in the record's slot.
    bool addMobAtIndex(const tarnmobinfo& info);
    void removeMob(int index);
    void removeVisual(int index);
    void removeBaseVisual(int index);
    int registerAIController(tarnaicontroller* controller);
    void removeAIController(int slot);
    int getAIControllerCount() const;
    // A mob's destructor reports its end: AI targets on it are dropped, and the
    // local player's loss ends the stage offline.
    void onMobDeath(int slot, bool localPlayer);
    // The collision pass over the pairs that can touch; the all-pairs form
    // gives the same contacts in the same order (tests compare the two).
    void collideMobs();
    void collideMobsAllPairs();
    bool addHitEvent(const tarnhitevent& event);
    int getHitEventCount() const { return hitEventCount_; }
    const tarnhitevent& getHitEvent(int index) const;
    // Drops the queued events without answering them.
    void clearHitEvents() { hitEventCount_ = 0; }
    void dispatchHitEvents();
    void removeDeadMobs();
    bool circleOverlapsObstacle(int index, float x, float y, float r);
    void findObstacleContact(float x, float y, float r, float& penetration, float& heading);
    int findOilAt(float x, float y, float r);
    // Makes the gun of a gun type on a mob's mount (-1 empties it); true when a
    // gun was mounted.
    bool setWeapon(int mob, int mount, int gunType, bool forced);
    int getBallMob() const { return ball_; }
    // Soccer field (net/soccer.cpp).
    void setBallMob(int mob);
    void setGoal0(float x, float y, float width, float height, float angle);
    void setGoal1(float x, float y, float width, float height, float angle);
    void setGoalMap0(int texture);
    void setGoalMap1(int texture);
    void setKickOff(float x, float y);
    const tarnobstacle& getGoal(int goal) const { return goal == 1 ? goal1_ : goal0_; }
    float getKickOffX() const { return kickOffX_; }
    float getKickOffY() const { return kickOffY_; }
    float getSunDistX() const { return sunOffsetX_; }
    float getSunDistY() const { return sunOffsetY_; }
    float getSunAngle() const { return sunAngle_; }
    void thinkAIs();
    int addParticle(int element, float x, float y, float speed, float direction, float spin, float friction, bool detail);
    void setBackGround(const char* file, float width, float height, float x, float y);

    // --- particles, emitters, world objects, waves (world/emitter.cpp, world/obstacle.cpp,
    // world/terraininfo.cpp, world/waves.cpp) ---
    // A particle in the base list (marks on the ground); -1 when all 64 are used.
    int addBaseSprite(int element, float x, float y, float speed, float direction, float spin, float friction,
                      bool detail);
    // Starts an emitter of a visual effect, following the mob in mobSlot (-1 none).
    int addVE(int effect, float x, float y, float angle, int mobSlot);
    void removeEmitter(int slot);
    bool isEmitterInUse(int slot) const;
    // The emitter at a slot 0-127, null outside.
    const tarnemitter* getEmitter(int slot) const;
    bool isBaseVisualInUse(int index) const { return index >= 0 && index < kBaseVisuals && baseUsed_[index]; }
    int addObstacle(int texture, float width, float height, float x, float y, float angle);
    bool isObstacleInUse(int index) const;
    // The state of the n-th obstacle in use; all zero when fewer are in use.
    tarnobstaclestate getNthObstacleState(int n) const;
    int addWaypoint(float x, float y);
    int addWaypointEX(float x, float y, int next, int previous);
    int getWaypointCount() const { return waypointCount_; }
    // All zero outside the list.
    tarnwaypoint getWaypoint(int index) const;
    // The highest-numbered waypoint within 10000 that no obstacle hides from (x, y); 0 for none.
    int getVisibleWaypoint(float x, float y);
    // Puts a mob at the spawn point farthest from the players (takes effect on a server only).
    void placeWaypointMob(int slot);
    tarnlinkpoint getLinkPoint(int index) const;
    void setSunDist(float dx, float dy);
    std::string getBackgroundInfo() const;
    float getBackgroundWidth() const;
    float getBackgroundHeight() const;
    float getBackgroundX() const;
    float getBackgroundY() const;
    bool isBackgroundLoaded() const { return backgroundLoaded_; }
    void setTerrainMap(const char* name);
    // -1 when all 32 waves are used.
    int addWave(int threshold);
    // False (nothing changed) for a wave not added or one with 16 entries.
    bool setWaveEntry(int wave, int carType, float x, float y, int team, int aiMode, int gun1, int gun2);
    void spawnWave(int wave);
    int getWaveCount() const { return waveCount_; }
    int getWaveCursor() const { return waveCursor_; }
    tarnwave getWave(int wave) const;
    // --- end of particles, emitters, world objects, waves ---

    // --- cars and AI (world/being.cpp, world/beingspawn.cpp, world/ai.cpp) ---
    // A car from a car type of kind 0 (-1: none made); the AI variants give it
    // an AI controller in the mode. The FromType variants skip the kind test.
    int addBeing(int carType, float x, float y, float angle, int team);
    int addBeingAI(int carType, float x, float y, float angle, int team, int mode);
    int addBeingFromType(int carType, float x, float y, int team);
    int addBeingFromTypeAI(int carType, float x, float y, int team, int mode);
    // Forward to the mob in the slot; nothing for a slot not in use.
    void createMobAI(int slot);
    void setMobAITarget(int slot, int target);
    void setMobAIMode(int slot, int mode);
    // The mob the AI of the mob in the slot should go for, or -1.
    int chooseTarget(int slot);
    tarnsprite& getWaypointLine() { return waypointLine_; }
    // A car built from a network record in the record's slot (addMobAtIndex, kind 2).
    bool addCarAtIndex(const tarnmobinfo& info);
    // --- end of cars and AI ---

    // --- guns, projectiles, rays, blasts and oil (world/guns.cpp, world/bullet.cpp,
    // world/carbomb.cpp, world/ray.cpp, world/oil.cpp) ---
    // A bullet of the bullet type pushed with the speed along the angle; a range
    // below -100 is unlimited. -1 when no slot is free.
    int addBullet(int bulletType, float x, float y, float angle, float speed, int owner, int ownerTeam, float range);
    // A car bomb from a car type of kind 0, of the launcher's team; -1: none made.
    int addCarBomb(int carType, float x, float y, float angle, float blastForce, float blastRadius, int blastDamage,
                   int explosionEffect, int launcher, int mount, bool playerSteered, int target);
    // Bullets and car bombs built from network records (addMobAtIndex, kinds 3 and 4).
    bool addBulletAtIndex(const tarnmobinfo& info);
    bool addCarBombAtIndex(const tarnmobinfo& info);
    // The nearest obstacle or mob (not the skipped one, no projectile) the ray meets within length.
    tarnrayhit castRay(const tarnray& ray, int skipSlot, float length);
    // What blocks the line: 1 an obstacle, plus 4 (another team) or 2 (the team)
    // for the nearest mob before any obstacle; 0 for a clear line.
    int traceLine(float x1, float y1, float x2, float y2, int team, int skip1, int skip2);
    // Damage and push to every mob within the radius, falling off linearly.
    void doBlast(float x, float y, float radius, float force, int damage, int source);
    // An oil slick of the oil type; -1 when all 128 are used.
    int addOil(int type, float x, float y, int owner);
    // All zero for a slot not in use.
    tarnoilstate getOilState(int slot) const;
    int getOilOwner(int slot) const;
    void removeOil(int slot);
    bool isOilInUse(int slot) const { return slot >= 0 && slot < kOilSlicks && oilUsed_[slot]; }
    // The slick at a slot 0-127, null outside.
    const tarnoil* getOil(int slot) const;
    // --- end of guns, projectiles, rays, blasts and oil ---

    // Placing mobs and link points directly (world set-up and tests).
    int putMob(tarnmob* mob);
    int addLinkPoint(float x, float y, float radius, bool clearFlag, bool slowOnly, const char* script);
    int getLinkPointCount() const { return linkPointCount_; }
    void setAIActive(bool on) { aiActive_ = on; }
    bool isAIActive() const { return aiActive_; }
    void setDrawAllObstacles(bool on) { drawAllObstacles_ = on; }
    void setDrawBoxCorners(bool on) { drawBoxCorners_ = on; }
    bool getDrawAllObstacles() const { return drawAllObstacles_; }
    bool getDrawBoxCorners() const { return drawBoxCorners_; }
    void markMobDying(int index) { if (index >= 0 && index < kMobs && mobUsed_[index]) mobDying_[index] = true; }

    // --- career (ui/career.cpp) ---
    void getPlayerInfo(tarnprofile& out) const { out = profile_; }
    void setPlayerInfo(const tarnprofile& profile);
    int64_t getCargoTotal() const;
    void setPlayerCash(int value);
    int getPlayerCash() const;
    void setPlayerCargo(int carParts, int tequila, int fireworks, int swag, int pills);
    tarngoodscounts getPlayerCargo() const { return profile_.getCargo(); }
    void setStoreRate(float rate) { storeRate_ = rate; }
    float getStoreRate() const { return storeRate_; }
    // False (console "town out of range", nothing changed) outside the stored towns.
    bool loadTown(int index);
    void setCurrentTown(const tarntown& record, int index);
    bool saveTown();
    int getCurrentTown() const { return currentTownIndex_; }
    const tarntown& getCurrentTownRecord() const { return currentTown_; }
    void setStoreCash(int value) { currentTown_.storeCash = value; }
    int getStoreCash() const { return currentTown_.storeCash; }
    void setStoreName(const char* name);
    const char* getStoreName() const { return currentTown_.name; }
    void setStoreCargo(int carParts, int tequila, int fireworks, int swag, int pills);
    tarngoodscounts getStoreCargo() const;
    void setCargoPrices(int carParts, int tequila, int fireworks, int swag, int pills);
    tarngoodscounts getCargoPrices() const;
    void sellCargo(int kind);
    void buyCargo(int kind);
    void sellAllCargo();
    void buyAllCargo();
    static int toCargoKind(int value);
    int getGunSpace(int mob);
    int getFreeGunSpace(int mob);
    void updateDayClock();
    int getHours() const { return hours_; }
    int getDay() const { return day_; }
    int getHour() const { return hour_; }
    uint32_t getTicksPerHour() const { return ticksPerHour_; }
    void addToDealer(int mob);
    void removeFromDealer(int mob);
    int getDealerMob(int n) const;
    int getDealerCount() const;
    // False (nothing changed) unless both are distinct mobs in use.
    bool dealerSwap(int newCar, int oldCar);

    // --- network session (net/) ---
    // Makes this the game that getGame() returns, for processes that hold a
    // server and a client game at once (tests).
    void makeCurrent();
    // --- end of network session ---

    // --- type templates ---
    // Append-only tables. An add returns the new index, or -1 (table unchanged)
    // when the table is full or the record is refused. Getters check the index:
    // outside 0 .. count-1 they return the table's empty record, which makes
    // nothing (kind -1) and carries no value that could bring NaN into the world.
    int addCarType(const tarncartype& fields);          // kind 0 and own index filled in
    int addCarTypeRecord(const tarncartype& record);    // whole record; keeps its own index
    tarncartype getCarType(int index) const;
    int getCarTypeCount() const { return carTypeCount_; }
    int addRayGunType(const tarnguntype& fields);       // kind and own index filled in
    int addBulletGunType(const tarnguntype& fields);
    int addRCGunType(const tarnguntype& fields);
    int addOilGunType(const tarnguntype& fields);
    int addGunTypeRecord(const tarnguntype& record);    // whole record; keeps its own index
    tarnguntype getGunType(int index) const;
    int getGunTypeCount() const { return gunTypeCount_; }
    tarnguninfo getGunTypeInfo(int index) const;
    int addBulletType(const tarnbullettype& record);
    tarnbullettype getBulletType(int index) const;
    int getBulletTypeCount() const { return bulletTypeCount_; }
    int addOilType(const tarnoiltype& record);
    tarnoiltype getOilType(int index) const;
    int getOilTypeCount() const { return oilTypeCount_; }
    float getOilTypeSize(int index) const;
    int addVisualElement(const tarnvisualelement& record);
    tarnvisualelement getVisualElement(int index) const;
    int getVisualElementCount() const { return visualElementCount_; }
    int addVisualEffect(int sound);                     // an effect with no stages
    // Appends one stage; false (nothing changed) for a bad effect or a full one.
    bool setVisualEffectEntry(int effect, const tarneffectstage& stage);
    int addVisualEffectRecord(const tarnvisualeffect& record);
    tarnvisualeffect getVisualEffect(int index) const;
    int getVisualEffectCount() const { return visualEffectCount_; }
    void setDustElement(int element) { dustElement_ = element; }
    void setDamageElement(int element) { damageElement_ = element; }
    void setFlashElement(int element) { flashElement_ = element; }
    void setSkidElement(int element) { skidElement_ = element; }
    int getDustElement() const { return dustElement_; }
    int getDamageElement() const { return damageElement_; }
    int getFlashElement() const { return flashElement_; }
    int getSkidElement() const { return skidElement_; }

private:
    void createUnitQuad();
    void releaseUnitQuad();
    void updateLinkPoints();
    void renderScroll();
    void renderDebugWaypoints(bool on);
    void updateDebugBox();
    void updateDebugTexts();
    void tradeCargo(int kind, int64_t count);

    // Members, in construction order.
    tarnobstacle obstacles_[kObstacles];
    tarnemitter emitters_[kEmitters];
    tarnoil oilSlicks_[kOilSlicks];
    tarnsprite background_;
    tarnsprite cursor_;
    tarnsprite cursorShadow_;
    tarninput input_;
    tarnplayercontroller playerController_;
    tarncamera camera_;
    tarnmob nullMob_;
    tarnmob nullVisual_;
    tarnobstacle goal0_;
    tarnobstacle goal1_;
    tarnsound sound_;
    tarnconsole console_;
    tarnchatbox chatBox_;
    tarnlua lua_;
    tarnhud hud_;
    tarntext text_;
    tarnmenu menu_;
    tarnterraininfo terrainInfo_;
    tarnmissionboard missionBoard_;
    tarntowntable townTable_;
    tarnghostmanager ghostManager_;
    tarnsavemanager saveManager_;
    tarncomic comic_;
    tarnmessageline messageLine_;
    tarnnetsession netSession_;
    tarnstringtable stringTable_;
    tarnsprite waypointLine_;
    tarnsprite debugBox_;

    // Texture table.
    plat::Texture* textures_[kTextures] = {};
    bool textureUsed_[kTextures] = {};
    plat::Texture* defaultTexture_ = nullptr;
    plat::Texture* cursorTexture_ = nullptr;
    plat::Texture* whiteTexture_ = nullptr;
    plat::Texture* aimTextures_[4] = {};
    plat::Texture* aimShadowTexture_ = nullptr;

    // World tables.
    tarnhitevent hitEvents_[kHitEvents] = {};
    tarnbroadphase broadPhase_;
    int hitEventCount_ = 0;
    tarnsprite* objects_[kObjects] = {};
    bool topUsed_[kTopVisuals] = {};
    bool baseUsed_[kBaseVisuals] = {};
    bool mobUsed_[kMobs] = {};
    bool mobDying_[kMobs] = {};
    bool emitterUsed_[kEmitters] = {};
    bool oilUsed_[kOilSlicks] = {};

    // World objects.
    tarnborder borders_[kBorders] = {};
    bool borderUsed_[kBorders] = {};
    bool obstacleUsed_[kObstacles] = {};
    tarnwaypoint waypoints_[kWaypoints] = {};
    int waypointCount_ = 0;
    tarnlinkpoint linkPoints_[kLinkPoints] = {};
    int linkPointCount_ = 0;
    float sunOffsetX_ = 0, sunOffsetY_ = 0, sunAngle_ = 0;
    bool backgroundLoaded_ = false;
    plat::Texture* backgroundTexture_ = nullptr;
    char backgroundName_[256] = {};

    // AI registry.
    tarnaicontroller* aiControllers_[kAIControllers] = {};
    bool aiUsed_[kAIControllers] = {};
    int aiCount_ = 0;
    int aiCursor_ = 0;
    bool aiActive_ = true;
    bool drawAllObstacles_ = false;
    bool drawBoxCorners_ = false;

    // Type tables.
    tarnbullettype bulletTypes_[64] = {};
    tarnguntype gunTypes_[64] = {};
    tarncartype carTypes_[64] = {};
    tarnvisualelement visualElements_[128] = {};
    tarnvisualeffect visualEffects_[128] = {};
    tarnoiltype oilTypes_[16] = {};
    int bulletTypeCount_ = 0, gunTypeCount_ = 0, carTypeCount_ = 0;
    int visualElementCount_ = 0, visualEffectCount_ = 0, oilTypeCount_ = 0;
    int dustElement_ = -1, damageElement_ = -1, flashElement_ = -1, skidElement_ = -1;

    // Waves.
    tarnwave waves_[kWaves] = {};
    int waveCursor_ = 0;
    int waveCount_ = 0;
    int liveEnemies_ = 0;
    int waveFurther_ = 0;

    // Dealer garage.
    int dealerMob_[kDealerSlots] = {};
    bool dealerUsed_[kDealerSlots] = {};

    // Career.
    tarnprofile profile_ = {};
    float storeRate_ = 0;
    int currentTownIndex_ = -1;
    tarntown currentTown_ = {};
    uint32_t ticksPerHour_ = 0;
    float dayAccumulator_ = 0;
    int hours_ = 0, day_ = 0, hour_ = 0;
    char dayText_[92] = {};

    // Device.
    plat::Device* device_ = nullptr;
    plat::Window* window_ = nullptr;
    plat::PresentParams presentParams_{};
    bool deviceLost_ = false;
    bool resetRequested_ = false;
    plat::VertexBuffer* unitQuad_ = nullptr;

    // Settings from start-up.
    bool details_ = false, vsync_ = false, windowed_ = false;
    int screenWidth_ = 0, screenHeight_ = 0;
    int netStartMode_ = 0;
    char gameTypeName_[80] = {};

    // Frame state.
    double timeScale_ = 0, savedTimeScale_ = 0;
    double lastRawFrameTime_ = 0, lastScaledFrameTime_ = 0;
    double fixedAccumulator_ = 0;
    uint32_t frameCounter_ = 0;
    double fpsWindow_ = 0;
    float fps_ = 0;
    int lastKeyCode_ = 0;
    float debugFloat1_ = 0, debugFloat2_ = 0;
    int debugInt1_ = 0, debugInt2_ = 0;
    char fpsText_[12] = {}, float1Text_[16] = {}, float2Text_[16] = {}, int1Text_[12] = {}, int2Text_[12] = {};
    char inputText_[12] = {}, mouseText_[64] = {}, boxText_[128] = {};
    bool debugValuesShown_ = false;
    bool scrolled_ = false;
    bool paused_ = false;
    int pauseDepth_ = 0;
    bool newPause_ = false;
    float quitCountdown_ = -10.0f;
    bool debug_ = false;

    // Game flow.
    int gameMode_ = 0;
    int playerMob_ = -1;
    int playerMobUid_ = 0;
    int uniqueIdCounter_ = 0;
    float fadeRange_ = 0;
    bool levelCleared_ = false;
    bool stageEnded_ = false;
    char victoryCommand_[kCommandLength] = {};
    bool victoryRan_ = false;
    char failureCommand_[kCommandLength] = {};
    bool stageFailed_ = false;
    float stageFade_ = 0;

    // Built-in sounds.
    int impactSound_ = -1, scrapeSound_ = -1, skidLoop_ = -1, snowSkidLoop_ = -1;

    // Soccer.
    int ball_ = -1;
    float kickOffX_ = 0, kickOffY_ = 0;

    float cameraHeight_ = 0;

    std::function<void(const char*)> stepObserver_;
    void observe(const char* stage) { if (stepObserver_) stepObserver_(stage); }
    // In use, not dying, not no-collide.
    bool takesPartInCollisions(int slot);
};

// The most recently constructed game object (or the one made current).
tarngame* getGame();
