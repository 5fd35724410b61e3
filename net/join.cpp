// Joining: registration, the template download after the version check, the
// world snapshot, the player lists, teams of new players and departures.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/game.h"
#include "net/netsettings.h"
#include "net/session.h"

namespace {
// Leaves the buffer holding one space with zeroes behind it, a terminated string before any read.
// onRegisterPlayer does not test the result of readString, so this decides the name it goes on
// with if the read stores nothing.
template <size_t N>
void startText(char (&buffer)[N]) {
    std::memset(buffer, 0, N);
    buffer[0] = ' ';
}

// NaN and the infinities both fail. The handlers below call this before their first setter runs,
// so one bad number drops the whole message.
bool finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// A file name from the network names a file inside the art folders: no
// absolute path and no ".." step out of them.
bool isPlainArtName(const char* name) {
    if (name[0] == '/' || name[0] == '\\') return false;
    const char* part = name;
    // The loop runs onto the terminating NUL as well, so the last component is tested too:
    // "art/.." is refused at its end. In "a/../b" the second slash finds part two characters back
    // at ".." and refuses, while "..." has three characters and passes. An empty name passes.
    for (const char* p = name;; ++p) {
        if (*p == '/' || *p == '\\' || *p == 0) {
            if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
            if (*p == 0) break;
            part = p + 1;
        }
    }
    // A colon is refused wherever it stands, which keeps out Windows drive prefixes such as "C:x"
    // that have no leading slash.
    return std::strchr(name, ':') == nullptr;
}

// Puts the record's memory on the wire as it is, padding and byte order included. The receiving
// handlers copy the same sizeof back, so both ends need one layout, and changing a record type
// changes the protocol.
template <class Rec>
void writeRecord(plat::BitStream& out, const Rec& r) {
    out.writeBytes(&r, sizeof r);
}
} // namespace

// --- registration ---

void tarnnetsession::clientRegister() {
    if (mode_ != kClient) return;
    tarnprofile profile;
    game().getPlayerInfo(profile);
    plat::BitStream out;
    out.writeString(profile.name);
    sendToServer(tarnrpc::kServerReceiveRegisterPlayer, out);
}

void tarnnetsession::onRegisterPlayer(plat::BitStream& in, int slot, plat::PlayerId sender) {
    // A peer holds one slot: registering again only tells it that slot, so one
    // connection can neither fill the server nor have the join resent.
    if (slot >= 0) {
        sendPlayerList(sender, slot);
        return;
    }
    char name[kNameBuffer];
    startText(name);
    in.readString(name, sizeof name);
    tarngame& g = game();
    if (getNumPlayers() < maxPlayers_) {
        char line[kTextBuffer];
        std::snprintf(line, sizeof line, "Registering Player:%s ID:%d", name, static_cast<int32_t>(sender.address));
        g.getConsole().print(line);
        addPlayer(name, sender);
        // Every client gets a fresh list, the newcomer included, which is how it learns its slot.
        // Its templates and world wait for serveJoins.
        sendPlayerLists();
    } else {
        refuse(sender, g.getStringTable().getString("the server is full"));
    }
}

// Takes the lowest free slot and returns its index, or -1 when this is not the server or none is
// free. With templatesSent and worldSent at 0 the slot is due for both stages of the next
// serveJoins.
int tarnnetsession::addPlayer(const char* name, plat::PlayerId id) {
    if (mode_ != kServer) return -1;
    for (int i = 0; i < kSlots; ++i) {
        tarnnetplayer& s = slots_[i];
        if (s.inUse) continue;
        std::snprintf(s.name, sizeof s.name, "%s", name ? name : "");
        s.setId(id);
        s.mob = -1;
        s.mobUniqueId = -1;
        s.inUse = 1;
        s.templatesSent = 0;
        s.worldSent = 0;
        s.lastUpdateTime = 0;
        return i;
    }
    return -1;
}

void tarnnetsession::removePlayer(plat::PlayerId id) {
    // The host and the bots carry the unassigned identifier; no client does.
    if (mode_ != kServer || id.isUnassigned()) return;
    tarngame& g = game();
    for (int i = 0; i < kSlots; ++i) {
        if (slots_[i].id() != id) continue;
        const int mob = getSlotMob(i);
        if (mob >= 0) {
            tarnmob* m = g.getMob(mob);
            m->detachController();
            m->kill();
        }
        resetSlot(i);
    }
    sendPlayerLists();
}

