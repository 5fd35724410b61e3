-- The gun shop: the engine runs this in every frame while the player's new
-- car waits frozen beside the arena and no menu is open. Each row sells its
-- gun onto the left or the right mount; "Drive" asks the server to set the
-- car down at a spawn point, which unfreezes it.

-- Right after "Drive" the car stays frozen until the server's answer comes:
-- the shop does not open again meanwhile (it does after 2 seconds, should
-- the answer be lost).
function netDrive()
  netActivationAsked = os.time()
  requestActivation()
  deactivateMenu()
end

if not (netActivationAsked and os.time() - netActivationAsked < 2) then
  menuBegin("netDrive()")
  menuTitle("Fit your guns")
  addMenuStatus(0, false)
  autoNetGunshop()
  addMenuButton("Drive", "netDrive()")
  menuEnd(80)
end
