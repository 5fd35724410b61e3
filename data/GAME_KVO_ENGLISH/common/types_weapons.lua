-- Bullet types, the oil slick and the guns of all four kinds. Loaded once by
-- common/types.lua, after the effects and the cars (the RC gun launches
-- carRCBomb).

-- addBulletType(impactDamage, mass, size, texture, blast, blastDamage,
-- blastForce, blastRadius, fuse, landsAtEnd, hitEffect, trail, trailElement,
-- trailChance, trailScatter, trailSpeed, spin, shadow, glow, glowTexture,
-- glowSize). A gun's bullet speed is pushed against the bullet's mass:
-- speed 8 on mass 0.1 flies 80 units a second.
bulletShell  = addBulletType(7, 0.1, 0.8, texBulletShell, false, 0, 0, 0, 0, false, fxBulletHit,
                             false, 0, 0, 0, 0, 0, true, false, 0, 1)
bulletRound  = addBulletType(1, 0.05, 0.5, texBulletShell, false, 0, 0, 0, 0, false, fxSparks,
                             false, 0, 0, 0, 0, 0, true, false, 0, 1)
bulletPellet = addBulletType(2, 0.05, 0.45, texBulletPellet, false, 0, 0, 0, 0, false, fxSparks,
                             false, 0, 0, 0, 0, 0, false, false, 0, 1)
bulletRocket = addBulletType(5, 0.2, 1.6, texBulletRocket, true, 15, 40, 10, 0, false, fxBlast,
                             true, elemTrail, 80, 0.5, 0.1, 0, true, true, texGlow, 3)
-- A mine lands behind the car, waits for a car to touch it or for its fuse.
bulletMine   = addBulletType(0, 1, 2.2, texBulletMine, true, 25, 60, 12, 8, true, fxBlast,
                             false, 0, 0, 0, 0, 1.5, true, false, 0, 1)

-- addOilType(damage, gripLossSeconds, lifetime, size, texture, splash,
-- splashElement): a car on the slick slides and takes damage / 4.
oilSlick = addOilType(8, 2.0, 15, 7, texOilSlick, true, elemOilSplash)

-- Guns, the ones with a turret first. turn is how far a turret turns either
-- way from straight ahead, in radians. Prices and sizes are what the gun
-- shops ask and how much of a car's gun space a gun takes.

-- addBulletGunType(icon, turret, price, size, name, range, bulletSpeed,
-- interval, reload, clip, burst, pellets, flash, bulletType, fireSound,
-- reloadSound, turn, baseAngle, spread, sideMount, freeFire, aimLimit,
-- maxAimDistance)
gunCannon = addBulletGunType(texIconCannon, texTurretCannon, 2500, 1, "Cannon", 60, 8, 0.9, 2.5, 6,
                             1, 1, texFlashGun, bulletShell, sndGunCannon, sndReload, 1.2, 0, 0.04,
                             false, false, false, 10)
gunMachineGun = addBulletGunType(texIconMachineGun, texTurretMachineGun, 4000, 1, "Machine Gun", 55,
                                 5, 0.1, 3.0, 24, 3, 1, texFlashGun, bulletRound, sndGunMachineGun,
                                 sndReload, 0.9, 0, 0.12, false, false, false, 10)
gunRocket = addBulletGunType(texIconRocket, texTurretRocket, 9000, 2, "Rocket Pod", 80, 10, 0.8,
                             4.0, 4, 2, 1, texFlashGun, bulletRocket, sndGunRocket, sndReload, 0.6, 0,
                             0.05, false, false, false, 10)
-- No turret: the scattergun fires ahead, its pellets stop at the aim point.
gunScattergun = addBulletGunType(texIconShotgun, -1, 3000, 1, "Scattergun", 30, 5, 1.0, 3.0, 6, 1,
                                 7, texFlashGun, bulletPellet, sndGunShotgun, sndReload, 0.5, 0, 0.5,
                                 false, false, true, 32)
-- Dropped behind the car (free fire: it ignores the aim).
gunMines = addBulletGunType(texIconMine, -1, 3500, 1, "Mine Dropper", 10, 5, 1.0, 4.0, 3, 1, 1,
                            texBlank, bulletMine, sndGunMine, sndReload, 0, 3.141592, 0, false, true,
                            true, 3)

-- addRayGunType(icon, turret, price, size, name, range, damage, push, interval,
-- reload, clip, burst, rays, flash, fireSound, reloadSound, impactSound,
-- impactElement, turn, baseAngle, spread, sideMount, freeFire, aimLimit)
gunLaser = addRayGunType(texIconLaser, texTurretLaser, 12000, 2, "Arc Laser", 70, 2, 3, 0.2, 3.5,
                         12, 1, 1, texFlashLaser, sndGunLaser, sndReload, sndLaserHit, elemRayHit,
                         1.0, 0, 0.02, false, false, false)

-- addRCGunType(icon, iconWhileOut, price, size, name, range, interval, reload,
-- clip, burst, carType, flash, blastDamage, blastForce, blastRadius,
-- explosionEffect, fireSound, reloadSound, turn, baseAngle, sideMount,
-- freeFire): the player steers the bomb with the mouse and fires again to
-- set it off.
gunRC = addRCGunType(texIconRC, texIconRCOut, 8000, 2, "RC Bomb", 90, 1.0, 4.0, 1, 1, carRCBomb,
                     texBlank, 40, 80, 16, fxCarDeath, sndGunRC, sndReload, 3.141592, 0, false, true)

-- addOilGunType(icon, price, size, name, range, interval, reload, clip, burst,
-- oilType, flash, fireSound, reloadSound, baseAngle, sideMount, freeFire)
gunOil = addOilGunType(texIconOil, 2000, 1, "Oil Slick", 10, 0.8, 4.0, 3, 1, oilSlick, texBlank,
                       sndGunOil, sndReload, 3.141592, false, true)