// --- the server's join stages ---

void tarnnetsession::serveJoins() {
    // Each slot passes two stages, kept in templatesSent and worldSent. A new slot goes through
    // both in one call; a slot touched by desetClients has only worldSent cleared and gets just
    // the world.
    if (mode_ != kServer) return;
    for (int i = 0; i < kSlots; ++i) {
        if (!slots_[i].inUse) continue;
        if (!slots_[i].templatesSent) {
            sendTemplates(i);
            // Team 1 is chosen only when it is at least two players behind. With 3 on team 0 and 1
            // on team 1, 1 < 2 holds and the player joins team 1; with 3 and 2, 2 < 2 fails and
            // team 0 gets the player. Equal counts also give team 0.
            const int team = countTeam(1) < countTeam(0) - 1 ? 1 : 0;
            setSlotTeam(i, team);
        }
        if (!slots_[i].worldSent) sendWorld(i);
    }
}

void tarnnetsession::sendTemplates(int slot) {
    // The clear-templates call has to go out first: its handler empties the client's tables, and
    // the lists after it append to them. In another order the client would lose what it had just
    // received.
    if (mode_ != kServer || slot < 0 || slot >= kSlots) return;
    tarngame& g = game();
    const plat::PlayerId id = slots_[slot].id();
    std::string team0 = g.getStringTable().getString("team0");
    std::string team1 = g.getStringTable().getString("team1");
    // Each length travels in one byte, so a name longer than 255 bytes is cut to fit. Otherwise
    // the cast below would wrap and the reader would take the wrong number of bytes.
    team0.resize(std::min<size_t>(team0.size(), 255));
    team1.resize(std::min<size_t>(team1.size(), 255));
    plat::BitStream out;
    // The version leads so that a client of another protocol can read it and give up before it
    // meets fields it may not understand.
    out.writeInt32(kTarnProtocolVersion);
    out.writeInt32(gameType_);
    out.writeUInt8(static_cast<uint8_t>(team0.size()));
    out.writeUInt8(static_cast<uint8_t>(team1.size()));
    out.writeBytes(team0.data(), static_cast<uint32_t>(team0.size()));
    out.writeBytes(team1.data(), static_cast<uint32_t>(team1.size()));
    sendCall(tarnrpc::kClientReceiveClearTemplates, out, id);

    sendVisualElementTypes(id);
    sendVisualEffectTypes(id);
    sendCarTypes(id);
    sendBulletTypes(id);
    sendOilTypes(id);
    sendGunTypes(id);
    slots_[slot].templatesSent = 1;
}

void tarnnetsession::sendVisualElementTypes(plat::PlayerId id) {
    tarngame& g = game();
    plat::BitStream out;
    // The count goes first and the records follow without gaps, the layout readTemplateList
    // expects. The other type lists below have the same form. onTempVElements ignores a list of
    // more than 128.
    out.writeInt32(g.getVisualElementCount());
    for (int i = 0; i < g.getVisualElementCount(); ++i) writeRecord(out, g.getVisualElement(i));
    sendCall(tarnrpc::kClientReceiveTempVElements, out, id);
}

void tarnnetsession::sendVisualEffectTypes(plat::PlayerId id) {
    tarngame& g = game();
    plat::BitStream out;
    out.writeInt32(g.getVisualEffectCount());
    for (int i = 0; i < g.getVisualEffectCount(); ++i) writeRecord(out, g.getVisualEffect(i));
    sendCall(tarnrpc::kClientReceiveTempVEffects, out, id);
}

void tarnnetsession::sendCarTypes(plat::PlayerId id) {
    tarngame& g = game();
    plat::BitStream out;
    out.writeInt32(g.getCarTypeCount());
    for (int i = 0; i < g.getCarTypeCount(); ++i) writeRecord(out, g.getCarType(i));
    sendCall(tarnrpc::kClientReceiveTempBeings, out, id);
}

void tarnnetsession::sendBulletTypes(plat::PlayerId id) {
    tarngame& g = game();
    plat::BitStream out;
    out.writeInt32(g.getBulletTypeCount());
    for (int i = 0; i < g.getBulletTypeCount(); ++i) writeRecord(out, g.getBulletType(i));
    sendCall(tarnrpc::kClientReceiveTempBullets, out, id);
}

