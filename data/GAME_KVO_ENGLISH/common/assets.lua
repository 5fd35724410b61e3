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
    {"texCarRunabout", "car_runabout.dds"}, {"texCarRunaboutB", "car_runabout_b.dds"},
    {"texCarRunaboutShineL", "car_runabout_shine_l.dds"}, {"texCarRunaboutShineR", "car_runabout_shine_r.dds"},
    {"texCarRunaboutWreck", "car_runabout_wreck.dds"},
    {"texCarCourier", "car_courier.dds"}, {"texCarCourierB", "car_courier_b.dds"},
    {"texCarCourierShineL", "car_courier_shine_l.dds"}, {"texCarCourierShineR", "car_courier_shine_r.dds"},
    {"texCarCourierWreck", "car_courier_wreck.dds"},
    {"texCarPickup", "car_pickup.dds"}, {"texCarPickupB", "car_pickup_b.dds"},
    {"texCarPickupShineL", "car_pickup_shine_l.dds"}, {"texCarPickupShineR", "car_pickup_shine_r.dds"},
    {"texCarPickupWreck", "car_pickup_wreck.dds"},
    {"texCarMuscle", "car_muscle.dds"}, {"texCarMuscleB", "car_muscle_b.dds"},
    {"texCarMuscleShineL", "car_muscle_shine_l.dds"}, {"texCarMuscleShineR", "car_muscle_shine_r.dds"},
    {"texCarMuscleWreck", "car_muscle_wreck.dds"},
    {"texCarRacer", "car_racer.dds"}, {"texCarRacerB", "car_racer_b.dds"},
    {"texCarRacerShineL", "car_racer_shine_l.dds"}, {"texCarRacerShineR", "car_racer_shine_r.dds"},
    {"texCarRacerWreck", "car_racer_wreck.dds"},
    {"texCarHauler", "car_hauler.dds"}, {"texCarHaulerB", "car_hauler_b.dds"},
    {"texCarHaulerShineL", "car_hauler_shine_l.dds"}, {"texCarHaulerShineR", "car_hauler_shine_r.dds"},
    {"texCarHaulerWreck", "car_hauler_wreck.dds"},
    {"texCarArmoured", "car_armoured.dds"}, {"texCarArmouredB", "car_armoured_b.dds"},
    {"texCarArmouredShineL", "car_armoured_shine_l.dds"}, {"texCarArmouredShineR", "car_armoured_shine_r.dds"},
    {"texCarArmouredWreck", "car_armoured_wreck.dds"},
    {"texCarPolice", "car_police.dds"}, {"texCarPoliceB", "car_police_b.dds"},
    {"texCarPoliceShineL", "car_police_shine_l.dds"}, {"texCarPoliceShineR", "car_police_shine_r.dds"},
    {"texCarPoliceWreck", "car_police_wreck.dds"},
    {"texCarRaider", "car_raider.dds"}, {"texCarRaiderB", "car_raider_b.dds"},
    {"texCarRaiderShineL", "car_raider_shine_l.dds"}, {"texCarRaiderShineR", "car_raider_shine_r.dds"},
    {"texCarRaiderWreck", "car_raider_wreck.dds"},
    {"texCarTeamRed", "car_team_red.dds"}, {"texCarTeamRedB", "car_team_red_b.dds"},
    {"texCarTeamRedShineL", "car_team_red_shine_l.dds"}, {"texCarTeamRedShineR", "car_team_red_shine_r.dds"},
    {"texCarTeamRedWreck", "car_team_red_wreck.dds"},
    {"texCarTeamBlue", "car_team_blue.dds"}, {"texCarTeamBlueB", "car_team_blue_b.dds"},
    {"texCarTeamBlueShineL", "car_team_blue_shine_l.dds"}, {"texCarTeamBlueShineR", "car_team_blue_shine_r.dds"},
    {"texCarTeamBlueWreck", "car_team_blue_wreck.dds"},
    {"texCarRCBomb", "car_rcbomb.dds"}, {"texCarRCBombB", "car_rcbomb_b.dds"},
    {"texCarRCBombShineL", "car_rcbomb_shine_l.dds"}, {"texCarRCBombShineR", "car_rcbomb_shine_r.dds"},
    {"texCarRCBombWreck", "car_rcbomb_wreck.dds"},
  })

  -- Guns. Turrets (drawn 3 x 3 on the mount, barrel toward the top); the
  -- display icons that the HUD and the store rows show; muzzle flashes (drawn
  -- 6 x 12, additive, pointing toward the top).
  loadAll(addTexture, {
    {"texTurretCannon", "turret_cannon.dds"},
    {"texTurretMachineGun", "turret_machinegun.dds"},
    {"texTurretRocket", "turret_rocket.dds"},
    {"texTurretLaser", "turret_laser.dds"},
    {"texIconCannon", "icon_cannon.dds"},
    {"texIconMachineGun", "icon_machinegun.dds"},
    {"texIconRocket", "icon_rocket.dds"},
    {"texIconShotgun", "icon_shotgun.dds"},
    {"texIconLaser", "icon_laser.dds"},
    {"texIconMine", "icon_mine.dds"},
    {"texIconRC", "icon_rc.dds"},
    {"texIconRCOut", "icon_rc_out.dds"},  -- the RC gun's icon while its car bomb is out
    {"texIconOil", "icon_oil.dds"},
    {"texFlashGun", "fx_flash.dds"},
    {"texFlashLaser", "fx_flash_laser.dds"},
  })

  -- Projectiles: bullets point toward the top; the glow is additive; the oil
  -- slick lies on the ground, its splat is the splash particle.
  loadAll(addTexture, {
    {"texBulletShell", "bullet_shell.dds"},
    {"texBulletRocket", "bullet_rocket.dds"},
    {"texBulletPellet", "bullet_pellet.dds"},
    {"texBulletMine", "bullet_mine.dds"},
    {"texGlow", "fx_glow.dds"},
    {"texOilSlick", "oil_slick.dds"},
    {"texOilSplat", "fx_oil_splat.dds"},
  })

  -- Effect sprites for visual elements: smoke (light and dark damage smoke),
  -- fire, the fireball of an explosion, sparks, skid marks, dust, debris, the
  -- blast ring, the hit flash of a damaged car, the ray's impact, and the
  -- scorch mark a blast leaves on the ground.
  loadAll(addTexture, {
    {"texSmoke", "fx_smoke.dds"},
    {"texSmokeDark", "fx_smoke_dark.dds"},
    {"texFire", "fx_fire.dds"},
    {"texExplosion", "fx_explosion.dds"},
    {"texSpark", "fx_spark.dds"},
    {"texSkid", "fx_skid.dds"},
    {"texDust", "fx_dust.dds"},
    {"texDebris", "fx_debris.dds"},
    {"texShockwave", "fx_shockwave.dds"},
    {"texHitFlash", "fx_hit_flash.dds"},
    {"texRayHit", "fx_ray_hit.dds"},
    {"texScorch", "fx_scorch.dds"},
  })

  -- World objects seen from above: obstacles and props.
  loadAll(addTexture, {
    {"texCrate", "obj_crate.dds"},
    {"texRock", "obj_rock.dds"},
    {"texTree", "obj_tree.dds"},
    {"texBush", "obj_bush.dds"},
    {"texHouse", "obj_house.dds"},
    {"texWarehouse", "obj_warehouse.dds"},
    {"texWall", "obj_wall.dds"},
    {"texBarrel", "obj_barrel.dds"},
    {"texTyres", "obj_tyres.dds"},
    {"texConcrete", "obj_concrete.dds"},
  })

  -- The career map: town icons, mission icons (fight, ghost hunt, delivery,
  -- race, the final teaser) and the markers of link points and routes.
  loadAll(addTexture, {
    {"texTownCity", "town_city.png"},
    {"texTownPort", "town_port.png"},
    {"texTownFarm", "town_farm.png"},
    {"texTownMine", "town_mine.png"},
    {"texTownOutpost", "town_outpost.png"},
    {"texMissionFight", "mission_fight.dds"},
    {"texMissionHunt", "mission_hunt.dds"},
    {"texMissionDelivery", "mission_delivery.dds"},
    {"texMissionRace", "mission_race.dds"},
    {"texMissionFinal", "mission_final.dds"},
    {"texMarkerCheckpoint", "marker_checkpoint.dds"},
    {"texMarkerArrow", "marker_arrow.dds"},
  })

  -- Barrel soccer: the ball (a barrel) and the two goals' maps.
  loadAll(addTexture, {
    {"texSoccerBarrel", "obj_soccer_barrel.dds"},
    {"texGoalRed", "goal_red.dds"},
    {"texGoalBlue", "goal_blue.dds"},
  })

  -- Menus and multiplayer panels: row buttons (normal and double height), the
  -- small row icon, the slider track, requester background and its shadow,
  -- the panel behind the rows, the main menu's title picture, the chat box
  -- background and the scoreboard's panel and rows. The title is a 2:1
  -- picture (512 x 256) with a transparent background.
  loadAll(addTexture, {
    {"texMenuButton", "ui_button.dds"},
    {"texMenuButtonWide", "ui_button_wide.dds"},
    {"texMenuBullet", "ui_bullet.dds"},
    {"texMenuSlider", "ui_slider.dds"},
    {"texMenuRequester", "ui_requester.dds"},
    {"texMenuShadow", "ui_shadow.dds"},
    {"texMenuBackdrop", "ui_backdrop.dds"},
    {"texMenuTitle", "ui_title.png"},
    {"texChatBack", "ui_chat.dds"},
    {"texScoreBack", "ui_score_back.dds"},
    {"texScoreEntry", "ui_score_entry.dds"},
  })

  -- Sound effects: the guns' shots, reloads and impacts, explosions, money,
  -- pickups and menu clicks, mission results, the race checkpoint, the comic's
  -- page turn, and the multiplayer crowd, lead, buzzer and yell.
  loadAll(addSoundFX, {
    {"sndImpact", "MS_ImpactDefault.wav"},
    {"sndScrape", "MS_Impactscrape.wav"},
    {"sndGunCannon", "MS_GunCannon.wav"},
    {"sndGunMachineGun", "MS_GunMachine.wav"},
    {"sndGunRocket", "MS_GunRocket.wav"},
    {"sndGunShotgun", "MS_GunShotgun.wav"},
    {"sndGunLaser", "MS_GunLaser.wav"},
    {"sndLaserHit", "MS_LaserHit.wav"},
    {"sndGunRC", "MS_RCLaunch.wav"},
    {"sndGunOil", "MS_OilDrop.wav"},
    {"sndGunMine", "MS_MineDrop.wav"},
    {"sndReload", "MS_Reload.wav"},
    {"sndBulletHit", "MS_BulletHit.wav"},
    {"sndExplosion", "MS_Explosion.wav"},
    {"sndExplosionSmall", "MS_ExplosionSmall.wav"},
    {"sndCarWreck", "MS_CarWreck.wav"},
    {"sndCash", "MS_Cash.wav"},
    {"sndPickup", "MS_Pickup.wav"},
    {"sndMenuClick", "MS_MenuClick.wav"},
    {"sndMissionDone", "MS_MissionDone.wav"},
    {"sndMissionFail", "MS_MissionFail.wav"},
    {"sndCheckpoint", "MS_Checkpoint.wav"},
    {"sndPageTurn", "MS_PageTurn.wav"},
    {"sndCrowd", "MS_Crowd.wav"},
    {"sndLead", "MS_Lead.wav"},
    {"sndBuzzer", "MS_Buzzer.wav"},
    {"sndYell", "MS_Yell.wav"},
  })

  -- Engine loops, recorded at 22050 Hz (the engine's pitch 1.0): an ordinary
  -- car, a heavy one (hauler, armoured), a sporty one (muscle, racer) and the
  -- buzz of the RC car bomb.
  loadAll(addSoundLoop, {
    {"loopEngine", "ML_Engine.wav"},
    {"loopEngineBig", "ML_EngineBig.wav"},
    {"loopEngineSport", "ML_EngineSport.wav"},
    {"loopEngineRC", "ML_EngineRC.wav"},
  })

  -- Songs, in the order the music keys (] and [) step through them: the
  -- theme (menus), the road (career map), battle (fights, arenas), dusk
  -- (towns, quiet stretches).
  for _, row in ipairs({
    {"songTheme", "tarn_theme.ogg", "Tarnwicket Theme"},
    {"songRoad", "song_road.ogg", "Long Road Out"},
    {"songBattle", "song_battle.ogg", "Scrap and Thunder"},
    {"songDusk", "song_dusk.ogg", "Dust at Dusk"},
  }) do
    _G[row[1]] = addSong(row[2], row[3])
  end

  -- Comic pages (files in comic/, named to addComicKey): the intro and the
  -- end of the career.
  comicIntro = {"intro_page1.png", "intro_page2.png", "intro_page3.png", "intro_page4.png"}
  comicEnding = {"ending_page1.png", "ending_page2.png", "ending_page3.png"}

  assetsLoaded = true
end
