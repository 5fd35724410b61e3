#pragma once
#include "platform/widgets/widgets.h"

#include <memory>
#include <vector>

namespace plat {

class FltkToolWindow;

// Tool windows over FLTK 1.3 on X11. Check boxes and radio buttons change only
// when the program sets them, as the programs expect. SIGTERM and SIGINT
// destroy the open windows and post the quit message with code 0, so the
// loop ends cleanly.
class FltkWidgetSystem final : public WidgetSystem {
public:
    FltkWidgetSystem();
    ~FltkWidgetSystem() override;
    bool open() override;
    int screenWidth() override;
    int screenHeight() override;
    ToolWindow* createWindow(const std::string& title, int x, int y, int width, int height,
                             WidgetProc* proc) override;
    void messageBox(ToolWindow* owner, const std::string& text, const std::string& caption,
                    MessageIcon icon) override;
    void postQuit(int code) override;
    int run() override;
    bool check(int& code) override;
    void shutdown() override;

    // Destroys every window and posts the quit message (code 0).
    void terminate();

private:
    bool opened_ = false;
    bool quitPosted_ = false;
    int quitCode_ = 0;
    std::vector<std::unique_ptr<FltkToolWindow>> windows_;
};

} // namespace plat