void tarnnetsession::sendOilTypes(plat::PlayerId id) {
    tarngame& g = game();
    plat::BitStream out;
    out.writeInt32(g.getOilTypeCount());
    for (int i = 0; i < g.getOilTypeCount(); ++i) {
        const tarnoiltype t = g.getOilType(i);
        g.getConsole().print("oil");
        g.getConsole().printFloat(t.lifetime);
        writeRecord(out, t);
    }
    sendCall(tarnrpc::kClientReceiveTempOils, out, id);
}

void tarnnetsession::sendGunTypes(plat::PlayerId id) {
    tarngame& g = game();
    plat::BitStream out;
    out.writeInt32(g.getGunTypeCount());
    for (int i = 0; i < g.getGunTypeCount(); ++i) writeRecord(out, g.getGunType(i));
    sendCall(tarnrpc::kClientReceiveTempWeapons, out, id);
}

void tarnnetsession::sendWorld(int slot) {
    if (mode_ != kServer || slot < 0 || slot >= kSlots) return;
    const plat::PlayerId id = slots_[slot].id();
    // The clear comes first, because onClear wipes the client's level, including whatever of it
    // had already arrived. What follows then fills an empty level.
    sendCall(tarnrpc::kClientReceiveClear, plat::BitStream(), id);
    sendBackground(id);
    sendTerrain(id);
    sendBorders(id);
    sendCamera(id);
    sendSun(id);
    sendObstacles(id);
    sendMobs(id);
    sendExchangeRate(id);
    if (gameType_ == 3) {
        sendGoals(id);
        sendSoccerBallTo(id);
    }
    sendCarShop();
    sendGunShop();
    slots_[slot].worldSent = 1;
}

void tarnnetsession::sendBackground(plat::PlayerId id) {
    tarngame& g = game();
    plat::BitStream out;
    out.writeString(g.getBackgroundInfo());
    out.writeFloat(g.getBackgroundWidth());
    out.writeFloat(g.getBackgroundHeight());
    out.writeFloat(g.getBackgroundX());
    out.writeFloat(g.getBackgroundY());
    sendCall(tarnrpc::kClientReceiveSetBackground, out, id);
}

void tarnnetsession::sendTerrain(plat::PlayerId id) {
    plat::BitStream out;
    out.writeString(game().getTerrainInfo().getInfo());
    sendCall(tarnrpc::kClientReceiveSetTerrain, out, id);
}

void tarnnetsession::sendBorders(plat::PlayerId id) {
    tarngame& g = game();
    for (int n = 0; n < g.getBorderCount(); ++n) {
        plat::BitStream out;
        writeRecord(out, g.getNthBorder(n));
        sendCall(tarnrpc::kClientReceiveAddBorder, out, id);
    }
}

void tarnnetsession::sendCamera(plat::PlayerId id) {
    tarngame& g = game();
    plat::BitStream out;
    out.writeFloat(g.getViewX());
    out.writeFloat(g.getViewY());
    // Height goes last because onSetCamera treats it as optional. A new field put between y and
    // the height would be taken for the height.
    out.writeFloat(g.getCameraHeight());
    sendCall(tarnrpc::kClientReceiveSetCamera, out, id);
}

void tarnnetsession::sendSun(plat::PlayerId id) {
    tarngame& g = game();
    plat::BitStream out;
    out.writeFloat(g.getSunDistX());
    out.writeFloat(g.getSunDistY());
    sendCall(tarnrpc::kClientReceiveSetSun, out, id);
}

void tarnnetsession::sendObstacles(plat::PlayerId id) {
    tarngame& g = game();
    for (int n = 0; n < g.getObstacleCount(); ++n) {
        plat::BitStream out;
        writeRecord(out, g.getNthObstacleState(n));
        sendCall(tarnrpc::kClientReceiveAddObs, out, id);
    }
}

void tarnnetsession::sendMobs(plat::PlayerId id) {
    tarngame& g = game();
    for (int i = 0; i < tarngame::kMobs; ++i) {
        // Free slots are left out. The record carries its own slot number, which onAddMob goes by,
        // so gaps in the table do not shift the mobs on the client.
        if (!g.isMobInUse(i)) continue;
        plat::BitStream out;
        writeRecord(out, g.getMobInfo(i));
        sendCall(tarnrpc::kClientReceiveAddMob, out, id);
    }
}

