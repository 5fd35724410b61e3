-- The server of a network game runs this once when it starts, after
-- init.lua, for the game type the lobby chose: the match rules, the shops,
-- the bots and the map rotation; then it loads the first map.

-- Cash: every player starts a match with the minimum and is raised to it on
-- losing the car. A kill pays; a death pays more, so whoever is behind can
-- buy a better car. Prices are those of the type tables (common/types.lua).
netSetCashMin(14000)
netSetCashKill(3000)
netSetCashDeath(5000)
netSetKillLimit(10)
netSetTeamLimit(15)

-- The soccer field: a goal is worth 5, three goals win; a goal plays the
-- crowd and then the buzzer.
netSetGoalValue(5)
netSetSoundCrowd(sndCrowd)
netSetSoundBuzzer(sndBuzzer)
netSetSoundLead(sndLead)
netSetSoundYell(sndYell)

-- The car shop draws its four cars from these, the gun shop its seven guns;
-- cheap, middling and dear slots are drawn by price against the cash minimum.
netClearCarShop()
for _, car in ipairs({carRunabout, carRaider, carPickup, carCourier, carMuscle, carHauler, carRacer,
                      carInterceptor, carArmoured}) do
  netAddShopCar(car)
end
netClearGunShop()
for _, gun in ipairs({gunOil, gunCannon, gunScattergun, gunMines, gunMachineGun, gunRC, gunRocket, gunLaser}) do
  netAddShopGun(gun)
end
netOpenCarShop()
netOpenGunShop()

-- Soccer and team spawns drive the team cars.
netSetTeamCar0(carTeamRed)
netSetTeamCar1(carTeamBlue)

-- Bots: the car (in soccer their team's car), how they drive (5 chases and
-- aims, 6 chases and leads its shots, 2 drops things behind it) and their guns.
netAddBotType(carRaider, 5, gunMachineGun, -1)
netAddBotType(carRunabout, 6, gunCannon, -1)
netAddBotType(carPickup, 5, gunScattergun, gunOil)
netAddBotType(carCourier, 2, gunMines, gunMachineGun)

-- The rotation: two arenas for the fights, the pitch for soccer.
netClearMaps()
if netIsSoccer() then
  netAddMap("pitch.lua")
else
  netAddMap("yard.lua")
  netAddMap("docks.lua")
end
netCycleMap()
