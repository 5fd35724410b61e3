-- The barrel-soccer pitch (maps/mp_pitch.lua): the two goals, the kick-off
-- spot with the barrel that is the ball, and the teams' spawn points.
local lay = buildArena("maps/mp_pitch.lua")
local g0, g1 = lay.goals[1], lay.goals[2]
netSetGoal0(g0.w, g0.h, g0.x, g0.y, 0)
netSetGoalMap0(texGoalBlue)
netSetGoal1(g1.w, g1.h, g1.x, g1.y, 0)
netSetGoalMap1(texGoalRed)
netSetKickOff(lay.kickOff[1], lay.kickOff[2])
local s = lay.spawns
netSetTeamSpawn00(s[1][1][1], s[1][1][2], s[1][1][3])
netSetTeamSpawn01(s[1][2][1], s[1][2][2], s[1][2][3])
netSetTeamSpawn10(s[2][1][1], s[2][1][2], s[2][1][3])
netSetTeamSpawn11(s[2][2][1], s[2][2][2], s[2][2][3])
-- The ball: a light, bouncy barrel that cars push about.
local ball = addMob(texSoccerBarrel, 4, 4, lay.kickOff[1], lay.kickOff[2], 0.6, 0.9, 0.2, false)
netSetBallMob(ball)
