/*
 * Plays a queue of still pages over the paused game. Pages and camera keys are stored while
 * nothing plays; startComic then pauses the game, and update takes one timer through an optional
 * backdrop fade-in, each page's hold and transition, and a fade-out, after which stopComic empties
 * both queues and lets the game run. Two quads take turns, so the incoming page lies over the one
 * before it. update leaves progress_ and the camera values behind for draw, which turns them into
 * rectangles, tints and fresh vertex buffers.
 */
#include "ui/comic.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/game.h"
#include "engine/matrix.h"
#include "platform/files/files.h"
#include "platform/gfx/device.h"

namespace {

const char kPageFolder[] = "comic\\";
const char kBlankPage[] = "comic\\comic_blank.dds";
const char kBackdropTexture[] = "color_white.dds";
// A page is a square of 4/3 of the view height.
constexpr float kPageAspect = 1.3333f;

plat::Color4 colour(const float c[4]) { return {c[0], c[1], c[2], c[3]}; }

// t = 0 gives a and t = 1 gives b; t is not clamped.
plat::Color4 mix(const plat::Color4& a, const plat::Color4& b, float t) {
    const float s = 1.0f - t;
    return {s * a.r + t * b.r, s * a.g + t * b.g, s * a.b + t * b.b, s * a.a + t * b.a};
}

// Turns away infinities as well as NaN: a page with an infinite hold would never end either.
bool finite(float v) { return std::isfinite(v); }

bool finiteColour(const float c[4]) { return finite(c[0]) && finite(c[1]) && finite(c[2]) && finite(c[3]); }

plat::Material pageMaterial() {
    plat::Material m{};
    m.diffuse = {1, 1, 1, 1};
    m.ambient = {1, 1, 1, 1};
    m.specular = {0, 0, 0, 0};
    m.emissive = {1, 1, 1, 1};
    m.power = 1.0f;
    return m;
}

void print(const char* text) {
    if (tarngame* g = getGame()) g->getConsole().print(text);
}

} // namespace

tarncomic::tarncomic() {
    for (Quad& q : quads_) q.material = pageMaterial();
    pageMatrix_ = matrixIdentity();
}

tarncomic::~tarncomic() { releaseDeviceResources(); }

// stopComic clears the queues and timers but leaves the tints, materials and camera as they are,
// so those are put back here. Because stopComic runs, a reset also unpauses the game and reloads
// the blank page into both quads.
void tarncomic::reset() {
    tarngame* game = getGame();
    const int slot = game ? game->addTexture(kBackdropTexture) : -1;
    // The 40 by 40 size does not last: draw sets position and size from the view before it draws
    // the backdrop.
    tarnsprite::init(-1, slot, 40, 40, false, false, 1.0f);
    stopComic();
    for (plat::Color4& c : colourSet_) c = {1, 1, 1, 1};
    camZoom_ = 1;
    camX_ = camY_ = 0;
    pageMatrix_ = matrixTranslation(0, 0, 0);
    for (Quad& q : quads_) q.material = pageMaterial();
    revealFromRight(0);
}

// Returns the page's index in the queue, or -1 when it is refused. The queue is closed while a
// comic plays and stopComic empties it, so pages must be added again for another run.
int tarncomic::addComicKey(const tarncomicpage& page) {
    if (playing_ || pageCount_ >= kPages) return -1;
    // A page time that is not a number would hold the paused game for ever.
    if (!finite(page.hold) || !finite(page.transition) || !finiteColour(page.colourIn) ||
        !finiteColour(page.colourShown) || !finiteColour(page.colourOut)) {
        print("comic page refused: a time or colour is not a number");
        return -1;
    }
    tarncomicpage& p = pages_[pageCount_];
    p = page;
    // The name may fill its array to the end, and the page loaders read it as a C string.
    p.image[sizeof(p.image) - 1] = '\0';
    return pageCount_++;
}