void tarnnetsession::sendExchangeRate(plat::PlayerId id) {
    plat::BitStream out;
    out.writeFloat(game().getStoreRate());
    sendCall(tarnrpc::kClientReceiveExchangeRate, out, id);
}

void tarnnetsession::desetClients() {
    // Starts at 1, as sendPlayerLists does, so slot 0 is left as it is. templatesSent stays set:
    // the next serveJoins sends the world and neither repeats the type lists nor picks a new team.
    for (int i = 1; i < kSlots; ++i)
        if (slots_[i].inUse) slots_[i].worldSent = 0;
}

// --- player lists ---

void tarnnetsession::sendPlayerList(plat::PlayerId id, int slot) {
    if (mode_ != kServer) return;
    plat::BitStream out;
    // Layout: the receiver's own slot, the number of entries, then a slot number and
    // kNetPlayerSize bytes for each. The count must equal the number of slots the loop writes, or
    // onPlayerList runs short or leaves entries unread.
    out.writeInt32(slot);
    out.writeInt32(getNumPlayers());
    for (int i = 0; i < kSlots; ++i) {
        if (!slots_[i].inUse) continue;
        // Clients never learn each other's addresses.
        tarnnetplayer copy = slots_[i];
        // The identifier is blanked in a copy, because the server still needs the real one in
        // slots_ to send to the player and to recognise it.
        copy.setId(plat::kUnassignedPlayerId);
        uint8_t bytes[kNetPlayerSize];
        writeNetPlayer(copy, bytes);
        out.writeInt32(i);
        out.writeBytes(bytes, sizeof bytes);
    }
    sendCall(tarnrpc::kClientReceivePlayerList, out, id);
}

void tarnnetsession::sendPlayerLists() {
    if (mode_ != kServer) return;
    for (int i = 1; i < kSlots; ++i)
        if (slots_[i].inUse && !botFlags_[i]) sendPlayerList(slots_[i].id(), i);
}

void tarnnetsession::onPlayerList(plat::BitStream& in, int, plat::PlayerId) {
    int32_t own, count;
    if (!(in.readInt32(own) && in.readInt32(count))) return ignored(tarnrpc::kClientReceivePlayerList, "short payload");
    if (own < 0 || own >= kSlots) return ignored(tarnrpc::kClientReceivePlayerList, "bad own slot");
    if (count < 0 || count > kSlots) return ignored(tarnrpc::kClientReceivePlayerList, "bad count");
    struct Entry {
        int32_t slot;
        tarnnetplayer record;
    };
    // The whole message is read into entries before slots_ changes. A list that ends early or
    // names a bad slot is dropped with the current players still in place.
    std::vector<Entry> entries;
    for (int n = 0; n < count; ++n) {
        int32_t slot;
        uint8_t bytes[kNetPlayerSize];
        if (!(in.readInt32(slot) && in.readBytes(bytes, sizeof bytes)))
            return ignored(tarnrpc::kClientReceivePlayerList, "short payload");
        if (slot < 0 || slot >= kSlots) return ignored(tarnrpc::kClientReceivePlayerList, "bad slot");
        entries.push_back({slot, readNetPlayer(bytes)});
    }
    resetSlots();
    localSlot_ = own;
    for (const Entry& e : entries) {
        slots_[e.slot] = e.record;
        // Being listed means being in use, whatever the record's own byte says.
        slots_[e.slot].inUse = 1;
    }
}

// --- the client's side of templates and world ---

