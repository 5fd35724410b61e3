-- LOVE's side of the side-by-side benchmark: the quads of layout.lua, in the
-- order the game draws them (mobs, top sprites by slot, obstacles, then the
-- cursor and its shadow), at the pixels the game's camera puts them.
require("layout")

local image, quads
local viewHeight = 2 * benchCameraHeight * math.tan(math.pi / 8)
local scale = 768 / viewHeight

local function toPixels(list, out)
  for _, q in ipairs(list) do
    table.insert(out, {512 + q.x * scale, 384 - q.y * scale, -q.angle,
                       q.w * scale / image:getWidth(), q.h * scale / image:getHeight()})
  end
end

function love.load()
  image = love.graphics.newImage("bench_quad.png")
  image:setFilter("linear", "linear")
  local layout = benchLayout()
  quads = {}
  toPixels(layout.mobs, quads)
  -- Top sprites take the highest free slot first and draw by slot.
  local tops = {}
  for i = #layout.tops, 1, -1 do table.insert(tops, layout.tops[i]) end
  toPixels(tops, quads)
  toPixels(layout.obstacles, quads)
  local cursor = 5.5 * viewHeight / 75
  toPixels({{x = 0, y = 0, w = cursor, h = cursor, angle = 0}, {x = 0, y = 0, w = cursor, h = cursor, angle = 0}}, quads)
end

function love.draw()
  love.graphics.clear(1.0, 173 / 255, 55 / 255)
  local ox, oy = image:getWidth() / 2, image:getHeight() / 2
  for _, q in ipairs(quads) do
    love.graphics.draw(image, q[1], q[2], q[3], q[4], q[5], ox, oy)
  end
end

-- The frame loop without the default loop's 1 ms sleep, so that the frame
-- time is the drawing's own.
function love.run()
  love.load()
  if love.timer then love.timer.step() end
  return function()
    love.event.pump()
    for name, a in love.event.poll() do
      if name == "quit" then return a or 0 end
      love.handlers[name](a)
    end
    love.graphics.origin()
    love.draw()
    love.graphics.present()
  end
end