int tarncomic::addCamKey(float duration, float x, float y, float zoom) {
    if (playing_ || camCount_ >= kCamKeys) return -1;
    // The camera keeps its values from one comic to the next: one NaN would spoil them all.
    if (!finite(duration) || !finite(x) || !finite(y) || !finite(zoom)) {
        print("comic camera key refused: a value is not a number");
        return -1;
    }
    camKeys_[camCount_] = {duration, x, y, zoom};
    return camCount_++;
}

// An index outside the queue gives an all-zero page, so the reference can be read either way. A
// queued page is wiped by stopComic; copy what must outlive the comic.
const tarncomicpage& tarncomic::getPage(int index) const {
    static const tarncomicpage kNone = {};
    return index >= 0 && index < pageCount_ ? pages_[index] : kNone;
}

const tarncamkey& tarncomic::getCamKey(int index) const {
    static const tarncamkey kNone = {};
    return index >= 0 && index < camCount_ ? camKeys_[index] : kNone;
}

// The index is not checked here: both callers pass one below pageCount_.
void tarncomic::takePage(int index) {
    const tarncomicpage& p = pages_[index];
    currentHold_ = p.hold;
    currentTransition_ = p.transition;
    currentKind_ = p.kind;
}

// Does nothing while a comic plays or when no page is queued. timer_ is not set here; it is 0
// because stopComic leaves it so and update does not advance it while idle. Without camera keys
// the view stays where the last comic left it.
void tarncomic::startComic(float r, float g, float b, bool fade, bool music) {
    if (playing_ || pageCount_ <= 0) return;
    tarngame* game = getGame();
    // 1.
    musicRaised_ = music;
    if (music && game) game->getSound().saveMusicVolFull();
    // 2.
    setColor(r, g, b);
    // 3.
    newInA_ = true;
    currentPage_ = 0;
    takePage(0);
    currentReverse_ = pages_[0].reverse;
    // A comic that starts inside the text pass is drawn before its first update.
    progress_ = 0;
    // The first page goes into A. B still holds the blank page that stopComic loaded, so the first
    // transition runs over a blank sheet.
    loadPageA(pages_[0].image);
    colourSet_[0] = colour(pages_[0].colourIn);
    colourSet_[1] = colour(pages_[0].colourShown);
    // 4.
    fadeInDone_ = !fade;
    // Without a fade the backdrop is opaque from the start and the first page's hold begins with
    // the next update.
    if (!fade) setAlpha(1.0f);
    // 5.
    print("ComicPauseCalled");
    if (game) game->pause(true);
    // 6.
    if (camCount_ > 0) {
        camIndex_ = 0;
        camTimer_ = 0;
        // The first key starts from an unmoved page at zoom 1, not from where the camera last
        // stood.
        camFrom_ = {0, 0, 1};
        camTo_ = {camKeys_[0].x, camKeys_[0].y, camKeys_[0].zoom};
        camDuration_ = camKeys_[0].duration;
    }
    // 7.
    playing_ = true;
}

// Runs after the fade-out, on a skip and from reset, so it has to work when nothing plays. The
// music volume is restored only if startComic was asked to change it.
void tarncomic::stopComic() {
    tarngame* game = getGame();
    // 1.
    if (musicRaised_ && game) game->getSound().restoreMusicVol();
    // 2.
    releaseTexture(quads_[1]);
    std::memset(pages_, 0, sizeof(pages_));
    std::memset(camKeys_, 0, sizeof(camKeys_));
    releaseBuffers();
    setAlpha(0);
    // 3.
    camCount_ = camIndex_ = 0;
    playing_ = false;
    timer_ = currentTransition_ = currentHold_ = 0;
    fadeTime_ = 1.5f;
    fadeInDone_ = fadingOut_ = false;
    pageCount_ = currentPage_ = 0;
    newInA_ = currentReverse_ = musicRaised_ = false;
    // 4.
    loadPagePath(quads_[0], kBlankPage);
    loadPagePath(quads_[1], kBlankPage);
    revealFromRight(0);
    // 5.
    print("ComicPauseEnded");
    if (game) game->pause(false);
}

