-- The freight yard: free-for-all and team fights (maps/mp_yard.lua).
buildArena("maps/mp_yard.lua")
