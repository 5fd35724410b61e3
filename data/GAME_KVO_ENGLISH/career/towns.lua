-- The towns of the career: what each trader stocks and pays, which cars the
-- dealer offers and which guns the gun shop sells. Where the towns stand is
-- the career map's layout (maps/career.lua); the two lists are in the same
-- order, and the order is the town's index.
--
-- Each good has one price for buying and selling, so a route pays by buying
-- where a good is made and selling where it is wanted. Stock drifts back to
-- these numbers twice a game day.
townData = {
  -- Brassmoor: the mills make car parts; tequila and swag fetch a lot.
  {cash = 40000, dealer = {carRunabout, carPickup, carMuscle},
   guns = {gunCannon, gunMachineGun, gunOil, gunMines},
   goods = {parts = {40, 300}, tequila = {6, 1300}, fireworks = {10, 800}, swag = {6, 1200}, pills = {4, 1500}}},
  -- Kettleford: farms and stills; it wants parts and fireworks.
  {cash = 25000, dealer = {carPickup, carCourier, carHauler},
   guns = {gunCannon, gunScattergun, gunOil},
   goods = {parts = {6, 900}, tequila = {40, 400}, fireworks = {4, 1300}, swag = {10, 800}, pills = {4, 1700}}},
  -- Saltreach: the port lands fireworks and swag cheaply; pills are dear.
  {cash = 35000, dealer = {carCourier, carRacer, carRunabout},
   guns = {gunMachineGun, gunRocket, gunRC},
   goods = {parts = {10, 650}, tequila = {8, 900}, fireworks = {30, 450}, swag = {40, 300}, pills = {2, 2000}}},
  -- Frostgate: the mine's clinic makes pills; everything else is scarce.
  {cash = 30000, dealer = {carHauler, carArmoured, carMuscle},
   guns = {gunRocket, gunLaser, gunRC, gunMines},
   goods = {parts = {4, 1100}, tequila = {4, 1500}, fireworks = {2, 1600}, swag = {4, 1300}, pills = {30, 700}}},
}

-- The goods in the order of the engine's goods kinds.
goodsKinds = {"parts", "tequila", "fireworks", "swag", "pills"}

-- Adds the towns to the engine once: town records are never removed.
if not townsAdded then
  local layout = loadLayout("maps/career.lua")
  for i, t in ipairs(townData) do
    local g, d = t.goods, t.dealer
    addTown(layout.towns[i].name, t.cash,
            g.parts[1], g.parts[2], g.tequila[1], g.tequila[2], g.fireworks[1], g.fireworks[2],
            g.swag[1], g.swag[2], g.pills[1], g.pills[2],
            d[1] or -1, d[2] or -1, d[3] or -1, d[4] or -1)
  end
  townsAdded = true
end
