-- The docks: free-for-all and team fights (maps/mp_docks.lua).
buildArena("maps/mp_docks.lua")
