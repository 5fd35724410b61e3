-- Prepares the look of the weapon popup: the gun store's install and sell
-- requester and the free gun of a mission.
menuLook()