void tarncomic::update(double dt) {
    tarngame* game = getGame();
    // 1. Any skip input ends it at once.
    if (playing_ && game) {
        tarncontrols c{};
        game->getInputState(c);
        if (c.escapePressed || c.space || c.leftPressed || c.rightPressed) {
            playing_ = false;
            game->getSound().clearQueue();
            // The queues are empty after this, so the rest of update must not run; the playing_
            // test below sees to that.
            stopComic();
        }
    }
    // 2.
    if (!playing_) return;
    // 3.
    updateCamera(dt);
    // 4.
    timer_ += static_cast<float>(dt);
    // Each change of stage restarts timer_ at 0 and drops the time that ran over. With the 1.5
    // second fade, 0.75 seconds gives an alpha of 0.5.
    if (!fadeInDone_) {
        // 5.
        if (timer_ <= fadeTime_) {
            setAlpha(timer_ / fadeTime_);
        } else {
            fadeInDone_ = true;
            timer_ = 0;
        }
    } else if (fadingOut_) {
        // 6.
        if (timer_ <= fadeTime_) {
            setAlpha(1.0f - timer_ / fadeTime_);
        } else {
            fadingOut_ = false;
            timer_ = 0;
            stopComic();
        }
    } else {
        // 7.
        if (currentHold_ + currentTransition_ < timer_) {
            timer_ = 0;
            progress_ = 0;
            nextPage();
        } else if (timer_ > currentHold_) {
            // With a hold of 2 and a transition of 1, a timer of 2.5 gives 0.5, and anything over
            // 3 moves on. A transition of 0 does not reach this division, since the first test
            // holds as soon as the timer passes the hold.
            progress_ = (timer_ - currentHold_) / currentTransition_;
        } else {
            // The hold comes before the page's own transition, so a forward wipe or slide still
            // shows the previous page during it.
            progress_ = 0;
        }
    }
}

// Camera keys run on their own clock, through the fades as well as the pages, and are not tied to
// page changes.
void tarncomic::updateCamera(double dt) {
    if (camIndex_ >= camCount_) return;
    camTimer_ += static_cast<float>(dt);
    if (camTimer_ > camDuration_) {
        advanceCamKey();
        camTimer_ = 0;
        return;
    }
    // A key of no duration is reached at once (and 0 / 0 must not reach the camera).
    const float f = camDuration_ > 0 ? camTimer_ / camDuration_ : 1.0f;
    // A first key with x = 0.5 over 2 seconds has f = 0.5 after 1 second, so camX_ is 0.25.
    camX_ = (1 - f) * camFrom_.x + f * camTo_.x;
    camY_ = (1 - f) * camFrom_.y + f * camTo_.y;
    camZoom_ = (1 - f) * camFrom_.zoom + f * camTo_.zoom;
}

// The target just reached becomes the start of the next leg, which keeps the path continuous.
void tarncomic::advanceCamKey() {
    ++camIndex_;
    camFrom_ = camTo_;
    if (camIndex_ < camCount_) {
        const tarncamkey& k = camKeys_[camIndex_];
        camTo_ = {k.x, k.y, k.zoom};
        camDuration_ = k.duration;
    } else {
        // Past the last key nothing more is read: the camera rests on the last target.
        camX_ = camTo_.x;
        camY_ = camTo_.y;
        camZoom_ = camTo_.zoom;
    }
}

// After the last page this only starts the fade-out; update has already set timer_ to 0 for it.
void tarncomic::nextPage() {
    // 1.
    const int next = currentPage_ + 1;
    if (next >= pageCount_ || !playing_) {
        fadingOut_ = true;
        return;
    }
    const int old = currentPage_;
    currentPage_ = next;
    // 2.
    newInA_ = !newInA_;
    takePage(next);
    // The flip above makes the page just shown the old one and keeps its image; the load replaces
    // the image before that. Page 0 sits in A, page 1 in B, page 2 in A again.
    if (newInA_) loadPageA(pages_[next].image);
    else loadPageB(pages_[next].image);
    // 3.
    colourSet_[2] = colourSet_[1];
    colourSet_[3] = colour(pages_[old].colourOut);
    colourSet_[0] = colour(pages_[next].colourIn);
    // Slot 1 may change only now: slot 2 took the previous page's shown tint from it, so that page
    // goes on from the colour it has.
    colourSet_[1] = colour(pages_[next].colourShown);
    currentReverse_ = pages_[next].reverse;
}

