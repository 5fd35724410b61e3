-- LOVE's side of the side-by-side benchmark: a 1024 x 768 window without vsync.
function love.conf(t)
  t.window.title = "bench"
  t.window.width = 1024
  t.window.height = 768
  t.window.vsync = 0
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
end
