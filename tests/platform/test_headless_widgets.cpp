// The headless tool windows behave as the real toolkit does where programs
// rely on it: ids may repeat, check boxes change only when set, selecting
// never notifies, choosing notifies once per change.
#include <gtest/gtest.h>

#include <vector>

#include "platform/widgets/headless_widgets.h"

namespace {

struct Recorder final : plat::WidgetProc {
    void handle(plat::ToolWindow& w, const plat::WidgetMessage& m) override {
        messages.push_back(m);
        if (m.kind == plat::WidgetMessageKind::Create) {
            check = w.addControl({8, plat::ControlKind::CheckBox, "Check", 0, 0, 10, 10, 0});
            group1 = w.addControl({10, plat::ControlKind::GroupBox, "One", 0, 0, 10, 10, 0});
            group2 = w.addControl({10, plat::ControlKind::GroupBox, "Two", 0, 0, 10, 10, 0});
            combo = w.addControl({41, plat::ControlKind::ComboBox, "List", 0, 0, 10, 80, 0});
            edit = w.addControl({9, plat::ControlKind::EditField, "Name", 0, 0, 10, 10, plat::ControlNoBorder});
            button = w.addControl({1, plat::ControlKind::PushButton, "Go", 0, 0, 10, 10, plat::ControlDisabled});
        }
    }
    std::vector<plat::WidgetMessage> messages;
    plat::ControlRef check = -1, group1 = -1, group2 = -1, combo = -1, edit = -1, button = -1;
};

} // namespace

TEST(HeadlessWidgets, ControlsAndUserActions) {
    plat::HeadlessWidgetSystem ws;
    Recorder r;
    auto* w = static_cast<plat::HeadlessToolWindow*>(ws.createWindow("T", 1, 2, 300, 200, &r));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].kind, plat::WidgetMessageKind::Create);

    // Repeated ids: each control keeps its own caption.
    w->setText(r.group2, "Second");
    EXPECT_EQ(w->text(r.group1), "One");
    EXPECT_EQ(w->text(r.group2), "Second");
    EXPECT_EQ(w->findControl(10), r.group1);

    // A click notifies; the check state is the program's.
    EXPECT_TRUE(w->click(r.check));
    EXPECT_FALSE(w->checked(r.check));
    EXPECT_EQ(r.messages.back().id, 8);
    EXPECT_EQ(r.messages.back().notification, plat::Notification::Clicked);

    // Disabled and hidden controls can't be reached.
    size_t before = r.messages.size();
    EXPECT_FALSE(w->click(r.button));
    w->setEnabled(r.button, true);
    w->setVisible(r.button, false);
    EXPECT_FALSE(w->click(r.button));
    EXPECT_EQ(r.messages.size(), before);

    // Entries: selecting is silent and bounded; choosing notifies on change only.
    EXPECT_EQ(w->text(r.combo), "");
    EXPECT_EQ(w->addItem(r.combo, "a"), 0);
    EXPECT_EQ(w->addItem(r.combo, "b"), 1);
    EXPECT_EQ(w->addItem(r.group1, "x"), -1);
    EXPECT_TRUE(w->select(r.combo, 1));
    EXPECT_EQ(w->text(r.combo), "b");
    EXPECT_FALSE(w->select(r.combo, 2));
    EXPECT_EQ(w->selection(r.combo), -1);
    EXPECT_EQ(r.messages.size(), before);
    EXPECT_TRUE(w->choose(r.combo, 0));
    EXPECT_TRUE(w->choose(r.combo, 0));
    EXPECT_FALSE(w->choose(r.combo, 5));
    ASSERT_EQ(r.messages.size(), before + 1);
    EXPECT_EQ(r.messages.back().notification, plat::Notification::SelectionChanged);
    EXPECT_EQ(r.messages.back().id, 41);
    w->clearItems(r.combo);
    EXPECT_EQ(w->itemCount(r.combo), 0);
    EXPECT_EQ(w->selection(r.combo), -1);

    EXPECT_TRUE(w->type(r.edit, "Big Al"));
    EXPECT_EQ(w->text(r.edit), "Big Al");
    EXPECT_FALSE(w->type(r.check, "x"));

    // Bad handles do nothing.
    w->setText(99, "x");
    EXPECT_EQ(w->text(-1), "");
    EXPECT_FALSE(w->checked(99));

    // The close box destroys once.
    w->close();
    w->close();
    EXPECT_TRUE(w->destroyed());
    EXPECT_EQ(r.messages.back().kind, plat::WidgetMessageKind::Destroy);
    EXPECT_EQ(std::count_if(r.messages.begin(), r.messages.end(),
                            [](const plat::WidgetMessage& m) { return m.kind == plat::WidgetMessageKind::Destroy; }),
              1);
    EXPECT_FALSE(w->click(r.check));
}

TEST(HeadlessWidgets, LoopPlaysActionsUntilTheQuitMessage) {
    plat::HeadlessWidgetSystem ws;
    int played = 0;
    ws.queue([&] { ++played; });
    ws.queue([&] { ++played; ws.postQuit(3); ws.postQuit(4); });
    ws.queue([&] { ++played; });
    EXPECT_EQ(ws.run(), 3);  // the first code posted
    EXPECT_EQ(played, 2);
    EXPECT_FALSE(ws.stalled);

    plat::HeadlessWidgetSystem idle;
    EXPECT_EQ(idle.run(), -1);
    EXPECT_TRUE(idle.stalled);
    int code = 0;
    EXPECT_FALSE(idle.check(code));
}