void tarncomic::blendColours(float progress) {
    newQuad().material.diffuse = mix(colourSet_[0], colourSet_[1], progress);
    oldQuad().material.diffuse = mix(colourSet_[2], colourSet_[3], progress);
}

void tarncomic::setTransition(float progress) {
    blendColours(progress);
    // Reversing affects only the geometry; the tints above still run forward. The new page then
    // starts at full cover and withdraws, with p = 0.75 at progress 0.25.
    const float p = currentReverse_ ? 1.0f - progress : progress;
    switch (currentKind_) {
    case 1: revealFromRight(p); break;
    case 2: revealFromLeft(p); break;
    case 3: revealFromTop(p); break;
    case 4: revealFromBottom(p); break;
    case 5: slideFromRight(p); break;
    case 6: slideFromLeft(p); break;
    case 7: slideFromTop(p); break;
    case 8: slideFromBottom(p); break;
    // Any other kind covers the old page even during the hold, while the tint still follows
    // progress.
    default: revealFromRight(1.0f); break;
    }
}

void tarncomic::setNewRect(float x0, float x1, float y0, float y1, bool slide) {
    oldQuad().rect = {0, 1, 0, 1};
    newQuad().rect = {x0, x1, y0, y1};
    slideMode_ = slide;
}

void tarncomic::revealFromRight(float p) { setNewRect(1 - p, 1, 0, 1, false); }
void tarncomic::revealFromLeft(float p) { setNewRect(0, p, 0, 1, false); }
void tarncomic::revealFromTop(float p) { setNewRect(0, 1, 0, p, false); }
void tarncomic::revealFromBottom(float p) { setNewRect(0, 1, 1 - p, 1, false); }
// At p = 0.25 the wipe from the right covers x from 0.75 to 1, while this slide spans 0.75 to
// 1.75: a full-sized page, partly beyond the page's edge.
void tarncomic::slideFromRight(float p) { setNewRect(1 - p, 2 - p, 0, 1, true); }
void tarncomic::slideFromLeft(float p) { setNewRect(p - 1, p, 0, 1, true); }
void tarncomic::slideFromTop(float p) { setNewRect(0, 1, p - 1, p, true); }
void tarncomic::slideFromBottom(float p) { setNewRect(0, 1, 1 - p, 2 - p, true); }

// Runs on each draw that gets this far, because the rectangles and the camera pan are written into
// the vertices. A quad whose buffer cannot be made or locked keeps a null one, which draw skips.
void tarncomic::buildQuads() {
    releaseBuffers();
    tarngame* game = getGame();
    plat::Device* device = game ? game->getDevice() : nullptr;
    if (!device) return;
    const float w = game->getViewHeight() * kPageAspect;
    for (Quad& q : quads_) {
        q.buffer = device->createVertexBuffer(4 * sizeof(tarnvertex));
        if (!q.buffer) continue;
        auto* v = static_cast<tarnvertex*>(q.buffer->lock());
        if (!v) {
            delete q.buffer;
            q.buffer = nullptr;
            continue;
        }
        const Rect& r = q.rect;
        // Corners in the order of the unit quad: top left, top right, bottom left, bottom right.
        const float us[4] = {r.x0, r.x1, r.x0, r.x1};
        const float vs[4] = {r.y0, r.y0, r.y1, r.y1};
        const float tu[4] = {0, 1, 0, 1};
        const float tv[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i) {
            // A wipe takes texture coordinates from the rectangle, so the picture stands still
            // while an edge crosses it. A slide maps the whole picture, which then travels with
            // the rectangle. For the old page, at 0 to 1, both come out the same.
            const float u = slideMode_ ? tu[i] : us[i];
            const float t = slideMode_ ? tv[i] : vs[i];
            // Page y runs down and world y up, hence the minus. The pan is scaled by w here; zoom
            // is left to the matrix in draw.
            v[i] = tarnvertex(w * (us[i] + camX_), -w * (vs[i] + camY_), 0.0f, u, t);
        }
        q.buffer->unlock();
        buffersBuilt_ = true;
    }
}

