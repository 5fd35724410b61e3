#pragma once
// Picture-book cut-scenes over the game: pages with wipe or slide transitions,
// camera keys that pan and zoom over them, a coloured backdrop that fades in
// and out. The sprite itself is the backdrop.
#include <cstdint>

#include "engine/sprite.h"
#include "platform/gfx/types.h"

namespace plat {
class Texture;
class VertexBuffer;
}

// One page as a script stores it.
struct tarncomicpage {
    char image[256];       // file name in the folder "comic\"
    float hold;            // seconds before the page's transition starts
    float transition;      // seconds the transition into the page lasts
    int32_t kind;          // 1-8, anything else shows the page at once
    float colourIn[4];     // tint when its transition starts
    float colourShown[4];  // tint when its transition has ended
    float colourOut[4];    // tint it reaches during the next page's transition
    bool reverse;          // the transition runs backwards
};

struct tarncamkey {
    float duration;  // seconds
    float x, y;      // page offset in page widths; +x right, +y down
    float zoom;      // at 1 the page's side is 4/3 of the view height
};

class tarncomic : public tarnsprite {
public:
    static constexpr int kPages = 128;
    static constexpr int kCamKeys = 128;

    tarncomic();
    ~tarncomic() override;
    tarncomic(const tarncomic&) = delete;
    tarncomic& operator=(const tarncomic&) = delete;

    void reset();
    int addComicKey(const tarncomicpage& page);
    int addCamKey(float duration, float x, float y, float zoom);
    void startComic(float r, float g, float b, bool fade, bool music);
    void stopComic();

    bool isPlaying() const { return playing_; }
    bool isActive() const { return playing_; }
    bool coversScreen() const { return fadeInDone_ && !fadingOut_; }

    void update(double dt) override;
    void draw() override;
    void releaseBuffers();
    // Everything made on the device: the buffers and the page images this
    // object loaded. Runs before the device itself goes.
    void releaseDeviceResources();

    void setTransition(float progress);
    void blendColours(float progress);
    void buildQuads();
    void updateCamera(double dt);
    void advanceCamKey();
    void nextPage();
    void loadPageA(const char* name);
    void loadPageB(const char* name);

    // The new page's rectangle for progress p; the old page covers the whole page.
    void revealFromRight(float p);
    void revealFromLeft(float p);
    void revealFromTop(float p);
    void revealFromBottom(float p);
    void slideFromRight(float p);
    void slideFromLeft(float p);
    void slideFromTop(float p);
    void slideFromBottom(float p);

    // State, for the frame and for tests.
    int getPageCount() const { return pageCount_; }
    int getCurrentPage() const { return currentPage_; }
    int getCamCount() const { return camCount_; }
    int getCamIndex() const { return camIndex_; }
    float getProgress() const { return progress_; }
    float getTimer() const { return timer_; }
    bool isFadeInDone() const { return fadeInDone_; }
    bool isFadingOut() const { return fadingOut_; }
    bool isSlideMode() const { return slideMode_; }
    bool isNewInA() const { return newInA_; }
    float getCamX() const { return camX_; }
    float getCamY() const { return camY_; }
    float getCamZoom() const { return camZoom_; }
    const tarncomicpage& getPage(int index) const;
    const tarncamkey& getCamKey(int index) const;

    struct Rect {
        float x0, x1, y0, y1;
    };
    // Quad 0 is A, 1 is B.
    const Rect& getQuadRect(int quad) const { return quads_[quad & 1].rect; }
    plat::Texture* getQuadTexture(int quad) const { return quads_[quad & 1].texture; }
    bool ownsQuadTexture(int quad) const { return quads_[quad & 1].owned; }
    const plat::Material& getQuadMaterial(int quad) const { return quads_[quad & 1].material; }
    plat::VertexBuffer* getQuadBuffer(int quad) const { return quads_[quad & 1].buffer; }

private:
    struct Quad {
        plat::VertexBuffer* buffer = nullptr;
        plat::Texture* texture = nullptr;
        bool owned = false;
        plat::Material material{};
        Rect rect{0, 1, 0, 1};
    };
    struct CamPoint {
        float x, y, zoom;
    };

    Quad& newQuad() { return quads_[newInA_ ? 0 : 1]; }
    Quad& oldQuad() { return quads_[newInA_ ? 1 : 0]; }
    void loadPagePath(Quad& quad, const char* path);
    void releaseTexture(Quad& quad);
    void setNewRect(float x0, float x1, float y0, float y1, bool slide);
    void takePage(int index);

    float fadeTime_ = 1.5f;
    bool fadeInDone_ = false, fadingOut_ = false;
    bool buffersBuilt_ = false;
    bool slideMode_ = false;
    bool playing_ = false;
    Quad quads_[2];
    tarncomicpage pages_[kPages] = {};
    int pageCount_ = 0;
    int currentPage_ = 0;
    int currentKind_ = 0;
    tarncamkey camKeys_[kCamKeys] = {};
    int camCount_ = 0;
    int camIndex_ = 0;
    float camTimer_ = 0;
    float camDuration_ = 0;
    CamPoint camFrom_{0, 0, 1}, camTo_{0, 0, 1};
    float timer_ = 0;
    float currentTransition_ = 0;
    float currentHold_ = 0;
    float progress_ = 0;
    // New-page start and end, old-page start and end.
    plat::Color4 colourSet_[4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    float camZoom_ = 1, camX_ = 0, camY_ = 0;
    bool newInA_ = false;
    bool currentReverse_ = false;
    bool musicRaised_ = false;
    plat::Matrix pageMatrix_{};
};
