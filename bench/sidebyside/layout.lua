-- The quads of the side-by-side benchmark, in the game's world units with the
-- camera at height 150 over (0, 0): the game builds them as mobs, top sprites
-- and obstacle sprites, LOVE draws the same in pixels. Lua 5.1.
benchCameraHeight = 150

function benchLayout()
  local q = {mobs = {}, tops = {}, obstacles = {}}
  -- 128 mobs in rows far enough apart that none touches another.
  for j = 0, 7 do
    for i = 0, 15 do
      table.insert(q.mobs, {x = -75 + 10 * i, y = -58 + 10 * j, w = 7, h = 7, angle = 0})
    end
  end
  -- 255 top sprites over the whole view, each turned its own way (a 256th
  -- slot is a particle's, which scripts don't place).
  for n = 0, 254 do
    local i, j = n % 17, math.floor(n / 17)
    table.insert(q.tops, {x = -76 + 9.5 * i, y = -60 + 8.5 * j, w = 8, h = 8, angle = n * 0.37})
  end
  -- 32 obstacles above the mobs, clear of them.
  for j = 0, 3 do
    for i = 0, 7 do
      table.insert(q.obstacles, {x = -70 + 20 * i, y = 28 + 10 * j, w = 12, h = 12, angle = (8 * j + i) * 0.5})
    end
  end
  return q
end
