#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/desktop/ScreenCover.h"

#include "platform/ui/UiDrawItem.h"

struct ImFont;
struct ImFontAtlas;
struct ImDrawData;
struct ImDrawList;
struct ImGuiContext;

namespace lakeside {

class GlRenderer;

// The screen tiles the lists' triangles reach, joined into rectangles: where a cached
// interface is laid over the world.
std::vector<ScreenCover::Rect> CoverOf(const ImDrawData& dd, int width, int height);

// Draws the user-interface model with Dear ImGui draw lists (and owns the ImGui context, its
// fonts and the GL code that puts the lists on screen).
class UiPainter {
public:
    UiPainter();
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Starts building the font atlas on its own thread (no GL needed), so the rasterising
    // overlaps the window's start; Init waits for it (and builds it itself without a start).
    void StartFonts();
    // Loads the fonts (Latin and Cyrillic, Chinese when a CJK font is installed).
    bool Init(GlRenderer& renderer, std::string& error);
    const std::string& fontPath() const { return fontPath_; }

    void BeginFrame(int width, int height, float dt);
    void Draw(const std::vector<UiDrawItem>& items, float seconds);
    // The picture shown while a scene is built; alpha fades it out after the load.
    void DrawLoading(float seconds, float alpha);
    // Puts the frame's lists on screen.
    void EndFrame();

    // Keeps where each text's letters go, frame by frame (off by default: layout tests).
    void RecordTextInk(bool on) { recordInk_ = on; }
    const std::vector<UiTextInk>& textInk() const { return ink_; }

    // Font files tried in order (the first that exists wins); exposed for tests.
    static std::vector<std::string> FontCandidates(bool bold);
    static std::string FindFont(bool bold);

private:
    void BuildFonts(ImFontAtlas* fonts);
    void DrawImage(ImDrawList* dl, const UiDrawItem& item);
    void Submit(const ImDrawData& dd);
    void Composite();
    bool EnsureCache();
    void DrawText(ImDrawList* dl, const UiDrawItem& item, float seconds);
    ImFont* FontFor(float px, bool bold) const;
    // The GL texture of a painted picture sprite (uploaded once); 0 when the sprite is not one.
    unsigned PictureTexture(const std::string& sprite);

    bool recordInk_ = false;
    std::vector<UiTextInk> ink_;
    ImGuiContext* context_ = nullptr;
    std::thread fontThread_;
    unsigned char* fontPixels_ = nullptr;
    int fontW_ = 0, fontH_ = 0;
    GlRenderer* renderer_ = nullptr;
    ImFont* regular_[2] = {nullptr, nullptr};
    ImFont* bold_[2] = {nullptr, nullptr};
    unsigned fontTexture_ = 0, program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    int locProj_ = -1, locTex_ = -1;
    int width_ = 1, height_ = 1;
    // A still interface is drawn once into a picture and then laid over the world in one pass.
    unsigned cacheFbo_ = 0, cacheTexture_ = 0, blitProgram_ = 0, blitVao_ = 0;
    int blitTex_ = -1;
    int cacheW_ = 0, cacheH_ = 0;
    uint64_t lastHash_ = 0, cachedHash_ = 0;
    bool cacheValid_ = false;
    // Where the cached picture holds anything: the only part of the screen laid over.
    std::vector<ScreenCover::Rect> cacheCover_;
    std::string fontPath_;
    std::map<std::string, unsigned> pictures_;  // 0: not a painted picture
    uint64_t pictureRevision_ = 0, preparedRevision_ = 0;
};

}  // namespace lakeside
