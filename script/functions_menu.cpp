// Script functions of the menu: its state, its look, its rows, the store
// screens and the popups.
#include "engine/game.h"
#include "script/binding.h"

using namespace tarnbind;

namespace {

// Limit for the label of a button or slider row. Popup labels use kPopupText instead.
constexpr std::size_t kLabel = 79;
// Limit for the command of a button row and the function text of a slider row, much longer than a
// label because it holds script text.
constexpr std::size_t kCommand = 254;
// Limit for every text of a popup, its commands included. It equals kLabel today but is used apart
// from it. A command of 100 characters is within the limit of a button row, yet over the one for
// popMenuRequester, popMenuInfo or popMenuTexter.
constexpr std::size_t kPopupText = 79;

// Makes the script function for one of the menu's texture setters, so the six setMenu... texture
// rows differ just in the method they name. A setter fits here if it is a tarnmenu method that
// takes one int and returns nothing.
tarnscriptfn texture(void (tarnmenu::*set)(int)) {
    // The method pointer is captured by value because the lambda outlives this call. The menu
    // itself is fetched from the game on each script call. A slot left out is passed as -1, not 0.
    return bind([set](tarngame& g, int32_t slot) { (g.getMenu().*set)(slot); }, I(-1));
}

} // namespace

// Builds the rows once, on the first call, and returns the same vector afterwards. Most rows
// forward straight to the menu object; the ones to read with care are those that fix some of the
// arguments themselves, such as freeWeapon, popMenuRequestWeapon and popMenuInfo.
const std::vector<tarnscriptrow>& menuScriptRows() {
    static const std::vector<tarnscriptrow> rows = {
        // State and look.
        {"activateMenu", bind([](tarngame& g) { g.getMenu().activateMenu(true); })},
        {"deactivateMenu", bind([](tarngame& g) { g.getMenu().activateMenu(false); })},
        {"clearMenu", bind([](tarngame& g) { g.getMenu().clearMenu(); })},
        {"menuUnPop", bind([](tarngame& g) { g.getMenu().menuUnPop(); })},
        {"setMenuEscape", bind(
                              [](tarngame& g, const std::optional<std::string>& command) {
                                  // Without a command the escape command set earlier stays in
                                  // force. The limit below is one less than kEscapeSize, which
                                  // leaves room for the terminating null.
                                  if (command) g.getMenu().setMenuEscape(command->c_str());
                              },
                              OS(tarnmenu::kEscapeSize - 1))},
        {"setBackDrop", bind([](tarngame& g, float x, float y, float w, float h, int32_t slot,
                                float alpha) { g.getMenu().setBackDrop(x, y, w, h, slot, alpha); },
                             F(0.0f), F(0.0f), F(1.0f), F(1.0f), I(-1), F(0.0f))},
        {"autoSizeBackDrop", bind([](tarngame& g) { g.getMenu().autoSizeBackDrop(); })},
        {"setMenuButton", texture(&tarnmenu::setMenuButton)},
        {"setMenuButtonWide", texture(&tarnmenu::setMenuButtonWide)},
        {"setMenuRequester", texture(&tarnmenu::setMenuRequester)},
        {"setMenuBullet", texture(&tarnmenu::setMenuBullet)},
        {"setMenuSlider", texture(&tarnmenu::setMenuSlider)},
        {"setMenuShadow", texture(&tarnmenu::setMenuShadow)},
        // Rows and the text entry. A slider without its value starts at 0.
        {"addMenuButton", bind(
                              [](tarngame& g, const std::string& label, const std::string& command, bool title) {
                                  // The title flag comes last, after both texts, so a script can
                                  // leave it out for an ordinary row.
                                  g.getMenu().addMenuButton(label.c_str(), command.c_str(), title);
                              },
                              S("", kLabel), S("", kCommand), B())},
        {"addMenuSlider", bind(
                              [](tarngame& g, const std::string& label, const std::string& function, float value) {
                                  // The second argument is the function as text, not a Lua
                                  // function value, and so takes the command limit and not the
                                  // label limit.
                                  g.getMenu().addMenuSlider(label.c_str(), function.c_str(), value);
                              },
                              S("", kLabel), S("", kCommand), F(0.0f))},
        {"addMenuStatus", bind([](tarngame& g, int32_t kind, bool title) { g.getMenu().addMenuStatus(kind, title); },
                               I(0), B())},
        {"addMenuSpacer", bind([](tarngame& g) { g.getMenu().addMenuSpacer(); })},
        {"popMenuTexter", bind(
                              [](tarngame& g, const std::string& prompt, const std::string& yesLabel,
                                 const std::string& noLabel, const std::string& function,
                                 const std::string& noCommand) {
                                  // The fourth text is a function, where popMenuRequester has its
                                  // yes command in the same place. The fifth is a plain command
                                  // for the no side in both.
                                  g.getMenu().popMenuTexter(prompt.c_str(), yesLabel.c_str(), noLabel.c_str(),
                                                            function.c_str(), noCommand.c_str());
                              },
                              S("", kPopupText), S("", kPopupText), S("", kPopupText), S("", kPopupText),
                              S("", kPopupText))},
        // Store rows and requesters.
        {"addMenuPlayerCar", bind([](tarngame& g) { g.getMenu().addMenuPlayerCar(); })},
        {"addMenuWeapon", bind([](tarngame& g, int32_t gunType) { g.getMenu().addMenuWeapon(gunType); }, I(0))},
        {"freeWeapon", bind(
                           [](tarngame& g, int32_t gunType) {
                               // The menu is switched on before the request is opened, so a script
                               // can call this during play. popMenuRequestWeapon does not switch
                               // it on. The two also differ in the last flag, which is true here
                               // and false there.
                               g.getMenu().activateMenu(true);
                               g.getMenu().popMenuRequestWeapon(gunType, false, true);
                           },
                           I(0))},
        // Without a gun type nothing opens.
        {"popMenuRequestWeapon", bind(
                                     [](tarngame& g, std::optional<int32_t> gunType) {
                                         // A gun type of -1 is a real argument and differs from a
                                         // missing one: it is passed on and also sets the second
                                         // flag. So 3 gives (3, false, false), -1 gives (-1, true,
                                         // false), and no argument gives no call.
                                         if (gunType) g.getMenu().popMenuRequestWeapon(*gunType, *gunType == -1, false);
                                     },
                                     OI())},
        {"popMenuRequestMission",
         bind([](tarngame& g, int32_t mission) { g.getMenu().popMenuRequestMission(mission, false); }, I(-1))},
        {"popMenuRequester", bind(
                                 [](tarngame& g, const std::string& text, const std::string& yesLabel,
                                    const std::string& noLabel, const std::string& yesCommand,
                                    const std::string& noCommand) {
                                     // The closing false tells this two-button form apart from
                                     // popMenuInfo, which calls the same method with true.
                                     g.getMenu().popMenuRequester(text.c_str(), yesLabel.c_str(), noLabel.c_str(),
                                                                  yesCommand.c_str(), noCommand.c_str(), false);
                                 },
                                 S("", kPopupText), S("", kPopupText), S("", kPopupText), S("", kPopupText),
                                 S("", kPopupText))},
        {"popMenuInfo", bind(
                            [](tarngame& g, const std::string& text, const std::string& label,
                               const std::string& command) {
                                // An info box is a requester with its no side filled in. The
                                // script's label and command take the yes places, and "blank"
                                // stands in for the no label and the no command.
                                // popMenuInfo("Saved", "OK", "go()") becomes
                                // popMenuRequester("Saved", "OK", "blank", "go()", "blank", true).
                                g.getMenu().popMenuRequester(text.c_str(), label.c_str(), "blank", command.c_str(),
                                                             "blank", true);
                            },
                            S("", kPopupText), S("", kPopupText), S("", kPopupText))},
        // Store screens.
        {"autodealership", bind([](tarngame& g) { g.getMenu().autodealership(); })},
        {"autoNetGunshop", bind([](tarngame& g) { g.getMenu().autoNetGunshop(); })},
        {"autoNetDealership", bind([](tarngame& g) { g.getMenu().autoNetDealership(); })},
        {"autocargotrader", bind([](tarngame& g) { g.getMenu().autocargotrader(); })},
        {"automissionboard", bind([](tarngame& g) { g.getMenu().automissionboard(); })},
        {"autosavecontinue", bind([](tarngame& g) { g.getMenu().autosavecontinue(); })},
        {"autosavenew", bind([](tarngame& g) { g.getMenu().autosavenew(); })},
    };
    return rows;
}
