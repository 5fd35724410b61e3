// Session operations of the soccer field and the scoreboard. The session
// calls them at their places already (world snapshot, frame); until they are
// built they do nothing, which is what a session without a soccer field or a
// scoreboard does. The text pass still runs the lead announcements.
#include "net/session.h"

void tarnnetsession::sendGoals(plat::PlayerId) {}
void tarnnetsession::sendSoccerBallTo(plat::PlayerId) {}
void tarnnetsession::drawScoreboard() {}
void tarnnetsession::drawHud() { runLeadAnnouncements(); }