void tarncomic::draw() {
    if (!playing_) return;
    tarngame* game = getGame();
    if (!game) return;
    // 1.
    setTransition(progress_);
    // Must follow setTransition, which sets the rectangles these buffers are built from.
    buildQuads();
    // 2. The backdrop over the whole view.
    setPosition(game->getViewX(), game->getViewY());
    setSize(game->getCameraViewWidth(), game->getCameraViewHeight());
    tarnsprite::draw();
    // 3. The pages.
    plat::Device* device = game->getDevice();
    // During the fades only the backdrop is drawn.
    if (!device || !coversScreen()) return;
    const float vw = game->getViewWidth(), vh = game->getViewHeight();
    const float p = vh * kPageAspect * camZoom_;
    float left = 0, top = 0;
    game->getViewTopLeft(left, top);
    // Centres the unpanned page in the view. With a view height of 900 and zoom 1, p is about
    // 1200, so the page reaches 150 above the top and 150 below the bottom.
    pageMatrix_ = matrixMultiply(matrixScaling(camZoom_, camZoom_, 1.0f),
                                 matrixTranslation(left + vw / 2 - p / 2, top + (p - vh) / 2, 0.0f));
    game->setSpriteRenderStates();
    device->setRenderState(plat::RenderState::DestBlend, plat::BlendInvSrcAlpha);
    device->setTransform(plat::TransformKind::World, pageMatrix_);
    // Both quads lie at z = 0, so the old page is drawn first and the new one over it.
    for (Quad* q : {&oldQuad(), &newQuad()}) {
        if (!q->buffer) continue;
        device->setStreamSource(0, q->buffer, sizeof(tarnvertex));
        device->setMaterial(q->material);
        device->setTexture(0, q->texture);
        device->drawTriangleStrip(0, 2);
    }
    // The cursor is drawn next, through the shared unit quad.
    game->setSpriteRenderStates();
}

void tarncomic::releaseBuffers() {
    for (Quad& q : quads_) {
        delete q.buffer;
        q.buffer = nullptr;
    }
    buffersBuilt_ = false;
}

// Only images loaded by this object are deleted; the fallback texture belongs to the game and is
// just let go.
void tarncomic::releaseTexture(Quad& quad) {
    if (quad.owned) delete quad.texture;
    quad.texture = nullptr;
    quad.owned = false;
}

void tarncomic::releaseDeviceResources() {
    releaseBuffers();
    for (Quad& q : quads_) releaseTexture(q);
    setTextureHandle(nullptr);
}

// The previous image is released first, so a failed load cannot leave the wrong page showing. The
// quad then borrows the game's texture for slot -1, or null without a game, and the path is
// reported.
void tarncomic::loadPagePath(Quad& quad, const char* path) {
    releaseTexture(quad);
    tarngame* game = getGame();
    plat::Device* device = game ? game->getDevice() : nullptr;
    plat::Texture* texture = nullptr;
    if (device && device->createTextureFromFile(plat::mapPath(path).c_str(), &texture) == plat::Result::Ok &&
        texture) {
        quad.texture = texture;
        quad.owned = true;
        return;
    }
    delete texture;
    quad.texture = game ? game->getTexture(-1) : nullptr;
    char line[tarnconsole::kWidth];
    std::snprintf(line, sizeof(line), "comic page missing: %s", path);
    print(line);
}

void tarncomic::loadPageA(const char* name) {
    loadPagePath(quads_[0], (std::string(kPageFolder) + (name ? name : "")).c_str());
}

void tarncomic::loadPageB(const char* name) {
    loadPagePath(quads_[1], (std::string(kPageFolder) + (name ? name : "")).c_str());
}
