-- The controls, one per row.
menuBegin("menuBack()")
menuTitle("Controls")
for _, line in ipairs({
  "W, Up: accelerate",
  "S, Down: brake and reverse",
  "A, D, Left, Right: steer",
  "Space: handbrake, map scroll",
  "Mouse: aim; buttons: guns 1, 2",
  "Right click: a mission's task",
  "Esc: menu      F1: pause",
  "[ and ]: change the song",
}) do
  addMenuButton(line, "")
end
addMenuSpacer()
addMenuButton(getString("back"), "menuBack()")
menuEnd()
