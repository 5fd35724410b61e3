#!/usr/bin/env bash
# Team matches between real processes, in a network namespace of the test's
# own, under Xvfb, driven by real keys and clicks. A team fight with bots:
# two clients join and buy cars through the bundled menus, see the server's
# cars as the server has them while the bots fight, one changes team in the
# pause menu (which costs the car) and buys again, the other is killed with
# SIGKILL and dropped while the match goes on. Barrel soccer: both take their
# team's car, and a goal ends the round at the team limit, so the rotation
# loads the pitch again. Every process that was not killed ends cleanly.
set -uo pipefail
game="$1"
source "$(dirname "$0")/lib/x11.sh"
source "$(dirname "$0")/lib/match.sh"
isolate "$@"
match_test_begin "$game"

step "team fight"
start_game host sl 127.0.0.1 Host Yard TeamFight 2
wait_until 40 "the server and its two bots answer the lobby's ping" players_are 3
start_game ann c 127.0.0.1 Ann Yard TeamFight 0
start_game bob c 127.0.0.1 Bob Yard TeamFight 0
wait_until 40 "two clients join" players_are 5
cash_min="$(cash_of ann)"
buy_car ann
buy_car bob
check_agrees ann bob

# "Change team" in the pause menu: the car is lost, the cash kept at least
# at the minimum, and a new car can be bought at once.
tap_key ann Escape
click_ui ann 30 32
wait_until 30 "Ann's car is gone with her team change" has_no_car ann
[[ "$(cash_of ann)" -ge "$cash_min" ]] || match_fail "Ann has $(cash_of ann) after her team change"
buy_car ann

# Bob's game dies: the server drops him, and the match goes on for Ann.
kill -KILL "${game_pid[bob]}"
wait "${game_pid[bob]}" 2>/dev/null
unset "game_pid[bob]"
wait_until 40 "the server drops the killed client" players_are 4
check_agrees ann
quit_game ann 4
end_game ann
quit_game host 4
end_game host

step "barrel soccer"
match_soccer=1
start_game host sl 127.0.0.1 Host Pitch BarrelSoccer 0
wait_until 40 "the soccer server answers the lobby's ping" players_are 1
# One after the other: the slots follow the order of joining (Bob's is 2).
start_game ann c 127.0.0.1 Ann Pitch BarrelSoccer 0
wait_until 60 "Ann joins the soccer match" players_are 2
start_game bob c 127.0.0.1 Bob Pitch BarrelSoccer 0
wait_until 60 "Bob joins the soccer match" players_are 3
buy_car ann
buy_car bob
check_agrees ann bob

# A goal where the test chooses: the server sets Bob (slot 2, team 1) a car
# 20 units west of the barrel, facing it, and team 1's goal just east of it.
# Bob drives: the barrel goes in, team 1 reaches the team limit, the round
# ends and the rotation loads the pitch again.
rig_cars "netSetTeamLimit(5)
netSetGoal1(6, 30, 15, 0, 0)
rigGoal = addBeing(carTeamBlue, -22, 0, 4.712389, 2)" "assignClientMob(rigGoal, 2)" bob
hold_key bob Up 3
wait_until 40 "the goal ends the round and the pitch loads again" ran_more host multiplayer/pitch.lua 1
for name in ann bob; do wait_until 20 "$name starts the new round without a car" has_no_car "$name"; done

for name in ann bob; do quit_game "$name" 4; end_game "$name"; done
quit_game host 4
end_game host
echo "team match test passed"
