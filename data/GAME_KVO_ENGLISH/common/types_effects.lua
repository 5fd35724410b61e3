-- Visual elements (one particle each) and visual effects (bursts of particles
-- in stages): smoke, fire, explosions, sparks, skid marks, dust, damage smoke
-- and the hit flash. Loaded once by common/types.lua.

-- addVisualElement(texture, additive, width, height, life, fadeIn, fadeOut,
--                  widthGrowth, heightGrowth); sizes in world units, life and
-- growth per second. Fade in and out together make the particle rise and fall.
elemDust      = addVisualElement(texDust, false, 2.2, 2.2, 0.9, false, true, 3.5, 3.5)
elemSmoke     = addVisualElement(texSmoke, false, 2.5, 2.5, 1.6, true, true, 4, 4)
elemSmokeDark = addVisualElement(texSmokeDark, false, 2.2, 2.2, 1.8, true, true, 3, 3)
elemFire      = addVisualElement(texFire, true, 3, 3, 0.6, false, true, 1.5, 1.5)
elemFireball  = addVisualElement(texExplosion, true, 7, 7, 0.45, false, true, 14, 14)
elemShockwave = addVisualElement(texShockwave, true, 3, 3, 0.3, false, true, 60, 60)
elemSpark     = addVisualElement(texSpark, true, 0.7, 0.7, 0.35, false, true, 0, 0)
elemDebris    = addVisualElement(texDebris, false, 1.3, 1.3, 1.1, false, true, 0, 0)
elemSkid      = addVisualElement(texSkid, false, 1.4, 1.4, 4, false, true, 0, 0)
elemHitFlash  = addVisualElement(texHitFlash, true, 4, 4, 0.15, false, true, 14, 14)
elemRayHit    = addVisualElement(texRayHit, true, 2, 2, 0.25, false, true, 8, 8)
elemTrail     = addVisualElement(texSmoke, false, 1.1, 1.1, 0.7, false, true, 2.5, 2.5)
elemOilSplash = addVisualElement(texOilSplat, false, 3, 3, 0.7, false, true, 3, 3)

-- The elements the engine uses by itself: cars raise dust, smoke when badly
-- damaged, flash when hit and leave skid marks.
setDustElement(elemDust)
setDamageElement(elemSmokeDark)
setFlashElement(elemHitFlash)
setSkidElement(elemSkid)

-- addStage(effect, element, delay, count, scatterX, scatterY, direction,
-- directionSpread, speed, speedSpread, friction, spin, spinSpread): one stage
-- (at most 16 per effect), its delay counted from the stage before. A whole
-- circle is 6.283185.
local addStage = setVisualEffectEntry
local circle = 6.283185

-- A car blowing up: fireball, shock ring, sparks and debris, then fire and
-- smoke that linger over the wreck.
fxCarDeath = addVisualEffect(sndExplosion)
addStage(fxCarDeath, elemFireball, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0)
addStage(fxCarDeath, elemShockwave, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0)
addStage(fxCarDeath, elemSpark, 0, 16, 3, 3, 0, circle, 20, 25, 2, 0, 0)
addStage(fxCarDeath, elemDebris, 0, 8, 3, 3, 0, circle, 12, 14, 2, 3, 6)
for i = 1, 8 do
  addStage(fxCarDeath, elemFire, 0.35, 2, 5, 5, 0, circle, 1, 2, 1, 0, 2)
  if i % 3 == 0 then addStage(fxCarDeath, elemSmoke, 0, 2, 5, 5, 0, circle, 1, 3, 0.5, 0, 1) end
end

-- A rocket or mine going off: smaller, no lingering fire.
fxBlast = addVisualEffect(sndExplosionSmall)
addStage(fxBlast, elemFireball, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0)
addStage(fxBlast, elemSpark, 0, 10, 2, 2, 0, circle, 15, 20, 2, 0, 0)
addStage(fxBlast, elemFire, 0.05, 3, 3, 3, 0, circle, 2, 3, 1, 0, 2)
addStage(fxBlast, elemSmoke, 0.15, 4, 4, 4, 0, circle, 1, 3, 0.5, 0, 1)

-- A shell striking something: sparks and a puff.
fxBulletHit = addVisualEffect(sndBulletHit)
addStage(fxBulletHit, elemSpark, 0, 6, 0.5, 0.5, 0, circle, 10, 15, 3, 0, 0)
addStage(fxBulletHit, elemSmoke, 0, 1, 0.5, 0.5, 0, circle, 0, 1, 1, 0, 1)

-- Sparks only, silent: machine-gun rounds.
fxSparks = addVisualEffect(-1)
addStage(fxSparks, elemSpark, 0, 4, 0.5, 0.5, 0, circle, 8, 12, 3, 0, 0)
