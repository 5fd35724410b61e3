// Script functions of the comic cut-scenes: pages, camera keys and the start.
#include <cstddef>

#include "engine/game.h"
#include "script/binding.h"

using namespace tarnbind;

namespace {
using P = tarncomicpage;

tarncomicpage pageDefaults() { return tarncomicpage{}; }

// The order of this list is the order of the script's arguments: image, hold, transition, kind,
// twelve colour floats, then reverse, 17 in all. An offset carries no type, so each helper must
// suit its field.
std::vector<Field> pageFields() {
    std::vector<Field> f = {fs(offsetof(P, image), sizeof(P::image)), ff(offsetof(P, hold)),
                            ff(offsetof(P, transition)), fi(offsetof(P, kind))};
    // Each colour is four floats in a row, so component i lies i * sizeof(float) bytes past its
    // start.
    for (std::size_t colour : {offsetof(P, colourIn), offsetof(P, colourShown), offsetof(P, colourOut)})
        for (std::size_t i = 0; i < 4; ++i) f.push_back(ff(colour + i * sizeof(float)));
    f.push_back(fb(offsetof(P, reverse)));
    return f;
}

int32_t addPage(tarngame& g, const tarncomicpage& page) {
    tarncomicpage p = page;
    // A kind outside 1 to 8 becomes 0: 8 stays, 9 and -1 turn into 0. The page is const, hence the
    // copy.
    if (p.kind < 1 || p.kind > 8) p.kind = 0;
    return g.getComic().addComicKey(p);
}
} // namespace

const std::vector<tarnscriptrow>& comicScriptRows() {
    static const std::vector<tarnscriptrow> rows = {
        {"addComicKey", record(pageDefaults, pageFields(), addPage)},
        // Read as duration, zoom, x, y; stored as duration, x, y, zoom.
        {"addCamKey", bind([](tarngame& g, float duration, float zoom, float x, float y) {
             return static_cast<int32_t>(g.getComic().addCamKey(duration, x, y, zoom));
         }, F(0.0f), F(0.0f), F(0.0f), F(0.0f))},
        {"startComic", bind([](tarngame& g, float r, float gr, float b, bool fade, bool music) {
             g.getComic().startComic(r, gr, b, fade, music);
         }, F(1.0f), F(1.0f), F(1.0f), B(), B())},
    };
    return rows;
}
