/*
 * Turns interface items into ImGui draw lists and paints those with OpenGL. BeginFrame opens a
 * frame, Draw and DrawLoading add shapes and text to it, and EndFrame paints the result, straight
 * to the bound framebuffer or through a cached texture that is reused while the lists stay the
 * same. Init has to succeed before the first frame: it joins the thread that builds the font atlas
 * and makes the GL objects. Items measure y upwards from the bottom and ImGui downwards from the
 * top, so positions are flipped with height_ on the way.
 */
#include "app/desktop/UiPainter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <imgui.h>

#include "app/desktop/GlFunctions.h"
#include "app/desktop/GlRenderer.h"
#include "platform/engine/Log.h"
#include "platform/render/IconRegistry.h"
#include "platform/ui/PictureRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextAnchor.h"

namespace lakeside {

namespace {

// Pixel sizes the fonts are rasterised at. FontFor picks one, and ImGui scales its glyphs to the
// size asked for.
constexpr float kFontSizes[2] = {22.f, 44.f};
constexpr float IM_PI = 3.14159265358979f;

// Locations 0, 1 and 2 have to match the attribute pointers set in Init.
const char* kVs = R"(#version 330 core
layout(location=0) in vec2 aPos;
layout(location=1) in vec2 aUv;
layout(location=2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() { vUv = aUv; vColor = aColor; gl_Position = uProj * vec4(aPos, 0.0, 1.0); }
)";
// One program serves shapes, text and pictures: ImGui points untextured shapes at a white pixel of
// the font atlas, so the product leaves their colour unchanged.
const char* kFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 FragColor;
void main() { FragColor = vColor * texture(uTex, vUv); }
)";

// The cached interface is stored with premultiplied alpha, so it goes over the world as is.
const char* kBlitVs = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
// Goes with kBlitVs, whose single triangle (-1,-1), (3,-1), (-1,3) covers the viewport without a
// vertex buffer; vUv runs from 0 to 1 across the visible part.
const char* kBlitFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
out vec4 FragColor;
void main() { FragColor = texture(uTex, vUv); }
)";

// Enough to tell one frame's lists from the next: every vertex, index and command.
struct Hasher {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    void Add(const void* data, size_t bytes) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        while (bytes >= 8) {
            uint64_t w;
            // Copied rather than cast, because p need not be aligned for a 64-bit read.
            std::memcpy(&w, p, 8);
            Mix(w);
            p += 8;
            bytes -= 8;
        }
        uint64_t tail = 0;
        std::memcpy(&tail, p, bytes);
        // The count of leftover bytes, 0 to 7, goes into the top byte, so a tail of one zero byte
        // and a tail of two do not mix the same word.
        Mix(tail ^ (uint64_t(bytes) << 56));
    }
    // The earlier state takes part in each step, so the order of the words matters as well as
    // their values.
    void Mix(uint64_t w) {
        h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
};

}  // namespace

// Each triangle's own bounds inside its command's clip: one command often spans the screen
// (the same texture top left and bottom right), and its bounds would lay the whole cache
// over the world.
std::vector<ScreenCover::Rect> CoverOf(const ImDrawData& dd, int w, int h) {
    ScreenCover cover(w, h);
    const float L = dd.DisplayPos.x, T = dd.DisplayPos.y;
    for (int n = 0; n < dd.CmdListsCount; ++n) {
        const ImDrawList* list = dd.CmdLists[n];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // Submit skips callbacks too, so they leave nothing in the cache to cover.
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
                // The bounds start inside out. A triangle with no usable vertex keeps them so, and
                // one wholly outside its clip usually ends up so too; ScreenCover::Add drops both
                // as empty.
                float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
                for (unsigned k = 0; k < 3; ++k) {
                    const size_t at = cmd.IdxOffset + i + k;
                    if (at >= size_t(list->IdxBuffer.Size)) break;
                    // Indices count from the command's VtxOffset, not from the start of the list.
                    const size_t v = cmd.VtxOffset + list->IdxBuffer[int(at)];
                    if (v >= size_t(list->VtxBuffer.Size)) continue;
                    const ImVec2 p = list->VtxBuffer[int(v)].pos;
                    x0 = std::min(x0, p.x);
                    y0 = std::min(y0, p.y);
                    x1 = std::max(x1, p.x);
                    y1 = std::max(y1, p.y);
                }
                // A pixel whose centre a triangle covers lies inside its bounds; one more for rounding.
                cover.Add(std::max(x0, cmd.ClipRect.x) - L - 1, std::max(y0, cmd.ClipRect.y) - T - 1,
                          std::min(x1, cmd.ClipRect.z) - L + 1, std::min(y1, cmd.ClipRect.w) - T + 1);
            }
        }
    }
    return cover.Rects();
}

