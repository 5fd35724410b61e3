#!/usr/bin/env bash
# A free-for-all match between real processes: a server and three clients of
# the bundled game, in a network namespace of the test's own, under Xvfb,
# driven by real keys and clicks. Every client joins and buys its car through
# the bundled menus; what each client sees of the cars agrees with the
# server; a kill pays the killer and the victim; a client whose car was
# destroyed buys another; the kill limit ends the round and the rotation
# loads the next map; every process ends cleanly.
set -uo pipefail
game="$1"
source "$(dirname "$0")/lib/x11.sh"
source "$(dirname "$0")/lib/match.sh"
isolate "$@"
match_test_begin "$game"
# The pay of a kill and of a death, as the test expects them.
probe_rules host "netSetCashKill(3000)
netSetCashDeath(5000)"

# The server, then three clients; the lobby's ping counts the players.
start_game host sl 127.0.0.1 Host Yard Free4All 0
wait_until 40 "the server answers the lobby's ping" players_are 1
[[ "$(pong_field type)" == Free4All ]] || match_fail "the server says its game is $(pong_field type)"
# One after the other: the slots follow the order of joining.
players=1
for name in ann bob cid; do
  start_game "$name" c 127.0.0.1 "${name^}" Yard Free4All 0
  players=$((players + 1))
  wait_until 60 "${name^} joins" players_are "$players"
done
[[ "$(probe_ran host multiplayer/yard.lua)" -eq 1 ]] || match_fail "the server did not load the first map"

# Each buys a car through the car shop and the gun shop, and Ann drives off.
# (A first snapshot shows that the client's window takes keys.)
step "buying cars"
cash_min="$(cash_of ann)"
for name in ann bob cid; do buy_car "$name"; done
[[ "$(cash_of ann)" -lt "$cash_min" ]] || match_fail "the car cost Ann nothing"
hold_key ann Up 1.5
step "the clients see the server's cars"
check_agrees ann bob cid

# A kill at a place the test chooses: the server sets out a car with a
# cannon 20 units south of another, facing each other, at x = $1 (each duel
# at its own place: the cars of the last one are still there), and once every
# client has them, gives the first to Ann and the second to Bob (slots 1 and
# 2: they joined in that order). Ann fires straight ahead: toward the view's
# top centre.
rig_duel() {
  rig_cars "netSetKillLimit(2)
rigA = addBeing(carMuscle, $1, -40, 0, 1)
setWeapon(rigA, 1, gunCannon)
rigB = addBeing(carRaider, $1, -20, 3.141593, 1)" "assignClientMob(rigA, 1)
assignClientMob(rigB, 2)" ann bob
}
shoot_bob() {
  local n
  for n in $(seq 1 10); do
    point ann 50 2
    hold_button ann 3
    has_no_car bob && return 0
  done
  match_fail "Ann's shots never destroyed Bob's car"
}
step "a duel"
ann_cash="$(cash_of ann)"
bob_cash="$(cash_of bob)"
rig_duel 0
shoot_bob
[[ "$(cash_of ann)" -eq $((ann_cash + 3000)) ]] || match_fail "the kill paid Ann $(( $(cash_of ann) - ann_cash ))"
# The victim gets the death's pay, and at least the cash minimum.
bob_due=$((bob_cash + 5000 > cash_min ? bob_cash + 5000 : cash_min))
[[ "$(cash_of bob)" -eq "$bob_due" ]] || match_fail "Bob has $(cash_of bob) after his death, not $bob_due"
check_agrees ann cid

step "a new car after the wreck"
# Bob's wreck is no longer his: he buys another car in the same round.
buy_car bob
check_agrees bob

# Ann's second kill reaches the kill limit: the round ends and the rotation
# loads the docks, where everybody starts without a car.
step "the kill limit"
rig_duel 40
shoot_bob
wait_until 30 "the rotation loads the next map" ran_more host multiplayer/docks.lua 0
for name in ann bob cid; do wait_until 20 "$name starts the new round without a car" has_no_car "$name"; done
check_agrees cid

step "quitting"
# Everybody quits through the pause menu; the server last.
for name in ann bob cid; do quit_game "$name"; end_game "$name"; done
quit_game host
end_game host
echo "free-for-all match test passed"
