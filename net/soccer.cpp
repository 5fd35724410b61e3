// The soccer field: the ball mob, the two goals and the kick-off point, set by
// the server's map scripts and mirrored to the clients.
#include <cstdio>

#include "engine/game.h"
#include "net/session.h"

// The server accepts a ball only in a soccer game and passes it on, while a client just stores
// what onSoccerBall received. In other modes the call has no effect.
void tarngame::setBallMob(int mob) {
    tarnnetsession& n = netSession_;
    if (n.getMode() == tarnnetsession::kServer) {
        if (!n.isSoccer()) return;
        // Must be set before sending, because sendSoccerBall reads the ball back from the game.
        ball_ = mob;
        n.sendSoccerBall();
    } else if (n.getMode() == tarnnetsession::kClient) {
        ball_ = mob;
    }
}

namespace {
// Leaves the texture alone; setGoalMap0 and setGoalMap1 set that separately.
void placeGoal(tarnobstacle& goal, float x, float y, float width, float height, float angle) {
    goal.setSize(width, height);
    goal.setPosition(x, y);
    goal.setAngle(angle);
    goal.setVisible(true);
}
} // namespace

void tarngame::setGoal0(float x, float y, float width, float height, float angle) {
    placeGoal(goal0_, x, y, width, height, angle);
    console_.print("Goal 0 Set");
}

void tarngame::setGoal1(float x, float y, float width, float height, float angle) {
    placeGoal(goal1_, x, y, width, height, angle);
    console_.print("Goal 1 Set");
}

void tarngame::setGoalMap0(int texture) { goal0_.setTexture(texture); }
void tarngame::setGoalMap1(int texture) { goal1_.setTexture(texture); }

void tarngame::setKickOff(float x, float y) {
    kickOffX_ = x;
    kickOffY_ = y;
}

void tarnnetsession::sendGoals(plat::PlayerId id) {
    if (mode_ != kServer) return;
    plat::BitStream out;
    for (int goal = 0; goal < 2; ++goal) {
        // The state goes out as raw bytes, goal 0 first. onGoal reads the same struct in the same
        // order, so both ends need an identical layout.
        const tarnobstaclestate state = game().getGoal(goal).getState();
        out.writeBytes(&state, sizeof state);
    }
    sendCall(tarnrpc::kClientReceiveGoal, out, id);
}

void tarnnetsession::onGoal(plat::BitStream& in, int, plat::PlayerId) {
    // Both states are read before either is applied, so a short payload leaves the two goals as
    // they were.
    tarnobstaclestate states[2];
    for (tarnobstaclestate& s : states)
        if (!in.readBytes(&s, sizeof s)) return ignored(tarnrpc::kClientReceiveGoal, "short payload");
    tarngame& g = game();
    g.setGoal0(states[0].x, states[0].y, states[0].width, states[0].height, states[0].angle);
    g.setGoalMap0(states[0].texture);
    g.setGoal1(states[1].x, states[1].y, states[1].width, states[1].height, states[1].angle);
    g.setGoalMap1(states[1].texture);
    g.getConsole().print("got soccer goals!!!!");
}

// Tells a single player the current ball, where sendSoccerBall tells them all.
void tarnnetsession::sendSoccerBallTo(plat::PlayerId id) {
    if (mode_ != kServer) return;
    plat::BitStream out;
    out.writeInt32(game().getBallMob());
    sendCall(tarnrpc::kClientReceiveSoccerBall, out, id);
}

void tarnnetsession::sendSoccerBall() {
    if (mode_ != kServer) return;
    plat::BitStream out;
    out.writeInt32(game().getBallMob());
    sendToAll(tarnrpc::kClientReceiveSoccerBall, out);
}

void tarnnetsession::onSoccerBall(plat::BitStream& in, int, plat::PlayerId) {
    int32_t mob = -1;
    if (!in.readInt32(mob)) return ignored(tarnrpc::kClientReceiveSoccerBall, "short payload");
    // The ball message also switches the client's game type. setBallMob makes no soccer check on a
    // client and sends nothing back, so the message does not echo.
    gameType_ = 3;
    tarngame& g = game();
    g.setBallMob(mob);
    g.getConsole().print("Received Soccer Ball Info");
    g.getConsole().printInt(mob);
}