namespace {

// The fingerprint by which EndFrame tells whether the picture has changed. The window size takes
// part because the cache texture is made for one size.
uint64_t HashDrawData(const ImDrawData& dd, int w, int h) {
    Hasher x;
    x.Mix(uint64_t(w) << 32 | uint32_t(h));
    // Item icons are redrawn when their recipes change, possibly under the same texture name.
    x.Mix(IconRegistry::revision());
    for (int n = 0; n < dd.CmdListsCount; ++n) {
        const ImDrawList* list = dd.CmdLists[n];
        x.Add(list->VtxBuffer.Data, size_t(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        x.Add(list->IdxBuffer.Data, size_t(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            x.Add(&cmd.ClipRect, sizeof cmd.ClipRect);
            // Only the texture's name is mixed in, not its pixels, so a texture repainted under
            // the same name is not noticed here.
            x.Mix(uint64_t(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            // Both values have 32 bits, so each fills its own half of the word.
            x.Mix(uint64_t(cmd.ElemCount) << 32 | cmd.IdxOffset);
            // The offset has 32 bits, so the callback mark at bit 40 cannot be mistaken for part
            // of it.
            x.Mix(cmd.VtxOffset ^ (cmd.UserCallback ? 1ull << 40 : 0));
        }
    }
    return x.h;
}

ImU32 ToU32(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(Mathf::Clamp01(c.r), Mathf::Clamp01(c.g), Mathf::Clamp01(c.b), Mathf::Clamp01(c.a)));
}

// The error_code form makes a failed lookup, such as a directory that may not be read, count as
// "no" where the plain form would throw.
bool Exists(const std::string& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

// Latin with its extensions, Greek, Cyrillic, and the punctuation and symbols texts use.
const ImWchar kRanges[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x052F, 0x1E00, 0x1EFF, 0x2000, 0x206F,
                           0x20A0, 0x20CF, 0x2100, 0x215F, 0x2190, 0x21FF, 0x2212, 0x2212, 0x2605, 0x2606,
                           0x2713, 0x2717, 0};

// The first file present wins. An empty result makes BuildFonts go without these glyphs.
std::string FindCjk() {
    const char* candidates[] = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
                                "/usr/share/fonts/truetype/arphic/uming.ttc",
                                "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"};
    for (const char* c : candidates)
        if (Exists(c)) return c;
    return {};
}

// One piece of laid-out text: a word, a single space or a line break. The width is measured when
// layout places the piece; a break only closes its line and is not stored in it.
struct Token {
    std::string text;
    bool bold = false;
    Color color;
    float size = 0;
    bool space = false;
    bool newline = false;
    float width = 0;
};

// A height of 0 means that nothing has been placed on the line yet, which is how layout recognises
// a blank one.
struct Line {
    std::vector<Token> tokens;
    float width = 0;
    float height = 0;
};

}  // namespace

UiPainter::UiPainter() = default;

// Needs the GL context that Init used to be current. The thread is joined first because it writes
// to this object and to the atlas inside context_.
UiPainter::~UiPainter() {
    if (fontThread_.joinable()) fontThread_.join();
    // A zero entry stands for a name that had no picture.
    for (auto& [name, tex] : pictures_)
        if (tex) gl::DeleteTextures(1, &tex);
    if (cacheFbo_) gl::DeleteFramebuffers(1, &cacheFbo_);
    if (cacheTexture_) gl::DeleteTextures(1, &cacheTexture_);
    if (blitProgram_) {
        gl::DeleteProgram(blitProgram_);
        gl::DeleteVertexArrays(1, &blitVao_);
    }
    if (program_) {
        gl::DeleteProgram(program_);
        gl::DeleteVertexArrays(1, &vao_);
        gl::DeleteBuffers(1, &vbo_);
        gl::DeleteBuffers(1, &ibo_);
        gl::DeleteTextures(1, &fontTexture_);
    }
    if (context_) ImGui::DestroyContext(context_);
}

// Paths in order of preference, not checked for existence. A path may come up twice: without
// XDG_DATA_DIRS, /usr/share is listed by the loop and again by the fixed paths, which costs one
// more file check.
std::vector<std::string> UiPainter::FontCandidates(bool bold) {
    std::vector<std::string> out;
    const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    // The data directories first (a font shipped beside the game or chosen by the player).
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home) out.push_back(std::string(home) + "/fonts/" + name);
    std::string dirs = std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS") : "/usr/local/share:/usr/share";
    size_t start = 0;
    // With <=, an empty string or a trailing colon still gets its last pass, where the empty piece
    // is skipped: "/a::/b" gives /a and /b.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        std::string d = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!d.empty()) out.push_back(d + "/fonts/truetype/dejavu/" + name);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    out.push_back(std::string("/usr/share/fonts/truetype/dejavu/") + name);
    out.push_back(std::string("/usr/share/fonts/TTF/") + name);
    out.push_back(std::string("/usr/share/fonts/dejavu/") + name);
    // The nested call takes the other branch, so it goes one level deep. It also means that
    // FindFont(true) may return a regular face.
    if (bold) {
        // Without a bold face the regular one stands in.
        for (auto& s : FontCandidates(false)) out.push_back(s);
    } else {
        out.push_back("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
        out.push_back("/usr/share/fonts/truetype/freefont/FreeSans.ttf");
    }
    return out;
}

std::string UiPainter::FindFont(bool bold) {
    for (auto& c : FontCandidates(bold))
        if (Exists(c)) return c;
    return {};
}

// May be called ahead of Init so that the slow font work runs beside other loading. A second call
// does nothing, since the context then exists.
void UiPainter::StartFonts() {
    if (context_) return;
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    // The atlas pointer is fetched on this side, so the thread need not ask ImGui for its current
    // context.
    fontThread_ = std::thread([this, fonts = ImGui::GetIO().Fonts] { BuildFonts(fonts); });
}

// Runs on fontThread_ and makes no GL calls, as the GL context is not current there. The fonts,
// fontPath_ and the pixel fields it fills may be read only after the join.
void UiPainter::BuildFonts(ImFontAtlas* fonts) {
    // Only the atlas is touched here: nothing else uses this context until Init joins.
    fonts->TexDesiredWidth = 2048;
    const std::string regular = FindFont(false), bold = FindFont(true), cjk = FindCjk();
    fontPath_ = regular;
    for (int i = 0; i < 2; ++i) {
        ImFontConfig cfg;
        cfg.OversampleH = 2;
        cfg.OversampleV = 1;
        if (!regular.empty()) {
            regular_[i] = fonts->AddFontFromFileTTF(regular.c_str(), kFontSizes[i], &cfg, kRanges);
            if (regular_[i] && !cjk.empty()) {
                // Merging adds glyphs to the font added last, so this has to come straight after
                // the regular face and before the bold one.
                ImFontConfig merge;
                merge.MergeMode = true;
                merge.OversampleH = 1;
                fonts->AddFontFromFileTTF(cjk.c_str(), kFontSizes[i], &merge, fonts->GetGlyphRangesChineseSimplifiedCommon());
            }
        }
        if (!bold.empty()) bold_[i] = fonts->AddFontFromFileTTF(bold.c_str(), kFontSizes[i], &cfg, kRanges);
    }
    if (!regular_[0]) {
        // No TrueType font on the machine: ImGui's built-in one keeps the game readable in English.
        Log::Warn("ui: no TrueType font found (install fonts-dejavu-core); using the built-in font");
        ImFontConfig cfg;
        // Both sizes share this one small font, so larger text is scaled up from 13 pixels.
        cfg.SizePixels = 13;
        regular_[0] = regular_[1] = fonts->AddFontDefault(&cfg);
    }
    // FontFor hands out a slot without checking it, so an empty bold slot takes the regular face
    // of the same size.
    for (int i = 0; i < 2; ++i)
        if (!bold_[i]) bold_[i] = regular_[i];
    // Rasterises the glyphs, the slow part, while still on the thread. The pixels belong to the
    // atlas and last until Init calls ClearTexData.
    fonts->GetTexDataAsRGBA32(&fontPixels_, &fontW_, &fontH_);
}

// Needs a current GL context. The renderer is kept by pointer and has to outlive its use in
// DrawImage. On false, `error` is set and the painter is not ready to draw.
bool UiPainter::Init(GlRenderer& renderer, std::string& error) {
    renderer_ = &renderer;
    if (!context_) StartFonts();
    if (fontThread_.joinable()) fontThread_.join();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Without file names ImGui writes neither its settings nor its log to disk.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Promises that Submit honours VtxOffset, which lets one list hold more vertices than a 16-bit
    // index can count.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;

    unsigned char* pixels = fontPixels_;
    int w = fontW_, h = fontH_;
    gl::GenTextures(1, &fontTexture_);
    gl::BindTexture(GL_TEXTURE_2D, fontTexture_);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The GL name travels through ImGui as the texture id, and Submit casts it back.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture_)));
    // Frees the memory fontPixels_ points to, so it has to follow the upload, and the pointer is
    // dropped with it.
    io.Fonts->ClearTexData();
    fontPixels_ = nullptr;

    // Compile results are not read here: a program with a shader that failed to compile does not
    // link, and the link status is checked.
    auto compile = [&](unsigned type, const char* src) {
        unsigned s = gl::CreateShader(type);
        gl::ShaderSource(s, 1, &src, nullptr);
        gl::CompileShader(s);
        return s;
    };
    unsigned vs = compile(GL_VERTEX_SHADER, kVs), fs = compile(GL_FRAGMENT_SHADER, kFs);
    program_ = gl::CreateProgram();
    gl::AttachShader(program_, vs);
    gl::AttachShader(program_, fs);
    gl::LinkProgram(program_);
    // GL only marks an attached shader for deletion, so the program keeps working.
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    int ok = 0;
    gl::GetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "user-interface shader did not link";
        return false;
    }
    unsigned bvs = compile(GL_VERTEX_SHADER, kBlitVs), bfs = compile(GL_FRAGMENT_SHADER, kBlitFs);
    blitProgram_ = gl::CreateProgram();
    gl::AttachShader(blitProgram_, bvs);
    gl::AttachShader(blitProgram_, bfs);
    gl::LinkProgram(blitProgram_);
    gl::DeleteShader(bvs);
    gl::DeleteShader(bfs);
    gl::GetProgramiv(blitProgram_, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "user-interface shader did not link";
        return false;
    }
    blitTex_ = gl::GetUniformLocation(blitProgram_, "uTex");
    // The blit reads no attributes, but a core profile still refuses to draw without a vertex
    // array bound.
    gl::GenVertexArrays(1, &blitVao_);
    locProj_ = gl::GetUniformLocation(program_, "uProj");
    locTex_ = gl::GetUniformLocation(program_, "uTex");
    gl::GenVertexArrays(1, &vao_);
    gl::GenBuffers(1, &vbo_);
    gl::GenBuffers(1, &ibo_);
    // The vertex array remembers the attribute pointers together with the buffer bound at this
    // moment, so vbo_ has to be bound before they are set.
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::EnableVertexAttribArray(0);
    gl::EnableVertexAttribArray(1);
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    // GL_TRUE turns the four colour bytes from 0..255 into 0..1 for the shader.
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    gl::BindVertexArray(0);
    return true;
}

