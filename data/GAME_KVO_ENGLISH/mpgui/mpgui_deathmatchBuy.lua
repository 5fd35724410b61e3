-- The car shop: a player without a car opens it with a left click. The rows
-- show the server's stock; a click on one the player can pay asks the server
-- for that car, which then waits in the gun shop (mpgui_buyguns.lua).
menuBegin("deactivateMenu()")
menuTitle("Buy a car")
addMenuStatus(0, false)
autoNetDealership()
menuEnd(60)
