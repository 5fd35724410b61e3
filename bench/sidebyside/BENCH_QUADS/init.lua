-- The game's side of the side-by-side benchmark: the quads of layout.lua as
-- 128 mobs, 255 top sprites and 32 obstacle sprites, all of one texture.
gofile("layout.lua")

setDebug(false)  -- no frame-rate text
local tex = addTexture("bench_quad.png")
setCameraExtentMode(3)
setCameraExtents(1000, -1000, 1000, -1000)
setCameraHeight(benchCameraHeight)
setCameraPos(0, 0)

local q = benchLayout()
for _, m in ipairs(q.mobs) do
  addMob(tex, m.w, m.h, m.x, m.y, 1, 0.5, 0.1, false)
end
for _, t in ipairs(q.tops) do
  addTopSprite(tex, t.w, t.h, t.x, t.y, t.angle)
end
for _, o in ipairs(q.obstacles) do
  addObstacleSprite(tex, o.w, o.h, o.x, o.y, o.angle, o.w, o.h)
end