// Up to 30 pixels the 22 pixel face is scaled, above that the 44 pixel one, so large text is not
// blown up from small glyphs.
ImFont* UiPainter::FontFor(float px, bool bold) const {
    int i = px > 30.f ? 1 : 0;
    return bold ? bold_[i] : regular_[i];
}

void UiPainter::BeginFrame(int width, int height, float dt) {
    ImGui::SetCurrentContext(context_);
    // At least one pixel, so a window of no size cannot make Submit's projection divide by zero.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(width_), float(height_));
    // ImGui expects time to move forward, so a zero or negative step becomes a sixtieth of a
    // second.
    io.DeltaTime = dt > 0 ? dt : 1.f / 60.f;
    ImGui::NewFrame();
}

// Tries the ways to paint in turn, and the first that fits ends the call: cut bar, radial pie,
// textured quad, circle or coin, plain rectangle, soft card. An item without an image counts as
// full and unnamed, and so becomes the plain rectangle.
void UiPainter::DrawImage(ImDrawList* dl, const UiDrawItem& item) {
    const Image* img = item.image;
    const float H = float(height_);
    auto P = [&](Vector2 v) { return ImVec2(v.x, H - v.y); };
    const Rect r = item.screenRect;
    const ImU32 col = ToU32(item.color);
    if (item.color.a <= 0.001f) return;
    const std::string sprite = img ? img->sprite.name : std::string();
    const float fill = img ? img->fill() : 1.f;
    const bool filled = img && img->type == Image::Type::Filled;
    if (filled && fill <= 0) return;

    // A registered picture wins over an icon of the same name. An empty name asks for neither.
    unsigned tex = sprite.empty() ? 0 : PictureTexture(sprite);
    if (!tex && !sprite.empty()) tex = renderer_->IconTexture(sprite);
    // A bar is cut, not squeezed: the texture range shrinks with the rectangle. At width 200 and
    // fill 0.25, origin 0 shows the first 50 pixels with u from 0 to 0.25, and origin 1 the last
    // 50 with u from 0.75 to 1.
    if (filled && (img->fillMethod == Image::FillMethod::Horizontal || img->fillMethod == Image::FillMethod::Vertical)) {
        Rect part = r;
        ImVec2 uv0(0, 0), uv1(1, 1);
        if (img->fillMethod == Image::FillMethod::Horizontal) {
            part.width = r.width * fill;
            if (img->fillOrigin == 1) part.x = r.xMax() - part.width;
            uv0.x = img->fillOrigin == 1 ? 1 - fill : 0;
            uv1.x = img->fillOrigin == 1 ? 1 : fill;
        } else {
            part.height = r.height * fill;
            if (img->fillOrigin == 1) part.y = r.yMax() - part.height;
            // v counts from the top of the picture, so a bar filled from the bottom takes its end:
            // fill 0.25 gives v from 0.75 to 1.
            uv0.y = img->fillOrigin == 1 ? 0 : 1 - fill;
            uv1.y = img->fillOrigin == 1 ? fill : 1;
        }
        ImVec2 a(part.x, H - part.yMax()), b(part.xMax(), H - part.y);
        // Without a texture the corners are rounded by 6, but only where the shorter side is over
        // 12 pixels.
        if (tex) dl->AddImage(reinterpret_cast<ImTextureID>(intptr_t(tex)), a, b, uv0, uv1, col);
        else dl->AddRectFilled(a, b, col, std::min(part.height, part.width) * 0.5f > 6 ? 6.f : 0.f);
        return;
    }
    // A radial image at full fill passes on and is painted like an unfilled one.
    if (filled && fill < 1.f) {
        // Radial fills as a pie around the centre, clockwise from the origin edge.
        ImVec2 c(r.center().x, H - r.center().y);
        float rad = std::min(r.width, r.height) * 0.5f;
        // Angles grow clockwise on screen because y points down: 0 is right and half of pi is the
        // bottom.
        float start = -IM_PI / 2;  // top
        switch (img->fillOrigin) {
            case 0: start = IM_PI / 2; break;   // bottom
            case 1: start = 0; break;           // right
            case 2: start = -IM_PI / 2; break;  // top
            case 3: start = IM_PI; break;       // left
        }
        // The fill is a share of the method's own arc: half of a Radial180 is 2 * pi * 0.5 * 0.5,
        // a quarter turn.
        float span = 2 * IM_PI * fill * (img->fillMethod == Image::FillMethod::Radial180 ? 0.5f
                                         : img->fillMethod == Image::FillMethod::Radial90 ? 0.25f : 1.f);
        float dir = img->fillClockwise ? 1.f : -1.f;
        // With the centre in the path the shape is a slice, not a piece cut off along a straight
        // chord.
        dl->PathLineTo(c);
        dl->PathArcTo(c, rad, start, start + dir * span, 48);
        dl->PathFillConvex(col);
        return;
    }
    if (tex) {
        // The corners run bottom left, top left, top right, bottom right, while the quad starts at
        // the top left to match its texture coordinates. Using them instead of r keeps an
        // element's rotation.
        ImVec2 q[4] = {P(item.corners[1]), P(item.corners[2]), P(item.corners[3]), P(item.corners[0])};
        if (img && img->preserveAspect) {
            // The picture goes into a centred square on the shorter side: 100 by 60 becomes 60 by
            // 60.
            float s = std::min(r.width, r.height);
            Vector2 c = r.center();
            q[0] = ImVec2(c.x - s / 2, H - (c.y + s / 2));
            q[1] = ImVec2(c.x + s / 2, H - (c.y + s / 2));
            q[2] = ImVec2(c.x + s / 2, H - (c.y - s / 2));
            q[3] = ImVec2(c.x - s / 2, H - (c.y - s / 2));
        }
        dl->AddImageQuad(reinterpret_cast<ImTextureID>(intptr_t(tex)), q[0], q[1], q[2], q[3], ImVec2(0, 0), ImVec2(1, 0),
                         ImVec2(1, 1), ImVec2(0, 1), col);
        return;
    }
    ImVec2 a(r.x, H - r.yMax()), b(r.xMax(), H - r.y);
    // rfind from position 0 is a test for a prefix, so "coin" also matches longer names that begin
    // with it.
    if (sprite == "circle" || sprite.rfind("ui/circle", 0) == 0 || sprite.rfind("coin", 0) == 0) {
        ImVec2 c((a.x + b.x) / 2, (a.y + b.y) / 2);
        float rad = std::min(r.width, r.height) / 2;
        dl->AddCircleFilled(c, rad, col, 40);
        if (sprite.rfind("coin", 0) == 0) {
            dl->AddCircle(c, rad * 0.72f, ToU32(Color(1, 1, 1, 0.45f * item.color.a)), 40, std::max(1.f, rad * 0.1f));
        }
        return;
    }
    if (sprite.empty()) {
        dl->AddRectFilled(a, b, col);
        return;
    }
    // A sprite without a recipe: a soft card in the element's colour keeps the layout legible.
    float round = std::min({r.width, r.height, 24.f * item.pixelScale}) * 0.35f;
    // At a pixelScale of 1 the rounding is at most 24 * 0.35 = 8.4 pixels, and less on thin
    // elements.
    dl->AddRectFilled(a, b, col, round);
    if (r.height > 120.f * item.pixelScale) return;  // big panels stay flat
    Color hi = item.color;
    hi = Color(std::min(1.f, hi.r * 1.15f), std::min(1.f, hi.g * 1.15f), std::min(1.f, hi.b * 1.15f), hi.a * 0.5f);
    dl->AddRectFilled(a, ImVec2(b.x, a.y + (b.y - a.y) * 0.45f), ToU32(hi), round, ImDrawFlags_RoundCornersTop);
}

