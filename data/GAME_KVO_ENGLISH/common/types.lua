-- Every type template of the bundled game: effects, cars, bullets, oil and
-- guns, into named globals (docs/content.md lists them). Single player
-- (init.lua) and the multiplayer server (netServer.lua) both run this file;
-- it loads the art first and adds the templates only once, since tables are
-- never emptied one record at a time and a joining client receives them in
-- table order.
gofile("common/assets.lua")
if not typesLoaded then
  gofile("common/types_effects.lua")
  gofile("common/types_cars.lua")
  gofile("common/types_weapons.lua")
  typesLoaded = true
end
