-- Car types: the cars a player can drive and buy, the enemies' cars, the
-- multiplayer team cars and the RC gun's car bomb. Loaded once by
-- common/types.lua, after the effects (a car's wreck burns with fxCarDeath).

-- A car type from a table: the look names the textures of common/assets.lua
-- (texCar<look>, texCar<look>B, the two shines and the wreck). drive is the
-- pushing force (acceleration = drive / mass), top the speed the engine stops
-- pushing at, grip the side-slip a car takes before it slides, slide how fast
-- a sliding car loses its side speed, steer the widest wheel angle and
-- steerRate how fast the wheel turns. Turret guns sit turretAlong ahead of the
-- centre and turretSide to either side.
local function carType(c)
  local function tex(suffix) return _G["texCar" .. c.look .. suffix] or texDefault end
  return addCarType(c.name, c.price, c.guns, c.cargo,
                    tex(""), tex(""), tex("ShineL"), tex("B"), tex("ShineR"),
                    c.width, c.length, c.mass, c.structure, c.structure,
                    c.drive, c.top, c.reverse, c.grip, c.slide, c.steer, c.steerRate,
                    c.engine or loopEngine, 0, 0, c.gear, c.death or fxCarDeath, tex("Wreck"),
                    c.turretAlong or 1, c.turretSide or 1.6, c.turretShift or 1)
end

-- The player's cars, cheapest first.
carRunabout = carType{name = "Runabout", look = "Runabout", price = 6000, guns = 2, cargo = 10,
  width = 7, length = 14, mass = 2.5, structure = 140, drive = 115, top = 50, reverse = 90,
  grip = 220, slide = 45, steer = 1.3, steerRate = 2.6, gear = 30}
carPickup = carType{name = "Pickup", look = "Pickup", price = 9000, guns = 3, cargo = 30,
  width = 8, length = 16, mass = 3.4, structure = 170, drive = 135, top = 46, reverse = 110,
  grip = 240, slide = 50, steer = 1.1, steerRate = 2.2, gear = 28}
carCourier = carType{name = "Courier", look = "Courier", price = 11000, guns = 2, cargo = 18,
  width = 7, length = 15, mass = 2.2, structure = 120, drive = 130, top = 64, reverse = 90,
  grip = 190, slide = 40, steer = 1.2, steerRate = 2.8, gear = 38}
carMuscle = carType{name = "Muscle", look = "Muscle", price = 18000, guns = 3, cargo = 12,
  width = 8, length = 17, mass = 3.0, structure = 190, drive = 175, top = 68, reverse = 120,
  grip = 210, slide = 42, steer = 1.2, steerRate = 2.6, gear = 42, engine = loopEngineSport}
carHauler = carType{name = "Hauler", look = "Hauler", price = 22000, guns = 4, cargo = 60,
  width = 10, length = 22, mass = 6.5, structure = 300, drive = 250, top = 40, reverse = 200,
  grip = 300, slide = 60, steer = 0.9, steerRate = 1.6, gear = 24, engine = loopEngineBig,
  turretAlong = 3, turretSide = 2.2}
carRacer = carType{name = "Racer", look = "Racer", price = 26000, guns = 2, cargo = 6,
  width = 7, length = 16, mass = 2.3, structure = 130, drive = 185, top = 80, reverse = 100,
  grip = 260, slide = 60, steer = 1.4, steerRate = 3.4, gear = 48, engine = loopEngineSport}
carArmoured = carType{name = "Armoured", look = "Armoured", price = 42000, guns = 6, cargo = 20,
  width = 10, length = 19, mass = 5.5, structure = 420, drive = 260, top = 52, reverse = 220,
  grip = 280, slide = 55, steer = 1.0, steerRate = 2.0, gear = 30, engine = loopEngineBig,
  turretAlong = 2, turretSide = 2.2}

-- Enemies of the career and the quick battle.
carRaider = carType{name = "Raider", look = "Raider", price = 5000, guns = 2, cargo = 8,
  width = 7, length = 14, mass = 2.6, structure = 45, drive = 120, top = 52, reverse = 90,
  grip = 220, slide = 45, steer = 1.3, steerRate = 2.6, gear = 32}
carInterceptor = carType{name = "Interceptor", look = "Police", price = 15000, guns = 2, cargo = 8,
  width = 7.5, length = 16, mass = 3.0, structure = 90, drive = 160, top = 64, reverse = 110,
  grip = 230, slide = 45, steer = 1.2, steerRate = 2.8, gear = 40, engine = loopEngineSport}

-- The two teams of multiplayer matches.
carTeamRed = carType{name = "Red Team", look = "TeamRed", price = 8000, guns = 2, cargo = 0,
  width = 8, length = 16, mass = 3.0, structure = 110, drive = 150, top = 58, reverse = 110,
  grip = 230, slide = 45, steer = 1.2, steerRate = 2.6, gear = 36}
carTeamBlue = carType{name = "Blue Team", look = "TeamBlue", price = 8000, guns = 2, cargo = 0,
  width = 8, length = 16, mass = 3.0, structure = 110, drive = 150, top = 58, reverse = 110,
  grip = 230, slide = 45, steer = 1.2, steerRate = 2.6, gear = 36}

-- The RC gun's car bomb: small, quick to turn, blows up as a blast.
carRCBomb = carType{name = "RC Bomb", look = "RCBomb", price = 0, guns = 0, cargo = 0,
  width = 3, length = 5, mass = 0.8, structure = 10, drive = 45, top = 48, reverse = 30,
  grip = 200, slide = 40, steer = 1.4, steerRate = 4, gear = 99, engine = loopEngineRC,
  death = fxBlast}