// Returns the texture for a picture name, made on first use, or 0 when there is none. The zero is
// kept as well, so the name is not looked up again until the registry's revision moves.
unsigned UiPainter::PictureTexture(const std::string& sprite) {
    // A new revision may give any name another picture, so the whole set is dropped and made again
    // as names are asked for.
    if (PictureRegistry::revision() != pictureRevision_) {
        for (auto& [name, tex] : pictures_)
            if (tex) gl::DeleteTextures(1, &tex);
        pictures_.clear();
        pictureRevision_ = PictureRegistry::revision();
    }
    auto it = pictures_.find(sprite);
    if (it != pictures_.end()) return it->second;
    unsigned id = 0;
    if (PictureRegistry::Known(sprite))
        if (auto pic = PictureRegistry::Get(sprite)) {
            gl::GenTextures(1, &id);
            gl::BindTexture(GL_TEXTURE_2D, id);
            gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
            gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pic->width, pic->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pic->rgba.data());
            // Mipmapped: a big picture shown smaller on a small window stays smooth.
            gl::GenerateMipmap(GL_TEXTURE_2D);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    pictures_[sprite] = id;
    return id;
}

// Breaks the runs into lines, chooses a size if the text is to fit its box, then draws the lines
// from the top and notes where ink and caret fall.
void UiPainter::DrawText(ImDrawList* dl, const UiDrawItem& item, float seconds) {
    const Text* t = item.text;
    if (!t || item.color.a <= 0.001f) return;
    const float H = float(height_);
    const Rect r = item.screenRect;
    const auto& runs = t->runs();
    const bool wrap = t->horizontalOverflow == Text::HorizontalWrap::Wrap;
    const bool elementBold = t->fontStyle == Text::FontStyle::Bold || t->fontStyle == Text::FontStyle::BoldAndItalic;

    // Fills `lines` afresh at the given scale and returns the total height and the widest line.
    // The last call decides what is drawn.
    auto layout = [&](float scale, std::vector<Line>& lines) {
        lines.clear();
        lines.emplace_back();
        auto push = [&](Token tok) {
            Line& line = lines.back();
            // A break on an empty line gives it the height of its own text size, so blank lines
            // keep their room.
            if (tok.newline) {
                if (line.height == 0) line.height = tok.size * 1.2f * t->lineSpacing;
                lines.emplace_back();
                return;
            }
            ImFont* f = FontFor(tok.size, tok.bold);
            tok.width = f->CalcTextSizeA(tok.size, FLT_MAX, 0.f, tok.text.c_str()).x;
            // The break comes before the word, and only if the line already holds something, so a
            // word wider than the box stands alone on its line. Half a pixel of slack absorbs
            // rounding.
            if (wrap && !tok.space && line.width + tok.width > r.width + 0.5f && !line.tokens.empty()) {
                // Trailing spaces do not count against the line.
                while (!line.tokens.empty() && line.tokens.back().space) {
                    line.width -= line.tokens.back().width;
                    line.tokens.pop_back();
                }
                lines.emplace_back();
            }
            // Taken anew, because emplace_back above may have moved the lines and left `line`
            // pointing at freed memory.
            Line& cur = lines.back();
            // When wrapping, spaces that would open a line are dropped, also after a written line
            // break; the first line keeps its own.
            if (tok.space && cur.tokens.empty() && lines.size() > 1 && wrap) return;
            cur.width += tok.width;
            cur.height = std::max(cur.height, tok.size * 1.2f * t->lineSpacing);
            cur.tokens.push_back(std::move(tok));
        };
        for (const TextRun& run : runs) {
            Token base;
            base.bold = run.bold || elementBold;
            base.color = item.RunColor(run);
            // A run without a size of its own takes the element's: fontSize 20 at scale 0.5 and
            // pixelScale 2 gives 20 pixels.
            base.size = float(run.size > 0 ? run.size : t->fontSize) * scale * item.pixelScale;
            const std::string& s = run.text;
            size_t i = 0;
            while (i < s.size()) {
                Token tok = base;
                if (s[i] == '\n') {
                    tok.newline = true;
                    ++i;
                } else if (s[i] == ' ' || s[i] == '\t') {
                    // A tab counts as one space.
                    tok.space = true;
                    tok.text = " ";
                    ++i;
                } else {
                    // The bytes searched for do not occur inside a multi-byte UTF-8 character, so
                    // no character is split.
                    size_t j = i;
                    while (j < s.size() && s[j] != ' ' && s[j] != '\n' && s[j] != '\t') ++j;
                    tok.text = s.substr(i, j - i);
                    i = j;
                }
                push(std::move(tok));
            }
        }
        // Empty text or text ending in a break leaves the last line without height. It gets the
        // element's own, so the caret has a line to stand on.
        if (lines.back().height == 0) lines.back().height = float(t->fontSize) * scale * item.pixelScale * 1.2f * t->lineSpacing;
        float total = 0, widest = 0;
        for (auto& l : lines) {
            total += l.height;
            widest = std::max(widest, l.width);
        }
        return std::pair<float, float>(total, widest);
    };

    std::vector<Line> lines;
    auto [total, widest] = layout(1.f, lines);
    if (t->resizeTextForBestFit) {
        // Largest size in range that fits, searched from the top down.
        int maxS = std::max(1, t->resizeTextMaxSize), minS = std::max(1, std::min(t->resizeTextMinSize, maxS));
        // If no size fits, the loop ends with the smallest one laid out, and that is what is
        // drawn.
        for (int s = maxS; s >= minS; --s) {
            // Runs with their own size shrink in step: fontSize 20 tried at 15 gives 0.75, so a
            // run of 40 is laid out at 30.
            float scale = float(s) / float(std::max(1, t->fontSize));
            auto [tt, ww] = layout(scale, lines);
            total = tt;
            widest = ww;
            // Width is tested only without wrapping; wrapped lines were already broken to the box.
            if (tt <= r.height + 0.5f && (wrap || ww <= r.width + 0.5f)) break;
        }
    }
    const float ax = AnchorX(t->alignment), ay = AnchorYFromTop(t->alignment);
    // The spare height is shared out by ay: 40 pixels of text in a box of 100 with ay 0.5 starts
    // 30 below its top. Text taller than the box gives a negative share and rises above it.
    float top = (H - r.yMax()) + (r.height - total) * ay;
    const bool truncate = t->verticalOverflow == Text::VerticalWrap::Truncate;
    if (item.clipped) {
        const Rect c = item.clipRect;
        dl->PushClipRect(ImVec2(c.x, H - c.yMax()), ImVec2(c.xMax(), H - c.y), true);
    }
    float y = top;
    // The caret starts where the text begins, and the loop leaves it at the end of the last line
    // drawn.
    float caretX = r.x, caretY = top, caretH = float(t->fontSize) * item.pixelScale;
    float inkLeft = FLT_MAX, inkRight = -FLT_MAX;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        // Lines that do not fit are dropped, but never the first one.
        if (truncate && li > 0 && y + line.height > (H - r.y) + 1.f) break;
        float x = r.x + (r.width - line.width) * ax;
        if (line.width > 0) {
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x + line.width);
        }
        for (const Token& tok : line.tokens) {
            if (!tok.space) {
                ImFont* f = FontFor(tok.size, tok.bold);
                float baselineShift = (line.height - tok.size * 1.2f * t->lineSpacing) * 0.8f;
                // Whole pixels keep the glyphs sharp.
                dl->AddText(f, tok.size, ImVec2(std::round(x), std::round(y + baselineShift + tok.size * 0.1f)), ToU32(tok.color),
                            tok.text.c_str());
            }
            x += tok.width;
        }
        caretX = x;
        caretY = y;
        caretH = line.height;
        y += line.height;
    }
    // The box spans the lines really drawn, since y stopped with them. It is turned back to y
    // upwards and cut to the clip, and what lies wholly outside is not recorded.
    if (recordInk_ && inkRight > inkLeft) {
        Rect ink = Rect::MinMax(inkLeft, H - y, inkRight, H - top);
        if (item.clipped) ink = ink.Intersect(item.clipRect);
        if (ink.width > 0 && ink.height > 0) ink_.push_back({item.gameObject, ink});
    }
    // The caret is lit for the first 0.55 of each second.
    if (item.caret && std::fmod(seconds, 1.f) < 0.55f)
        dl->AddRectFilled(ImVec2(caretX + 1, caretY + caretH * 0.12f), ImVec2(caretX + 1 + std::max(1.f, 2 * item.pixelScale), caretY + caretH * 0.9f),
                          ToU32(item.color));
    if (item.clipped) dl->PopClipRect();
}