void tarnnetsession::onClearTemplates(plat::BitStream& in, int, plat::PlayerId) {
    tarngame& g = game();
    g.getConsole().print("Clearing Templates");
    int32_t version;
    if (!in.readInt32(version)) return ignored(tarnrpc::kClientReceiveClearTemplates, "short payload");
    if (version == kTarnProtocolVersion) {
        int32_t type;
        uint8_t length0, length1;
        if (!(in.readInt32(type) && in.readUInt8(length0) && in.readUInt8(length1)))
            return ignored(tarnrpc::kClientReceiveClearTemplates, "short payload");
        char names[2][kTextBuffer] = {};
        const uint8_t lengths[2] = {length0, length1};
        for (int t = 0; t < 2; ++t) {
            // A name may be longer than the local buffer. What fits is kept and the rest is
            // skipped: if 127 of 255 bytes were kept, 8 * 128 = 1024 bits would be passed over.
            // Without the skip the second name would start in the middle of the first. A name that
            // fits skips 0 bits.
            const uint32_t keep = std::min<uint32_t>(lengths[t], kTextBuffer - 1);
            if (!(in.readBytes(names[t], keep) && in.ignoreBits(8u * (lengths[t] - keep))))
                return ignored(tarnrpc::kClientReceiveClearTemplates, "short payload");
            names[t][keep] = 0;
        }
        gameType_ = type;
        g.getStringTable().putString("team0", names[0]);
        g.getStringTable().putString("team1", names[1]);
        templatesAccepted_ = true;
    } else {
        g.getConsole().print("Server is running a different version.");
        // version is the server's number: a server at 5 and a client at 6 means the server is
        // behind, and the reverse means the client is.
        const char* text = version < kTarnProtocolVersion ? "Server Incompatable: server needs to update"
                                                          : "Server Incompatable: you need to update";
        stop();
        g.getMessageLine().messageQ(text, 6.0f);
        g.getMenu().activateMenu(false);
        g.quit(6.0f);
    }
    g.clearTemplates();
}

bool tarnnetsession::readTemplateList(plat::BitStream& in, tarnrpc::Id id, int capacity, size_t recordSize,
                                      std::vector<uint8_t>& records, int& count) {
    // Checks count and size, then hands back the raw bytes of n records; the caller turns them
    // into its own type with appendRecords. On false the message is dropped and count keeps its
    // value. An empty list is valid.
    int32_t n;
    if (!in.readInt32(n)) {
        ignored(id, "short payload");
        return false;
    }
    if (n < 0 || n > capacity) {
        ignored(id, "bad count");
        return false;
    }
    // Compared before the resize, so a count with no data behind it allocates nothing. The sizes
    // are in bits and 64 wide: 3 records of 40 bytes need 3 * 40 * 8 = 960 unread bits. Longer
    // payloads pass.
    if (uint64_t(in.bitsUnread()) < uint64_t(n) * recordSize * 8u) {
        ignored(id, "short payload");
        return false;
    }
    records.resize(size_t(n) * recordSize);
    if (n > 0 && !in.readBytes(records.data(), static_cast<uint32_t>(records.size()))) return false;
    count = n;
    return true;
}

namespace {
// Appends each record of a received list with the table's whole-record add.
template <class Rec, class Add>
void appendRecords(const std::vector<uint8_t>& bytes, int count, Add add) {
    // Records are added in the order received, which is the order the server wrote its table in,
    // so the client's table gets the same sequence.
    for (int i = 0; i < count; ++i) {
        Rec r;
        std::memcpy(&r, bytes.data() + size_t(i) * sizeof(Rec), sizeof(Rec));
        add(r);
    }
}
} // namespace

void tarnnetsession::onTempVElements(plat::BitStream& in, int, plat::PlayerId) {
    std::vector<uint8_t> bytes;
    int n = 0;
    // 128 is the largest count accepted; a longer list is ignored whole, with no record added. The
    // other lists work the same way with limits of their own.
    if (!readTemplateList(in, tarnrpc::kClientReceiveTempVElements, 128, sizeof(tarnvisualelement), bytes, n)) return;
    tarngame& g = game();
    appendRecords<tarnvisualelement>(bytes, n, [&](const tarnvisualelement& r) { g.addVisualElement(r); });
}

void tarnnetsession::onTempVEffects(plat::BitStream& in, int, plat::PlayerId) {
    std::vector<uint8_t> bytes;
    int n = 0;
    if (!readTemplateList(in, tarnrpc::kClientReceiveTempVEffects, 128, sizeof(tarnvisualeffect), bytes, n)) return;
    tarngame& g = game();
    appendRecords<tarnvisualeffect>(bytes, n, [&](const tarnvisualeffect& r) { g.addVisualEffectRecord(r); });
}

void tarnnetsession::onTempBeings(plat::BitStream& in, int, plat::PlayerId) {
    std::vector<uint8_t> bytes;
    int n = 0;
    if (!readTemplateList(in, tarnrpc::kClientReceiveTempBeings, 64, sizeof(tarncartype), bytes, n)) return;
    tarngame& g = game();
    appendRecords<tarncartype>(bytes, n, [&](const tarncartype& r) { g.addCarTypeRecord(r); });
}

