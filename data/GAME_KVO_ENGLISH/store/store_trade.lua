-- The town's trader: the trader's stock on the left, the player's cargo on
-- the right, the price between; <- sells one, +> buys one (hold to repeat).
menuBegin("leaveTown()")
addMenuButton(getStoreName() .. ": trader", "", true)
addMenuStatus(2, false)
autocargotrader()
addMenuButton("Sell all cargo", 'sellAllCargo(); gofile("store/store_trade.lua")')
addMenuButton(getString("back"), 'gofile("store/store_town.lua")')
menuEnd(62)