// Items are painted in list order, so later ones cover earlier ones. Call it between BeginFrame
// and EndFrame; ink_ holds the boxes of the latest call only.
void UiPainter::Draw(const std::vector<UiDrawItem>& items, float seconds) {
    // Newly registered pictures start painting in the background now, so they are ready by
    // the time a screen shows them.
    if (PictureRegistry::revision() != preparedRevision_) {
        // Kept apart from pictureRevision_, which moves only when PictureTexture is next asked for
        // a picture.
        preparedRevision_ = PictureRegistry::revision();
        PictureRegistry::PrepareAll();
    }
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const float H = float(height_);
    ink_.clear();
    for (const UiDrawItem& item : items) {
        if (item.kind == UiDrawItem::Kind::Text) {
            DrawText(dl, item, seconds);
            continue;
        }
        if (item.clipped) {
            const Rect c = item.clipRect;
            dl->PushClipRect(ImVec2(c.x, H - c.yMax()), ImVec2(c.xMax(), H - c.y), true);
        }
        DrawImage(dl, item);
        if (item.clipped) dl->PopClipRect();
    }
}

void UiPainter::DrawLoading(float seconds, float alpha) {
    if (alpha <= 0) return;
    // The foreground list lies over the background list that Draw fills, so this screen covers the
    // interface whatever the order of the calls.
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const float W = float(width_), H = float(height_);
    // Each colour passes through here, so `alpha` fades the whole screen as one.
    auto c = [&](float r, float g, float b, float a = 1) { return ToU32(Color(r, g, b, a * alpha)); };
    dl->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(W, H), c(0.09f, 0.2f, 0.28f), c(0.09f, 0.2f, 0.28f), c(0.03f, 0.08f, 0.12f),
                                c(0.03f, 0.08f, 0.12f));
    // Sizes below are for a window 720 pixels high and grow with it.
    const float s = H / 720.f;
    ImVec2 centre(W * 0.5f, H * 0.5f);
    // Rings spreading on still water.
    for (int i = 0; i < 3; ++i) {
        // The rings run a third of a cycle apart. Each grows from 30 to 200 while its opacity
        // falls to 0, so the jump back to the start is not seen.
        float phase = std::fmod(seconds * 0.6f + i / 3.f, 1.f);
        float rad = (30 + 170 * phase) * s;
        for (int k = 0; k < 64; ++k) {
            float a = 2 * IM_PI * k / 64;
            dl->PathLineTo(ImVec2(centre.x + std::cos(a) * rad, centre.y + 40 * s + std::sin(a) * rad * 0.32f));
        }
        dl->PathStroke(c(0.7f, 0.85f, 0.9f, (1 - phase) * 0.5f), ImDrawFlags_Closed, 2.f * s);
    }
    ImFont* f = FontFor(64 * s, true);
    const char* title = "Lakeside";
    ImVec2 ts = f->CalcTextSizeA(64 * s, FLT_MAX, 0, title);
    dl->AddText(f, 64 * s, ImVec2(centre.x - ts.x / 2, centre.y - 130 * s), c(0.92f, 0.96f, 0.97f), title);
    float barW = 260 * s, barH = 4 * s;
    ImVec2 b0(centre.x - barW / 2, centre.y + 110 * s);
    dl->AddRectFilled(b0, ImVec2(b0.x + barW, b0.y + barH), c(1, 1, 1, 0.15f), barH);
    float p = std::fmod(seconds * 0.8f, 1.f);
    // The lit part runs from 0.3 behind p to 0.05 ahead, cut at the ends of the bar: p = 0.1
    // lights 0 to 0.15. It shows that work goes on, not how much is done.
    float x0 = b0.x + barW * std::max(0.f, p - 0.3f), x1 = b0.x + barW * std::min(1.f, p + 0.05f);
    dl->AddRectFilled(ImVec2(x0, b0.y), ImVec2(x1, b0.y + barH), c(0.55f, 0.85f, 0.9f, 0.9f), barH);
}