void tarnnetsession::onTempBullets(plat::BitStream& in, int, plat::PlayerId) {
    std::vector<uint8_t> bytes;
    int n = 0;
    if (!readTemplateList(in, tarnrpc::kClientReceiveTempBullets, 64, sizeof(tarnbullettype), bytes, n)) return;
    tarngame& g = game();
    appendRecords<tarnbullettype>(bytes, n, [&](const tarnbullettype& r) { g.addBulletType(r); });
}

void tarnnetsession::onTempOils(plat::BitStream& in, int, plat::PlayerId) {
    std::vector<uint8_t> bytes;
    int n = 0;
    if (!readTemplateList(in, tarnrpc::kClientReceiveTempOils, 16, sizeof(tarnoiltype), bytes, n)) return;
    tarngame& g = game();
    g.getConsole().print("Oils");
    g.getConsole().printInt(n);
    appendRecords<tarnoiltype>(bytes, n, [&](const tarnoiltype& r) { g.addOilType(r); });
}

void tarnnetsession::onTempWeapons(plat::BitStream& in, int, plat::PlayerId) {
    std::vector<uint8_t> bytes;
    int n = 0;
    if (!readTemplateList(in, tarnrpc::kClientReceiveTempWeapons, 64, sizeof(tarnguntype), bytes, n)) return;
    tarngame& g = game();
    appendRecords<tarnguntype>(bytes, n, [&](const tarnguntype& r) { g.addGunTypeRecord(r); });
}

void tarnnetsession::onClear(plat::BitStream&, int, plat::PlayerId) {
    tarngame& g = game();
    // onAddMob compares arriving mobs with pendingMob_. Resetting it here keeps a mob of the new
    // level from being taken for the car awaited in the old one.
    pendingMob_ = -1;
    g.clear();
    g.resetLevelState();
}

void tarnnetsession::onSetBackground(plat::BitStream& in, int, plat::PlayerId) {
    char name[kTextBuffer];
    startText(name);
    float w, h, x, y;
    if (!(in.readString(name, sizeof name) && in.readFloat(w) && in.readFloat(h) && in.readFloat(x) &&
          in.readFloat(y)))
        return ignored(tarnrpc::kClientReceiveSetBackground, "short payload");
    if (!isPlainArtName(name)) return ignored(tarnrpc::kClientReceiveSetBackground, "bad file name");
    if (!finite({w, h, x, y})) return ignored(tarnrpc::kClientReceiveSetBackground, "not a number");
    game().setBackGround(name, w, h, x, y);
}

void tarnnetsession::onSetTerrain(plat::BitStream& in, int, plat::PlayerId) {
    char name[kTextBuffer];
    startText(name);
    if (!in.readString(name, sizeof name)) return ignored(tarnrpc::kClientReceiveSetTerrain, "short payload");
    if (!isPlainArtName(name)) return ignored(tarnrpc::kClientReceiveSetTerrain, "bad file name");
    game().setTerrainMap(name);
}

void tarnnetsession::onAddBorder(plat::BitStream& in, int, plat::PlayerId) {
    tarnborder b;
    if (!in.readBytes(&b, sizeof b)) return ignored(tarnrpc::kClientReceiveAddBorder, "short payload");
    if (!finite({b.x, b.y, b.normal, b.restitution, b.friction}))
        return ignored(tarnrpc::kClientReceiveAddBorder, "not a number");
    game().addBorder(b.x, b.y, b.normal, b.restitution, b.friction);  // the index is not used
}

void tarnnetsession::onSetCamera(plat::BitStream& in, int, plat::PlayerId) {
    // 200 is the height when the payload ends after x and y; the read of height below may fail
    // without dropping the message. The finite test covers height all the same.
    float x, y, height = 200.0f;
    if (!(in.readFloat(x) && in.readFloat(y))) return ignored(tarnrpc::kClientReceiveSetCamera, "short payload");
    in.readFloat(height);
    if (!finite({x, y, height})) return ignored(tarnrpc::kClientReceiveSetCamera, "not a number");
    tarngame& g = game();
    g.setCameraHeight(height);
    g.setCameraPos(x, y);
    g.autoCameraExtents();
}

