-- The career's missions, offered on the towns' mission boards. Each one pays,
-- moves the career on a stage and unlocks the missions that name it in
-- "after". Kinds: delivery (bring goods to a place on the map), fight (a level
-- of enemy waves), race (a level of flags against the clock) and hunt (a
-- ghost on the road that must be beaten). docs/content.md says how to add one.
--
-- key      how scripts name the mission (mission scripts, ghosts, encounters)
-- town     the town whose board offers it (1 = the layout's first town)
-- place    where its circle lies on the career map (the layout's places)
-- level    fights and races: the level file under missions/
-- ready    the line shown when the player arrives at the circle
-- description  the requester's text: it shows about five lines, so keep it
--          within 150 characters
missionData = {
  {key = "parts", kind = "delivery", name = "Spare Parts", town = 1, place = "kettlefordDepot",
   icon = texMissionDelivery, pay = 4000, goods = "parts", goodsName = "crates of car parts", amount = 6,
   description = "Kettleford's tractors are falling apart. Bring 6 crates of car parts to the depot north of "
     .. "Kettleford. Brassmoor makes them cheaply. Pays $4,000."},
  {key = "quarry", kind = "fight", level = "quarry", name = "Quarry Rats", town = 2, place = "quarry",
   icon = texMissionFight, pay = 6000, ready = "Raiders hold the quarry. Drive them out.",
   description = "Raiders have dug in at the quarry east of Brassmoor and rob every truck. Drive in and beat "
     .. "all three waves of them. Pays $6,000."},
  {key = "flagrun", kind = "race", level = "flagrun", name = "Flag Run", town = 3, place = "marshTrack",
   icon = texMissionRace, pay = 5000, after = {"parts"}, ready = "Six flags, one bomb, no time.",
   description = "Take the six flags of the marsh course north of Saltreach in order, before the bomb they "
     .. "strap in your boot goes off. Pays $5,000."},
  {key = "greyGhost", kind = "hunt", name = "The Grey Ghost", town = 4, place = "ghostRoad",
   icon = texMissionHunt, pay = 9000, after = {"quarry"},
   ready = "The Grey Ghost drives the road between Kettleford and Frostgate. Find it.",
   description = "A grey interceptor rams whoever drives the road from Kettleford to Frostgate. Drive it "
     .. "until the ghost finds you, then beat it. Pays $9,000."},
  {key = "fireworks", kind = "delivery", name = "Fireworks for Frostgate", town = 3, place = "frostgateDepot",
   icon = texMissionDelivery, pay = 7000, goods = "fireworks", goodsName = "crates of fireworks", amount = 8,
   after = {"flagrun"},
   description = "Frostgate's miners want a real new year. Bring 8 crates of fireworks to the depot south-east "
     .. "of Frostgate; Saltreach has them cheap. Pays $7,000."},
  {key = "pass", kind = "fight", level = "pass", name = "Last Stand at the Pass", town = 2, place = "pass",
   icon = texMissionFinal, pay = 20000, after = {"greyGhost", "fireworks"}, final = true,
   ready = "The raiders' whole army comes down the pass. Hold it.",
   description = "The raiders' whole army is coming over Kettle Pass, north of Kettleford. Hold it through "
     .. "four waves and the valley is free. Pays $20,000."},
}

missionByKey = {}
for _, m in ipairs(missionData) do missionByKey[m.key] = m end

-- The script a mission's circle runs, by kind (the engine keeps 255 characters).
local scripts = {
  delivery = "deliverGoods(%q)", fight = "offerMission(%q)", race = "offerMission(%q)", hunt = "huntHint(%q)",
}

-- Adds the missions to the board once (board slots are never freed); ids are
-- the board slots, and every mission's first state is 1: offered.
if not missionsAdded then
  local places = loadLayout("maps/career.lua").places
  for _, m in ipairs(missionData) do
    local p = places[m.place]
    local after1 = m.after and missionByKey[m.after[1]].id or -1
    local after2 = m.after and m.after[2] and missionByKey[m.after[2]].id or -1
    m.id = addMission(m.icon, m.name, string.format(scripts[m.kind], m.key), m.description,
                      p.x, p.y, 7, 1, m.town - 1, after1, after2, false, true, false, 0, -1, false)
  end
  missionsAdded = true
end

function resetMissions()
  for _, m in ipairs(missionData) do setMissionState(m.id, 1) end
end