// Ends the ImGui frame and picks one of three paths. A picture that stops changing is submitted
// directly once, drawn into the cache on the next frame, and only laid over from the third on.
void UiPainter::EndFrame() {
    ImGui::Render();
    ImDrawData* dd = ImGui::GetDrawData();
    if (!dd || dd->CmdListsCount == 0) {
        // Forgets the last picture, so the first frame after an empty one counts as changed.
        lastHash_ = 0;
        return;
    }
    // Lists that change every frame go straight to the screen; once they hold still for a
    // frame they are drawn into the cache, and while unchanged only the cache is laid over.
    const uint64_t hash = HashDrawData(*dd, width_, height_);
    const bool still = hash == lastHash_;
    lastHash_ = hash;
    if (still && cacheValid_ && cachedHash_ == hash && cacheW_ == width_ && cacheH_ == height_) {
        Composite();
        return;
    }
    if (still && EnsureCache()) {
        int prevFbo = 0;
        // The caller may be drawing to a framebuffer of its own, so the one in use is put back
        // before Composite draws to it.
        gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
        gl::BindFramebuffer(GL_FRAMEBUFFER, cacheFbo_);
        gl::Viewport(0, 0, width_, height_);
        gl::Disable(GL_SCISSOR_TEST);
        // Transparent black, so texels that no shape reaches add nothing when the cache is laid
        // over.
        gl::ClearColor(0, 0, 0, 0);
        gl::Clear(GL_COLOR_BUFFER_BIT);
        Submit(*dd);
        gl::BindFramebuffer(GL_FRAMEBUFFER, unsigned(prevFbo));
        cachedHash_ = hash;
        cacheValid_ = true;
        // Worked out only when the cache is refilled; later still frames reuse the list.
        cacheCover_ = CoverOf(*dd, width_, height_);
        Composite();
        return;
    }
    cacheValid_ = false;
    Submit(*dd);
}