void tarnnetsession::onSetSun(plat::BitStream& in, int, plat::PlayerId) {
    float x = 1.0f, y = 1.0f;
    // A missing y is allowed, and so is an empty payload: && skips the second read if the first
    // fails, and the defaults of 1 remain.
    in.readFloat(x) && in.readFloat(y);
    if (!finite({x, y})) return ignored(tarnrpc::kClientReceiveSetSun, "not a number");
    game().setSunDist(x, y);
}

void tarnnetsession::onAddObs(plat::BitStream& in, int, plat::PlayerId) {
    tarnobstaclestate o;
    if (!in.readBytes(&o, sizeof o)) return ignored(tarnrpc::kClientReceiveAddObs, "short payload");
    if (!finite({o.width, o.height, o.x, o.y, o.angle})) return ignored(tarnrpc::kClientReceiveAddObs, "not a number");
    game().addObstacle(o.texture, o.width, o.height, o.x, o.y, o.angle);
}

void tarnnetsession::onAddMob(plat::BitStream& in, int, plat::PlayerId) {
    tarnmobinfo info;
    if (!in.readBytes(&info, sizeof info)) return ignored(tarnrpc::kClientReceiveAddMob, "short payload");
    if (!finite({info.width, info.height, info.x, info.y, info.angle, info.velocityX, info.velocityY, info.spin,
                 info.mass, info.value, info.restitution, info.friction, info.rangeLeft, info.initialRange}))
        return ignored(tarnrpc::kClientReceiveAddMob, "not a number");
    tarngame& g = game();
    if (!g.addMobAtIndex(info)) return;  // checks the slot and the kind
    // A slot number can be used again by another mob, so the unique id must match too before this
    // one is taken as the player's own car. This covers a car that was named before it arrived.
    if (info.slot == pendingMob_ && static_cast<uint32_t>(g.getMob(info.slot)->getUniqueId()) == pendingMobUid_)
        takeOwnCar(info.slot);
}

void tarnnetsession::onExchangeRate(plat::BitStream& in, int, plat::PlayerId) {
    float rate = 0.5f;
    in.readFloat(rate);
    if (!finite({rate})) return ignored(tarnrpc::kClientReceiveExchangeRate, "not a number");
    game().setStoreRate(rate);
}

// --- teams ---

int tarnnetsession::countTeam(int team) const {
    int n = 0;
    for (const tarnnetplayer& s : slots_) n += (s.inUse && s.team == team) ? 1 : 0;
    return n;
}

void tarnnetsession::setTeamByAddress(plat::PlayerId id, int team) {
    if (mode_ != kServer) return;
    const int slot = getSlotByAddress(id);
    if (slot >= 0) setSlotTeam(slot, team);
}

void tarnnetsession::setSlotTeam(int slot, int team) {
    if (mode_ != kServer || slot < 0 || slot >= kSlots) return;
    tarnnetplayer& s = slots_[slot];
    // Without this return, choosing the present team again would kill the player's car and
    // announce a join that did not happen.
    if (s.team == team) return;
    s.team = team;
    plat::BitStream out;
    out.writeInt32(slot);
    out.writeInt32(team);
    sendToAll(tarnrpc::kClientReceiveTeamUpdate, out);
    tarngame& g = game();
    char line[kTextBuffer];
    std::snprintf(line, sizeof line, "%s %s %s", s.name, g.getStringTable().getString("has joined"),
                  g.getStringTable().getString(team == 0 ? "team0" : "team1"));
    announce(line);
    const int mob = getSlotMob(slot);
    if (mob >= 0) g.getMob(mob)->kill();
    s.mob = -1;
    // This is a floor, not a grant: with cashMin_ at 500, cash of 200 rises to 500 and cash of 800
    // stays.
    if (s.cash < cashMin_) s.cash = cashMin_;
}

void tarnnetsession::onTeamUpdate(plat::BitStream& in, int, plat::PlayerId) {
    int32_t slot, team;
    if (!(in.readInt32(slot) && in.readInt32(team))) return ignored(tarnrpc::kClientReceiveTeamUpdate, "short payload");
    if (slot < 0 || slot >= kSlots) return ignored(tarnrpc::kClientReceiveTeamUpdate, "bad slot");
    if (team != -1 && team != 0 && team != 1 && team != 10)
        return ignored(tarnrpc::kClientReceiveTeamUpdate, "bad team");
    // Just the field changes here. Killing the car, the announcement and the cash are the server's
    // part, done in setSlotTeam.
    slots_[slot].team = team;
}
