-- A town's menu (enterTown opens it): the trader, the car dealer, the gun
-- shop, the mission board, the repair shop, saving, and the road.
saveTown()
menuBegin("leaveTown()")
addMenuButton(getStoreName(), "", true)
addMenuStatus(5, false)
addMenuSpacer()
addMenuButton("Trade goods", 'gofile("store/store_trade.lua")')
addMenuButton("Car dealer", 'gofile("store/store_dealer.lua")')
addMenuButton("Gun shop", 'gofile("store/store_guns.lua")')
addMenuButton("Mission board", 'gofile("store/store_missions.lua")')
local cost = repairCost()
if cost > 0 then
  addMenuButton(string.format("Repair the car: $%d", cost), "repairCar()")
else
  addMenuButton("Repair shop: nothing to mend", "")
end
addMenuButton("Save the career", "careerSave()")
addMenuButton("Back on the road", "leaveTown()")
menuEnd(66)