// Makes the cache texture and framebuffer or resizes them to the window. On false, EndFrame
// submits directly instead.
bool UiPainter::EnsureCache() {
    if (cacheTexture_ && cacheW_ == width_ && cacheH_ == height_) return true;
    if (!cacheFbo_) gl::GenFramebuffers(1, &cacheFbo_);
    if (!cacheTexture_) gl::GenTextures(1, &cacheTexture_);
    gl::BindTexture(GL_TEXTURE_2D, cacheTexture_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // One texel per pixel: no filtering needed.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    int prevFbo = 0;
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, cacheFbo_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, cacheTexture_, 0);
    const bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, unsigned(prevFbo));
    // width_ is at least 1, so a stored 0 does not match it and the next still frame tries again.
    cacheW_ = ok ? width_ : 0;
    cacheH_ = ok ? height_ : 0;
    // The new storage holds no picture yet.
    cacheValid_ = false;
    return ok;
}

void UiPainter::Composite() {
    gl::Viewport(0, 0, width_, height_);
    gl::Disable(GL_SCISSOR_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_DEPTH_TEST);
    gl::Enable(GL_BLEND);
    gl::BlendEquation(GL_FUNC_ADD);
    // The colour already carries its alpha, so it is added whole: half-clear white is stored as
    // 0.5 and gives 0.5 over black, where a second multiply would give 0.25.
    gl::BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::UseProgram(blitProgram_);
    gl::Uniform1i(blitTex_, 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, cacheTexture_);
    gl::BindVertexArray(blitVao_);
    // Only where the picture holds anything; elsewhere it is clear and would change nothing.
    gl::Enable(GL_SCISSOR_TEST);
    for (const ScreenCover::Rect& r : cacheCover_) {
        // Cover rectangles count from the top and GL from the bottom: in a window 720 high, rows
        // 32 to 64 start at 656.
        gl::Scissor(r.x0, height_ - r.y1, r.x1 - r.x0, r.y1 - r.y0);
        // Draws the full-screen triangle each time and lets the scissor cut it. The rectangles do
        // not overlap, so no pixel is blended twice.
        gl::DrawArrays(GL_TRIANGLES, 0, 3);
    }
    gl::Disable(GL_SCISSOR_TEST);
    gl::Disable(GL_BLEND);
    gl::BindVertexArray(0);
}

