-- The bundled art, sounds and music, loaded once into named globals.
-- Run it first thing in init.lua: texture and sound slots are never given back,
-- and a network client must load the same files in the same order as the
-- server, because templates carry texture and sound slot numbers.
-- Never assume slot numbers; the engine loads textures of its own first.
-- docs/art.md lists every file, what it shows and which tool makes it.

if not assetsLoaded then
  -- Loads each {global, file} row into the global; a failed texture load
  -- gives a negative code, which draws as the default texture.
  local function loadAll(loader, rows)
    for _, row in ipairs(rows) do
      local slot = loader(row[2])
      if slot < 0 then print("assets: cannot load " .. row[2]) end
      _G[row[1]] = slot
    end
  end

  -- Plain textures: the fallback panel and white (tinted quads, blank flashes).
  loadAll(addTexture, {
    {"texDefault", "default.dds"},
    {"texWhite", "white.dds"},
    {"texBlank", "blank.dds"},
  })

  -- Cars, 64 x 128, front toward the top (+y), made for a width:length of 1:2.
  -- Per look: body lit from the front (starting texture and body A), body lit
  -- from behind (body B), the sheen shown with the sun on the car's left
  -- (overlay 1) and on its right (overlay 2), and the burnt wreck.
  loadAll(addTexture, {
    {"texCarRunabout", "default.dds"}, {"texCarRunaboutB", "default.dds"},
    {"texCarRunaboutShineL", "white.dds"}, {"texCarRunaboutShineR", "white.dds"},
    {"texCarRunaboutWreck", "default.dds"},
    {"texCarCourier", "default.dds"}, {"texCarCourierB", "default.dds"},
    {"texCarCourierShineL", "white.dds"}, {"texCarCourierShineR", "white.dds"},
    {"texCarCourierWreck", "default.dds"},
    {"texCarPickup", "default.dds"}, {"texCarPickupB", "default.dds"},
    {"texCarPickupShineL", "white.dds"}, {"texCarPickupShineR", "white.dds"},
    {"texCarPickupWreck", "default.dds"},
    {"texCarMuscle", "default.dds"}, {"texCarMuscleB", "default.dds"},
    {"texCarMuscleShineL", "white.dds"}, {"texCarMuscleShineR", "white.dds"},
    {"texCarMuscleWreck", "default.dds"},
    {"texCarRacer", "default.dds"}, {"texCarRacerB", "default.dds"},
    {"texCarRacerShineL", "white.dds"}, {"texCarRacerShineR", "white.dds"},
    {"texCarRacerWreck", "default.dds"},
    {"texCarHauler", "default.dds"}, {"texCarHaulerB", "default.dds"},
    {"texCarHaulerShineL", "white.dds"}, {"texCarHaulerShineR", "white.dds"},
    {"texCarHaulerWreck", "default.dds"},
    {"texCarArmoured", "default.dds"}, {"texCarArmouredB", "default.dds"},
    {"texCarArmouredShineL", "white.dds"}, {"texCarArmouredShineR", "white.dds"},
    {"texCarArmouredWreck", "default.dds"},
    {"texCarPolice", "default.dds"}, {"texCarPoliceB", "default.dds"},
    {"texCarPoliceShineL", "white.dds"}, {"texCarPoliceShineR", "white.dds"},
    {"texCarPoliceWreck", "default.dds"},
    {"texCarRaider", "default.dds"}, {"texCarRaiderB", "default.dds"},
    {"texCarRaiderShineL", "white.dds"}, {"texCarRaiderShineR", "white.dds"},
    {"texCarRaiderWreck", "default.dds"},
    {"texCarTeamRed", "default.dds"}, {"texCarTeamRedB", "default.dds"},
    {"texCarTeamRedShineL", "white.dds"}, {"texCarTeamRedShineR", "white.dds"},
    {"texCarTeamRedWreck", "default.dds"},
    {"texCarTeamBlue", "default.dds"}, {"texCarTeamBlueB", "default.dds"},
    {"texCarTeamBlueShineL", "white.dds"}, {"texCarTeamBlueShineR", "white.dds"},
    {"texCarTeamBlueWreck", "default.dds"},
    {"texCarRCBomb", "default.dds"}, {"texCarRCBombB", "default.dds"},
    {"texCarRCBombShineL", "white.dds"}, {"texCarRCBombShineR", "white.dds"},
    {"texCarRCBombWreck", "default.dds"},
  })

  -- Guns. Turrets (drawn 3 x 3 on the mount, barrel toward the top); the
  -- display icons that the HUD and the store rows show; muzzle flashes (drawn
  -- 6 x 12, additive, pointing toward the top).
  loadAll(addTexture, {
    {"texTurretCannon", "white.dds"},
    {"texTurretMachineGun", "white.dds"},
    {"texTurretRocket", "white.dds"},
    {"texTurretLaser", "white.dds"},
    {"texIconCannon", "white.dds"},
    {"texIconMachineGun", "white.dds"},
    {"texIconRocket", "white.dds"},
    {"texIconShotgun", "white.dds"},
    {"texIconLaser", "white.dds"},
    {"texIconMine", "white.dds"},
    {"texIconRC", "white.dds"},
    {"texIconRCOut", "white.dds"},  -- the RC gun's icon while its car bomb is out
    {"texIconOil", "white.dds"},
    {"texFlashGun", "white.dds"},
    {"texFlashLaser", "white.dds"},
  })

  -- Projectiles: bullets point toward the top; the glow is additive; the oil
  -- slick lies on the ground, its splat is the splash particle.
  loadAll(addTexture, {
    {"texBulletShell", "white.dds"},
    {"texBulletRocket", "white.dds"},
    {"texBulletPellet", "white.dds"},
    {"texBulletMine", "white.dds"},
    {"texGlow", "white.dds"},
    {"texOilSlick", "default.dds"},
    {"texOilSplat", "default.dds"},
  })

  -- Effect sprites for visual elements: smoke (light and dark damage smoke),
  -- fire, the fireball of an explosion, sparks, skid marks, dust, debris, the
  -- blast ring, the hit flash of a damaged car, the ray's impact, and the
  -- scorch mark a blast leaves on the ground.
  loadAll(addTexture, {
    {"texSmoke", "white.dds"},
    {"texSmokeDark", "white.dds"},
    {"texFire", "white.dds"},
    {"texExplosion", "white.dds"},
    {"texSpark", "white.dds"},
    {"texSkid", "white.dds"},
    {"texDust", "white.dds"},
    {"texDebris", "white.dds"},
    {"texShockwave", "white.dds"},
    {"texHitFlash", "white.dds"},
    {"texRayHit", "white.dds"},
    {"texScorch", "white.dds"},
  })

  -- World objects seen from above: obstacles and props.
  loadAll(addTexture, {
    {"texCrate", "default.dds"},
    {"texRock", "default.dds"},
    {"texTree", "default.dds"},
    {"texBush", "default.dds"},
    {"texHouse", "default.dds"},
    {"texWarehouse", "default.dds"},
    {"texWall", "default.dds"},
    {"texBarrel", "default.dds"},
    {"texTyres", "default.dds"},
    {"texConcrete", "default.dds"},
  })

  -- The career map: town icons, mission icons (fight, ghost hunt, delivery,
  -- race, the final teaser) and the markers of link points and routes.
  loadAll(addTexture, {
    {"texTownCity", "default.dds"},
    {"texTownPort", "default.dds"},
    {"texTownFarm", "default.dds"},
    {"texTownMine", "default.dds"},
    {"texTownOutpost", "default.dds"},
    {"texMissionFight", "default.dds"},
    {"texMissionHunt", "default.dds"},
    {"texMissionDelivery", "default.dds"},
    {"texMissionRace", "default.dds"},
    {"texMissionFinal", "default.dds"},
    {"texMarkerCheckpoint", "default.dds"},
    {"texMarkerArrow", "default.dds"},
  })

  -- Barrel soccer: the ball (a barrel) and the two goals' maps.
  loadAll(addTexture, {
    {"texSoccerBarrel", "default.dds"},
    {"texGoalRed", "default.dds"},
    {"texGoalBlue", "default.dds"},
  })

  -- Menus and multiplayer panels: row buttons (normal and double height), the
  -- small row icon, the slider track, requester background and its shadow,
  -- the panel behind the rows, the main menu's title picture, the chat box
  -- background and the scoreboard's panel and rows.
  loadAll(addTexture, {
    {"texMenuButton", "default.dds"},
    {"texMenuButtonWide", "default.dds"},
    {"texMenuBullet", "default.dds"},
    {"texMenuSlider", "default.dds"},
    {"texMenuRequester", "default.dds"},
    {"texMenuShadow", "default.dds"},
    {"texMenuBackdrop", "default.dds"},
    {"texMenuTitle", "default.dds"},
    {"texChatBack", "default.dds"},
    {"texScoreBack", "default.dds"},
    {"texScoreEntry", "default.dds"},
  })

  -- Sound effects: the guns' shots, reloads and impacts, explosions, money,
  -- pickups and menu clicks, mission results, the race checkpoint, the comic's
  -- page turn, and the multiplayer crowd, lead, buzzer and yell.
  loadAll(addSoundFX, {
    {"sndImpact", "MS_ImpactDefault.wav"},
    {"sndScrape", "MS_Impactscrape.wav"},
    {"sndGunCannon", "MS_ImpactDefault.wav"},
    {"sndGunMachineGun", "MS_ImpactDefault.wav"},
    {"sndGunRocket", "MS_ImpactDefault.wav"},
    {"sndGunShotgun", "MS_ImpactDefault.wav"},
    {"sndGunLaser", "MS_ImpactDefault.wav"},
    {"sndLaserHit", "MS_ImpactDefault.wav"},
    {"sndGunRC", "MS_ImpactDefault.wav"},
    {"sndGunOil", "MS_ImpactDefault.wav"},
    {"sndGunMine", "MS_ImpactDefault.wav"},
    {"sndReload", "MS_ImpactDefault.wav"},
    {"sndBulletHit", "MS_ImpactDefault.wav"},
    {"sndExplosion", "MS_ImpactDefault.wav"},
    {"sndExplosionSmall", "MS_ImpactDefault.wav"},
    {"sndCarWreck", "MS_ImpactDefault.wav"},
    {"sndCash", "MS_ImpactDefault.wav"},
    {"sndPickup", "MS_ImpactDefault.wav"},
    {"sndMenuClick", "MS_ImpactDefault.wav"},
    {"sndMissionDone", "MS_ImpactDefault.wav"},
    {"sndMissionFail", "MS_ImpactDefault.wav"},
    {"sndCheckpoint", "MS_ImpactDefault.wav"},
    {"sndPageTurn", "MS_ImpactDefault.wav"},
    {"sndCrowd", "MS_ImpactDefault.wav"},
    {"sndLead", "MS_ImpactDefault.wav"},
    {"sndBuzzer", "MS_ImpactDefault.wav"},
    {"sndYell", "MS_ImpactDefault.wav"},
  })

  -- Engine loops, recorded at 22050 Hz (the engine's pitch 1.0): an ordinary
  -- car, a heavy one (hauler, armoured), a sporty one (muscle, racer) and the
  -- buzz of the RC car bomb.
  loadAll(addSoundLoop, {
    {"loopEngine", "ML_SkidCon.wav"},
    {"loopEngineBig", "ML_SkidCon.wav"},
    {"loopEngineSport", "ML_SkidCon.wav"},
    {"loopEngineRC", "ML_SkidCon.wav"},
  })

  -- Songs, in the order the music keys (] and [) step through them.
  for _, row in ipairs({
    {"songTheme", "tarn_theme.ogg", "Tarnwicket Theme"},
    {"songRoad", "tarn_theme.ogg", "Long Road Out"},
    {"songBattle", "tarn_theme.ogg", "Scrap and Thunder"},
    {"songDusk", "tarn_theme.ogg", "Dust at Dusk"},
  }) do
    _G[row[1]] = addSong(row[2], row[3])
  end

  -- Comic pages (files in comic/, named to addComicKey): the intro and the
  -- end of the career.
  comicIntro = {"intro_page1.dds", "intro_page2.dds", "intro_page3.dds"}
  comicEnding = {"intro_page1.dds", "intro_page2.dds", "intro_page3.dds"}

  assetsLoaded = true
end