// Draws the lists into whichever framebuffer is bound, the screen's or the cache's.
void UiPainter::Submit(const ImDrawData& dd0) {
    const ImDrawData* dd = &dd0;
    gl::Enable(GL_BLEND);
    gl::BlendEquation(GL_FUNC_ADD);
    // Colour by alpha, alpha accumulated: on screen as before, and in the cache the result is
    // premultiplied, ready to be laid over the world.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_DEPTH_TEST);
    gl::Enable(GL_SCISSOR_TEST);
    gl::Viewport(0, 0, width_, height_);
    const float L = dd->DisplayPos.x, R = L + dd->DisplaySize.x, T = dd->DisplayPos.y, B = T + dd->DisplaySize.y;
    // Column by column, as GL reads it: x from L to R becomes -1 to 1, and y from T to B becomes 1
    // to -1, which puts ImGui's top row at the top.
    const float proj[16] = {2 / (R - L), 0, 0, 0, 0, 2 / (T - B), 0, 0, 0, 0, -1, 0, (R + L) / (L - R), (T + B) / (B - T), 0, 1};
    gl::UseProgram(program_);
    gl::UniformMatrix4fv(locProj_, 1, GL_FALSE, proj);
    gl::Uniform1i(locTex_, 0);
    gl::ActiveTexture(GL_TEXTURE0);
    // Bound before the index buffer, because that binding is stored in the vertex array.
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    for (int n = 0; n < dd->CmdListsCount; ++n) {
        const ImDrawList* list = dd->CmdLists[n];
        // Each list gets fresh storage, so the driver need not wait for draws that still read the
        // previous one.
        gl::BufferData(GL_ARRAY_BUFFER, list->VtxBuffer.Size * sizeof(ImDrawVert), list->VtxBuffer.Data, GL_STREAM_DRAW);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, list->IdxBuffer.Size * sizeof(ImDrawIdx), list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) continue;
            ImVec4 clip = cmd.ClipRect;
            // An empty clip shows nothing, and GL rejects a scissor of negative size.
            if (clip.z <= clip.x || clip.w <= clip.y) continue;
            gl::Scissor(int(clip.x - L), int(float(height_) - (clip.w - T)), int(clip.z - clip.x), int(clip.w - clip.y));
            gl::BindTexture(GL_TEXTURE_2D, unsigned(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            // The base vertex is added to each index, which is what the VtxOffset flag set in Init
            // relies on.
            gl::DrawElementsBaseVertex(GL_TRIANGLES, GLsizei(cmd.ElemCount), sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                       reinterpret_cast<void*>(intptr_t(cmd.IdxOffset * sizeof(ImDrawIdx))), GLint(cmd.VtxOffset));
        }
    }
    // Scissor and blending are switched off again, but depth test and culling stay off, so a later
    // pass that needs them has to enable them.
    gl::Disable(GL_SCISSOR_TEST);
    gl::Disable(GL_BLEND);
    gl::BindVertexArray(0);
}

}  // namespace lakeside
