/*
 * Paints a shaded relief map of land, sea, ice, mountains and rivers into an RGBA texture, and
 * gives the picture registry a function that paints it for a list of pins. Outlines and lines from
 * MapGeography become pixel coordinates, then a land coverage layer; distances, relief, noise and
 * light follow at half resolution, and one last loop over the pixels mixes them into colours
 * before the compass goes on top. The order of the stages matters, because later ones read the
 * finished layers of earlier ones. Work is split over threads that are joined between stages, so a
 * band may read earlier layers freely but write only its own rows or columns.
 */
#include "world/MapArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/render/TextureLibrary.h"
#include "platform/ui/PictureRegistry.h"
#include "world/MapGeography.h"

namespace lakeside {

namespace {

using Outline = std::vector<Vector2>;

// Eases from 0 at a to 1 at b with no slope at either end. The edges may be given in falling
// order: Smooth(-140, -240, -190) gives t = -50 / -100 = 0.5, so the result rises as x drops. The
// two edges must differ, since their difference is the divisor.
float Smooth(float a, float b, float x) {
    const float t = Mathf::Clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}
Vector3 Mix(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
// The shift binds tighter than the mask, so 0xF1E7C8 splits into 241, 231 and 200 before the
// division brings them to 0..1.
Vector3 Rgb(uint32_t hex) { return Vector3(float(hex >> 16 & 255), float(hex >> 8 & 255), float(hex & 255)) / 255.f; }

// Runs fn(begin, end) over bands of [0, count) on a few threads: the picture is painted once,
// but the first look at the map should not wait for it.
template <class F>
void Bands(int count, F&& fn) {
    // hardware_concurrency may report 0 when the count is unknown; the clamp turns that into 1,
    // which runs the work on the calling thread.
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    if (threads == 1 || count < 64) {
        fn(0, count);
        return;
    }
    std::vector<std::thread> pool;
    // Rounded up so that there are never more bands than threads. With 100 rows and 8 threads the
    // chunk is 107 / 8 = 13, giving seven bands of 13 and a last one of 9, cut short by the min
    // with count.
    const int chunk = (count + threads - 1) / threads;
    for (int b = 0; b < count; b += chunk) pool.emplace_back([&fn, b, e = std::min(count, b + chunk)] { fn(b, e); });
    // Joining here lets the threads hold fn by reference and lets callers read the whole result as
    // soon as Bands returns.
    for (std::thread& t : pool) t.join();
}

// ---- noise ---------------------------------------------------------------------------------

float Hash(int x, int y, uint32_t seed) {
    // Casting to unsigned makes negative lattice coordinates wrap in a defined way, so the noise
    // also works left of and above zero.
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Only 24 bits are kept because a float holds them exactly; the largest value, 0xffffff /
    // 0x1000000, therefore stays below 1 instead of rounding up to it.
    return float(h & 0xffffff) / float(0x1000000);
}
float ValueNoise(float x, float y, uint32_t seed) {
    // floor, not a plain cast, picks the cell: -0.3 belongs to cell -1 with tx = 0.7, while a cast
    // would give cell 0 and a negative fraction, leaving a seam at the axes.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed), c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return a + (b - a) * tx + (c - a) * ty + (a - b - c + d) * tx * ty;
}
// Fractal noise in about [-1, 1].
float Fbm(float x, float y, int octaves, uint32_t seed) {
    // Each octave has half the weight of the one before and about twice the frequency. Dividing by
    // the summed weights (1 + 0.5 + 0.25 = 1.75 for three octaves) keeps the range the same for
    // different octave counts. At least one octave is needed, or this divides zero by zero. The
    // shifts and separate seeds keep the lattices of the octaves from lining up.
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * (ValueNoise(x, y, seed + uint32_t(o) * 101u) * 2 - 1);
        norm += amp;
        amp *= 0.5f;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f - 9.7f;
    }
    return sum / norm;
}

// ---- single-channel layers -----------------------------------------------------------------

struct Layer {
    // Values are stored row by row, so threads working on different rows or columns never touch
    // the same element. at() does not check its arguments; callers clamp their loops to the layer
    // first.
    int w = 0, h = 0;
    std::vector<float> v;
    Layer(int w_, int h_, float fill = 0) : w(w_), h(h_), v(size_t(w_) * size_t(h_), fill) {}
    float& at(int x, int y) { return v[size_t(y) * size_t(w) + size_t(x)]; }
    float at(int x, int y) const { return v[size_t(y) * size_t(w) + size_t(x)]; }
    // Bilinear read at a position in this layer's pixels (centres at +0.5).
    float Sample(float x, float y) const {
        // Position 3.0 becomes 2.5, halfway between pixels 2 and 3. The clamp makes positions
        // outside the layer read its nearest edge pixel, which the shifted lookup for the land's
        // cast shadow relies on near the frame.
        x = Mathf::Clamp(x - 0.5f, 0, float(w - 1));
        y = Mathf::Clamp(y - 0.5f, 0, float(h - 1));
        const int x0 = int(x), y0 = int(y), x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
        const float tx = x - float(x0), ty = y - float(y0);
        const float a = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx, b = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
        return a + (b - a) * ty;
    }
};

// Adds weight × the covered part of each pixel of a row for the span [xa, xb).
void AddSpan(float* row, int w, float xa, float xb, float weight) {
    // A span from 2.25 to 5.5 with weight 0.25 adds 0.75 × 0.25 to pixel 2, 0.25 to pixels 3 and
    // 4, and 0.5 × 0.25 to pixel 5. A span ending exactly at w has ib == w, one past the row,
    // hence the check before the last write.
    xa = Mathf::Clamp(xa, 0, float(w));
    xb = Mathf::Clamp(xb, 0, float(w));
    if (xb <= xa) return;
    const int ia = int(xa), ib = int(xb);
    if (ia == ib) {
        if (ia < w) row[ia] += (xb - xa) * weight;
        return;
    }
    row[ia] += (float(ia + 1) - xa) * weight;
    for (int i = ia + 1; i < ib; ++i) row[i] += weight;
    if (ib < w) row[ib] += (xb - float(ib)) * weight;
}

// Area coverage of filled outlines: land where any land outline covers and no water one does.
// Scanlines at four heights per row, exact coverage along each line.
Layer Fill(int w, int h, const std::vector<Outline>& land, const std::vector<Outline>& water) {
    constexpr int kSub = 4;
    Layer out(w, h);
    struct Edge {
        float x0, y0, x1, y1;
        bool water;
    };
    std::vector<Edge> edges;
    auto add = [&](const std::vector<Outline>& outlines, bool isWater) {
        for (const Outline& o : outlines)
            for (size_t i = 0; i < o.size(); ++i) {
                const Vector2 a = o[i], b = o[(i + 1) % o.size()];
                // A level edge never crosses a scanline, and its zero height would be a divisor
                // when the crossing is worked out.
                if (a.y == b.y) continue;
                edges.push_back({a.x, a.y, b.x, b.y, isWater});
            }
    };
    add(land, false);
    add(water, true);
    // Each outline is filled by parity on its own, so the crossings remember whose they are.
    struct Cross {
        float x;
        int shape;
        bool water;
    };
    // Runs parallel to edges: entry i names the outline that edges[i] came from. These loops must
    // therefore visit the outlines in the same order as add does, land before water, and skip the
    // same level edges, or crossings would flip the parity of the wrong outline.
    std::vector<int> shapeOf;
    {
        int id = 0;
        for (const Outline& o : land) {
            for (size_t i = 0; i < o.size(); ++i)
                if (o[i].y != o[(i + 1) % o.size()].y) shapeOf.push_back(id);
            ++id;
        }
        for (const Outline& o : water) {
            for (size_t i = 0; i < o.size(); ++i)
                if (o[i].y != o[(i + 1) % o.size()].y) shapeOf.push_back(id);
            ++id;
        }
    }
    const int shapes = int(land.size() + water.size());
    // Rows each edge spans, so a scanline only looks at its own edges.
    std::vector<std::vector<int>> byRow(static_cast<size_t>(h));
    for (size_t i = 0; i < edges.size(); ++i) {
        const Edge& e = edges[i];
        // Clamping to the picture leaves r0 above r1 for an edge wholly above or below it, so such
        // an edge lands in no row.
        const int r0 = std::max(0, int(std::floor(std::min(e.y0, e.y1)))), r1 = std::min(h - 1, int(std::floor(std::max(e.y0, e.y1))));
        for (int r = r0; r <= r1; ++r) byRow[size_t(r)].push_back(int(i));
    }
    struct Event {
        float x;
        int landDelta, waterDelta;
    };
    Bands(h, [&](int rowBegin, int rowEnd) {
        std::vector<Cross> cross;
        std::vector<int> parity(static_cast<size_t>(shapes));
        std::vector<Event> events;
        for (int row = rowBegin; row < rowEnd; ++row) {
            float* acc = &out.v[size_t(row) * size_t(w)];
            for (int k = 0; k < kSub; ++k) {
                // The four samples sit at 0.125, 0.375, 0.625 and 0.875 of the row, each worth a
                // quarter of the coverage.
                const float y = float(row) + (float(k) + 0.5f) / kSub;
                cross.clear();
                for (int i : byRow[size_t(row)]) {
                    const Edge& e = edges[size_t(i)];
                    const float lo = std::min(e.y0, e.y1), hi = std::max(e.y0, e.y1);
                    // The lower end counts and the upper end does not, so a corner shared by two
                    // edges on one scanline is crossed once when the outline passes through it.
                    // That keeps the number of crossings per closed outline even, and each span
                    // that opens also closes.
                    if (y < lo || y >= hi) continue;
                    cross.push_back({e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), shapeOf[size_t(i)], e.water});
                }
                if (cross.empty()) continue;
                std::sort(cross.begin(), cross.end(), [](const Cross& a, const Cross& b) { return a.x < b.x; });
                std::fill(parity.begin(), parity.end(), 0);
                events.clear();
                for (const Cross& c : cross) {
                    int& p = parity[size_t(c.shape)];
                    const int d = p ? -1 : 1;
                    p ^= 1;
                    events.push_back({c.x, c.water ? 0 : d, c.water ? d : 0});
                }
                // Land outlines may overlap without counting twice, and water wins over any land
                // beneath it. With land from 10 to 50 and water from 20 to 30, a span opens at 10,
                // closes at 20 when waterN becomes 1, opens again at 30 and closes at 50.
                int landN = 0, waterN = 0;
                float start = 0;
                bool inside = false;
                for (const Event& ev : events) {
                    landN += ev.landDelta;
                    waterN += ev.waterDelta;
                    const bool now = landN > 0 && waterN == 0;
                    if (now && !inside) start = ev.x;
                    if (!now && inside) AddSpan(acc, w, start, ev.x, 1.f / kSub);
                    inside = now;
                }
            }
        }
    });
    for (float& c : out.v) c = Mathf::Clamp01(c);
    return out;
}

// Exact Euclidean distance in pixels from every pixel to the nearest land pixel (toLand) or
// sea pixel (two passes of the lower envelope of parabolas).
Layer Distance(const Layer& cover, bool toLand) {
    const int w = cover.w, h = cover.h;
    constexpr float kInf = 1e20f;
    Layer d(w, h);
    // Pixels of the wanted kind start at 0 and the others at a huge but finite value. A true
    // infinity would give NaN when two such values are subtracted in the pass below.
    for (size_t i = 0; i < d.v.size(); ++i) d.v[i] = ((cover.v[i] >= 0.5f) == toLand) ? 0 : kInf;
    // One lower envelope of parabolas over a line of len values (f in, out out).
    auto pass = [](const float* f, float* out, int len, int* v, float* z) {
        // v holds the positions of the parabolas that are lowest somewhere, and z[k] the point
        // from which v[k] takes over. For zeros at 0 and 4 the crossing is (16 - 0) / 8 = 2, where
        // both give 4. A newcomer that crosses before the last one's start hides it entirely, so
        // that one is dropped and the test repeated.
        int k = 0;
        v[0] = 0;
        z[0] = -kInf;
        z[1] = kInf;
        for (int q = 1; q < len; ++q) {
            float s;
            while (true) {
                const int p = v[k];
                s = ((f[q] + float(q) * float(q)) - (f[p] + float(p) * float(p))) / (2.f * float(q - p));
                if (s <= z[k] && k > 0) --k;
                else break;
            }
            if (s <= z[k]) {  // k == 0: the new parabola replaces the first
                v[0] = q;
                z[0] = -kInf;
                z[1] = kInf;
                continue;
            }
            ++k;
            v[k] = q;
            z[k] = s;
            z[k + 1] = kInf;
        }
        k = 0;
        for (int q = 0; q < len; ++q) {
            while (z[k + 1] < float(q)) ++k;
            const float dq = float(q - v[k]);
            out[q] = dq * dq + f[v[k]];
        }
    };
    // The scratch buffers serve columns or rows, so they take the longer side, and z needs one
    // more entry for the closing bound. They are made inside each band because threads must not
    // share them.
    const size_t n = size_t(std::max(w, h));
    // Columns go first and leave squared distances in d. The rows then combine these across x, so
    // they need every column finished, and the square root may only be taken at the very end.
    Bands(w, [&](int x0, int x1) {
        std::vector<float> f(n), out(n), z(n + 1);
        std::vector<int> v(n);
        for (int x = x0; x < x1; ++x) {
            for (int y = 0; y < h; ++y) f[size_t(y)] = d.at(x, y);
            pass(f.data(), out.data(), h, v.data(), z.data());
            for (int y = 0; y < h; ++y) d.at(x, y) = out[size_t(y)];
        }
    });
    Bands(h, [&](int y0, int y1) {
        std::vector<float> f(n), out(n), z(n + 1);
        std::vector<int> v(n);
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < w; ++x) f[size_t(x)] = d.at(x, y);
            pass(f.data(), out.data(), w, v.data(), z.data());
            // The cap gives 1e6 pixels when the picture holds no pixel of the wanted kind, so
            // far-off checks simply see a very large distance.
            for (int x = 0; x < w; ++x) d.at(x, y) = std::sqrt(std::min(out[size_t(x)], 1e12f));
        }
    });
    return d;
}

float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // The clamp keeps the nearest point between the two ends; a segment of zero length is treated
    // as the single point a.
    const float t = len2 > 0 ? Mathf::Clamp01(glm::dot(p - a, ab) / len2) : 0;
    return glm::length(p - (a + ab * t));
}

// An anti-aliased line of the given width along a polyline (alpha kept at the maximum).
void Stroke(Layer& l, const Outline& pts, bool closed, float width, float alpha = 1) {
    const size_t n = pts.size();
    if (n < 2) return;
    const float hw = width * 0.5f;
    // An open line of n points has n - 1 segments; a closed one has n, the last joining back to
    // the first point.
    for (size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
        const Vector2 a = pts[i], b = pts[(i + 1) % n];
        const int x0 = std::max(0, int(std::floor(std::min(a.x, b.x) - hw - 1))), x1 = std::min(l.w - 1, int(std::ceil(std::max(a.x, b.x) + hw + 1)));
        const int y0 = std::max(0, int(std::floor(std::min(a.y, b.y) - hw - 1))), y1 = std::min(l.h - 1, int(std::ceil(std::max(a.y, b.y) + hw + 1)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float d = SegmentDistance(Vector2(float(x) + 0.5f, float(y) + 0.5f), a, b);
                // The edge fades over one pixel: with width 3, alpha is full up to 1 pixel from
                // the line, half at 1.5 and gone at 2. Taking the maximum rather than the sum
                // keeps the joints between segments from showing as darker dots.
                const float c = Mathf::Clamp01(hw + 0.5f - d) * alpha;
                float& dst = l.at(x, y);
                dst = std::max(dst, c);
            }
    }
}

// A polyline through the same points, rounded with Catmull-Rom pieces.
Outline Smoothed(const Outline& p, int steps) {
    if (p.size() < 3) return p;
    Outline out;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        // The first and last points stand in for their missing neighbours, so the curve still
        // starts and ends exactly on them. Each piece leaves out its own end, which the next piece
        // begins with; 5 points at 4 steps give 4 × 4 + 1 = 17.
        const Vector2 p0 = p[i ? i - 1 : 0], p1 = p[i], p2 = p[i + 1], p3 = p[std::min(i + 2, p.size() - 1)];
        for (int k = 0; k < steps; ++k) {
            const float t = float(k) / float(steps), t2 = t * t, t3 = t2 * t;
            out.push_back(0.5f * (2.f * p1 + (p2 - p0) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 + (3.f * p1 - p0 - 3.f * p2 + p3) * t3));
        }
    }
    out.push_back(p.back());
    return out;
}

// The frame's map units to the picture's pixels.
struct View {
    // left and top are the map coordinates of the picture's upper left corner. Map y grows upward
    // and picture y downward, hence the flipped sign; ToMap is the exact inverse of ToPixel.
    float s, left, top;
    Vector2 ToPixel(Vector2 m) const { return Vector2((m.x - left) * s, (top - m.y) * s); }
    Vector2 ToMap(Vector2 p) const { return Vector2(left + p.x / s, top - p.y / s); }
};

// A compass rose: eight points, the four main ones long, each lit on one side, in a double
// ring, with an N above. Painted in its own small square and laid over the picture.
void PaintCompass(Texture& tex, Vector2 centre, float r) {
    const int w = tex.width, h = tex.height;
    const int size = int(std::ceil(r * 2.9f));
    // The centre lies 56% of the way down the square, which leaves more room above the rose for
    // the letter.
    const Vector2 origin = centre - Vector2(float(size) * 0.5f, float(size) * 0.56f);
    const Vector2 c = centre - origin;
    std::vector<Outline> litParts, darkParts;
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) * Mathf::PI / 4;
        const float len = i % 2 ? r * 0.62f : r, half = i % 2 ? r * 0.1f : r * 0.16f;
        // Angles run clockwise from straight up: i = 0 points to (0, -1), i = 2 to (1, 0). side is
        // dir turned a quarter clockwise, so the lit half of each point is the clockwise one.
        const Vector2 dir(std::sin(a), -std::cos(a)), side(std::cos(a), std::sin(a));
        const Vector2 tip = c + dir * len;
        litParts.push_back({c, tip, c + side * half});
        darkParts.push_back({c, c - side * half, tip});
    }
    const Layer lit = Fill(size, size, litParts, {}), dark = Fill(size, size, darkParts, {});
    Layer ring(size, size);
    for (float k : {0.72f, 0.64f}) {
        Outline circle;
        for (int i = 0; i < 72; ++i) circle.push_back(c + r * k * Vector2(std::cos(float(i) * Mathf::PI / 36), std::sin(float(i) * Mathf::PI / 36)));
        Stroke(ring, circle, true, std::max(1.f, r * (k > 0.7f ? 0.035f : 0.02f)), k > 0.7f ? 1.f : 0.7f);
    }
    const float nh = r * 0.22f, nw = r * 0.15f;
    const Vector2 nc = c + Vector2(0, -r - nh * 0.9f);
    Stroke(ring, {nc + Vector2(-nw / 2, nh / 2), nc + Vector2(-nw / 2, -nh / 2), nc + Vector2(nw / 2, nh / 2), nc + Vector2(nw / 2, -nh / 2)},
           false, std::max(1.2f, r * 0.045f));
    const Vector3 litCol = Rgb(0xF1E7C8), darkCol = Rgb(0xA8926A), ringCol = Rgb(0xE8DDBA);
    const int ox = int(std::floor(origin.x)), oy = int(std::floor(origin.y));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int px = ox + x, py = oy + y;
            if (px < 0 || py < 0 || px >= w || py >= h) continue;
            const float rg = ring.at(x, y) * 0.8f, lt = lit.at(x, y) * 0.92f, dk = dark.at(x, y) * 0.92f;
            if (rg <= 0 && lt <= 0 && dk <= 0) continue;
            uint8_t* px8 = &tex.rgba[(size_t(py) * size_t(w) + size_t(px)) * 4];
            Vector3 dst = Vector3(px8[0], px8[1], px8[2]) / 255.f;
            dst = Mix(dst, ringCol, rg);
            dst = Mix(dst, darkCol, dk);
            dst = Mix(dst, litCol, lt);
            // Alpha is left as it is, so the rose colours the picture without changing its shape.
            for (int k = 0; k < 3; ++k) px8[k] = uint8_t(Mathf::Clamp01(dst[k]) * 255 + 0.5f);
        }
}

// Half of a layer's resolution, averaged.
Layer Half(const Layer& l) {
    // An odd last row or column is dropped, so the scale may differ slightly from one half. Paint
    // works with the real ratio of the widths for this reason.
    Layer out(std::max(1, l.w / 2), std::max(1, l.h / 2));
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            const int x0 = std::min(2 * x, l.w - 1), x1 = std::min(2 * x + 1, l.w - 1);
            const int y0 = std::min(2 * y, l.h - 1), y1 = std::min(2 * y + 1, l.h - 1);
            out.at(x, y) = 0.25f * (l.at(x0, y0) + l.at(x1, y0) + l.at(x0, y1) + l.at(x1, y1));
        }
    return out;
}

}  // namespace

std::shared_ptr<Texture> MapArt::Paint(const std::vector<Vector2>& pins, float pixelsPerUnit) {
    const float s = std::max(0.1f, pixelsPerUnit);
    // At least two pixels each way, so the halved layers still have one.
    const int W = std::max(2, int(std::lround(kSize.x * s))), H = std::max(2, int(std::lround(kSize.y * s)));
    const View view{s, kCentre.x - kSize.x / 2, kCentre.y + kSize.y / 2};

    // Outlines in pixels.
    std::vector<Outline> land, water, ice;
    for (const MapGeography::Shape& shape : MapGeography::Shapes()) {
        Outline o;
        o.reserve(shape.points.size());
        for (const Vector2& p : shape.points) o.push_back(view.ToPixel(p));
        (shape.kind == MapGeography::Kind::Water ? water : land).push_back(o);
        if (shape.icy) ice.push_back(o);
    }
    const Layer cover = Fill(W, H, land, water);

    // Everything soft is worked out at half resolution and read back smoothly: distances to
    // the coast, the relief and the noise that varies land and sea.
    const Layer half = Half(cover);
    const int hw = half.w, hh = half.h;
    const float hs = float(hw) / float(W);  // half-layer pixels per picture pixel
    // The ice outlines are scaled in place and from here on fit only the half-resolution layers.
    for (Outline& o : ice)
        for (Vector2& p : o) p *= hs;
    const Layer icy = Fill(hw, hh, ice, {});
    // Map units per half-resolution pixel; with s = 2 and hs = 0.5 it is 1. Turning distances into
    // map units keeps the shelf, beach and shading bands equally wide on the map at any picture
    // size.
    const float unitsPerHalf = 1.f / (s * hs);
    Layer toLand = Distance(half, true), toSea = Distance(half, false);
    for (float& d : toLand.v) d *= unitsPerHalf;
    for (float& d : toSea.v) d *= unitsPerHalf;

    // Mountain chains from their crest lines, broken up by ridged noise, and low hills.
    Layer chains(hw, hh);
    for (const MapGeography::Ridge& r : MapGeography::Ridges()) {
        Outline pts;
        for (const Vector2& p : r.points) pts.push_back(view.ToPixel(p) * hs);
        const float sigma = r.width * 0.5f / unitsPerHalf;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const Vector2 a = pts[i], b = pts[i + 1];
            // At 2.6 sigma the bell has fallen to about 3% of its height, so pixels beyond are not
            // visited. Overlapping segments take the higher value, so a bend in a chain does not
            // pile up into a peak.
            const float reach = sigma * 2.6f;
            const int x0 = std::max(0, int(std::min(a.x, b.x) - reach)), x1 = std::min(hw - 1, int(std::max(a.x, b.x) + reach));
            const int y0 = std::max(0, int(std::min(a.y, b.y) - reach)), y1 = std::min(hh - 1, int(std::max(a.y, b.y) + reach));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float d = SegmentDistance(Vector2(float(x) + 0.5f, float(y) + 0.5f), a, b);
                    float& dst = chains.at(x, y);
                    dst = std::max(dst, r.height * std::exp(-d * d / (2 * sigma * sigma)));
                }
        }
    }
    Layer height(hw, hh), biome(hw, hh), seaNoise(hw, hh);
    Bands(hh, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < hw; ++x) {
                const float mx = float(x) * unitsPerHalf, my = float(y) * unitsPerHalf;
                // The margin of three half pixels past the coast gives smooth reads near the shore
                // real values on both sides instead of the untouched zeros. The same holds for the
                // sea noise below.
                if (toLand.at(x, y) < 3 * unitsPerHalf) {  // land or right by it
                    const float c = chains.at(x, y);
                    float h = 0.07f * Fbm(mx / 40, my / 40, 3, 11);
                    if (c > 0.02f) {
                        // The ridge is sharpest where the noise passes through zero, which draws
                        // thin crests. The chain's height is then scaled by 0.45 to 1.2.
                        const float ridged = 1 - std::fabs(Fbm(mx / 22, my / 22, 3, 7));
                        h += c * (0.45f + 0.75f * ridged * ridged);
                    }
                    height.at(x, y) = h;
                    biome.at(x, y) = Fbm(mx / 70, my / 70, 3, 23);
                }
                if (toSea.at(x, y) < 3 * unitsPerHalf) seaNoise.at(x, y) = Fbm(mx / 160, my / 160, 2, 5);
            }
    });
    // Light from the north-west, as maps are lit.
    Layer shade(hw, hh, 1);
    const Vector3 light = glm::normalize(Vector3(-1, -1, 1.6f));
    const float relief = 9.f / unitsPerHalf;
    // A separate pass, since the slope reads the rows above and below, which may belong to another
    // band; all heights must be finished first. Dividing by light.z makes level ground exactly 1,
    // and relief is scaled so that slopes look alike at any resolution.
    Bands(hh, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < hw; ++x) {
                if (toLand.at(x, y) >= 3 * unitsPerHalf) continue;
                const float dx = height.at(std::min(x + 1, hw - 1), y) - height.at(std::max(x - 1, 0), y);
                const float dy = height.at(x, std::min(y + 1, hh - 1)) - height.at(x, std::max(y - 1, 0));
                const Vector3 n = glm::normalize(Vector3(-dx * relief, -dy * relief, 1));
                shade.at(x, y) = glm::dot(n, light) / light.z;
            }
    });

    // Coastlines as a thin dark line over both sides.
    Layer coast(W, H);
    for (const Outline& o : land) Stroke(coast, o, true, 1.5f * s);
    for (const Outline& o : water) Stroke(coast, o, true, 1.3f * s);

    // Rivers: thin from the source, broader toward the mouth.
    Layer rivers(W, H);
    for (const auto& r : MapGeography::Rivers()) {
        Outline pts = Smoothed(r, 4);
        for (Vector2& p : pts) p = view.ToPixel(p);
        float along = 0, total = 0;
        for (size_t i = 0; i + 1 < pts.size(); ++i) total += glm::length(pts[i + 1] - pts[i]);
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            // The fraction of the river's length at the middle of this piece. Halfway along, the
            // width is 0.8 + 0.6 = 1.4 map units. The points must run from source to mouth, and
            // the lower bound on total avoids dividing by zero.
            const float mid = (along + glm::length(pts[i + 1] - pts[i]) * 0.5f) / std::max(total, 1e-3f);
            Stroke(rivers, {pts[i], pts[i + 1]}, false, (0.8f + 1.2f * mid) * s, 0.9f);
            along += glm::length(pts[i + 1] - pts[i]);
        }
    }

    // Pin shadows: small soft ellipses just right of each pin's foot.
    struct PinShadow {
        Vector2 c;
        float rx, ry;
    };
    std::vector<PinShadow> pinShadows;
    for (const Vector2& pin : pins) pinShadows.push_back({view.ToPixel(pin + Vector2(5, -1)), 20 * s, 8 * s});

    const Vector3 deep = Rgb(0x123553), mid = Rgb(0x1F5775), shelf = Rgb(0x3F8596), shore = Rgb(0x62A6B0);
    const Vector3 lowland = Rgb(0x7FA35A), forest = Rgb(0x5E8A4A), dry = Rgb(0xB5A86E), desert = Rgb(0xD6BE86);
    const Vector3 tundra = Rgb(0x9FA58A), rock = Rgb(0x9A8C74), snow = Rgb(0xF3F4F2), iceCol = Rgb(0xE6EEF3);
    const Vector3 iceShadow = Rgb(0xC4D6E2);
    const Vector3 coastCol = Rgb(0x22363A), shelfLine = Rgb(0xA8DCE0), gridCol = Rgb(0xCFE6EE), beach = Rgb(0xD9CB98);
    const Vector3 ruleCol = Rgb(0xE9DDB2), river = Rgb(0x2F7896);
    const float grid = 110;                               // map units between grid lines
    const Vector2 castOffset = Vector2(-4, -6) * s * hs;  // the land's shadow falls down and right
    // The frame: rounded outer corners and a thin light rule inside the edge.
    const float radius = 14 * s, inset = 10 * s, ruleRadius = 6 * s, ruleHalf = 0.7f * s;
    const Vector2 ruleCentre(float(W) * 0.5f, float(H) * 0.5f), ruleHalfSize = ruleCentre - Vector2(inset);

    auto tex = std::make_shared<Texture>();
    tex->name = kSprite;
    tex->width = W;
    tex->height = H;
    tex->repeat = false;
    tex->rgba.resize(size_t(W) * size_t(H) * 4);
    Bands(H, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < W; ++x) {
                const size_t i = size_t(y) * size_t(W) + size_t(x);
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                const Vector2 m = view.ToMap(Vector2(px, py));
                const float hx = px * hs, hy = py * hs;
                const float cov = cover.v[i];
                Vector3 sea(0), ground(0);

                if (cov < 1) {
                    // Sea: lighter over the shelf, deep further out, with two faint shelf lines.
                    const float d = toLand.Sample(hx, hy);  // map units to the nearest land
                    sea = Mix(shore, shelf, Smooth(0, 5, d));
                    sea = Mix(sea, mid, Smooth(3, 22, d));
                    sea = Mix(sea, deep, Smooth(18, 110, d));
                    sea *= 1 + 0.05f * seaNoise.Sample(hx, hy);
                    // The offset from each line is multiplied by s and so measured in pixels,
                    // which keeps the lines equally thin at any scale.
                    const float line1 = 1 - Smooth(0.3f, 1.0f, std::fabs(d - 8) * s), line2 = 1 - Smooth(0.3f, 1.0f, std::fabs(d - 19) * s);
                    sea = Mix(sea, shelfLine, 0.16f * line1 + 0.07f * line2);
                    // Distance to the nearest multiple of 110: at x = 250 the nearest line is 220,
                    // so gx is 30. The horizontal lines are counted from the map's centre instead
                    // of zero, and the grid fades out close to land.
                    const float gx = std::fabs(m.x - grid * std::round(m.x / grid));
                    const float gy = std::fabs(m.y - kCentre.y - grid * std::round((m.y - kCentre.y) / grid));
                    const float g = (1 - Smooth(0.3f, 1.1f, std::min(gx, gy) * s)) * Smooth(6, 30, d);
                    sea = Mix(sea, gridCol, 0.07f * g);
                    // Looks up the land distance at a point up and to the left; if land is near
                    // there, this pixel lies in its shadow.
                    const float cast = 1 - Smooth(0, 9, toLand.Sample(hx + castOffset.x, hy + castOffset.y));
                    sea *= 1 - 0.22f * cast;
                }
                if (cov > 0) {
                    // Land: colour by climate and noise, relief shading, lighter inland.
                    ground = Mix(lowland, forest, Smooth(-0.15f, 0.45f, biome.Sample(hx, hy)));
                    // The dividing line stands at x = -420 up to y = 100 and then leans west: at y
                    // = 250 it is at -420 - 60 × 0.5 = -450.
                    const bool west = m.x < -420 - 60 * std::max(0.f, (m.y - 100) / 300);  // the American sheet
                    const float north = west ? Smooth(170, 300, m.y) : Smooth(330, 430, m.y);
                    const float south = west ? Smooth(-140, -240, m.y) * Smooth(-600, -760, m.x) : Smooth(-300, -420, m.y);
                    const float sahara = west ? 0 : Smooth(-415, -460, m.y) + Smooth(520, 700, m.x) * Smooth(-330, -430, m.y);
                    // The mixes cover one another in this order, so rock and snow show over any
                    // climate colour and ice hides nearly everything beneath it. sahara is a sum
                    // that can pass 1, hence its clamp.
                    ground = Mix(ground, dry, 0.75f * south);
                    ground = Mix(ground, desert, Mathf::Clamp01(sahara));
                    ground = Mix(ground, tundra, north);
                    const float hgt = height.Sample(hx, hy);
                    ground = Mix(ground, rock, Smooth(0.25f, 0.75f, hgt) * 0.7f);
                    ground = Mix(ground, snow, Smooth(0.78f, 1.05f, hgt) * 0.85f);
                    const float frozen = icy.Sample(hx, hy);
                    const float drift = biome.Sample(hx, hy);
                    ground = Mix(ground, Mix(iceCol, iceShadow, 0.6f * Smooth(-0.3f, 0.6f, drift)), frozen);
                    const float inland = toSea.Sample(hx, hy);
                    ground *= 0.93f + 0.07f * Smooth(0, 40, inland);
                    ground = Mix(ground, beach, 0.3f * (1 - Smooth(0.5f, 3.f, inland)) * (1 - frozen));
                    // Level ground gets 0.72 + 0.3 = 1.02; the limits keep steep slopes from going
                    // black or washing out.
                    ground *= Mathf::Clamp(0.72f + 0.3f * shade.Sample(hx, hy), 0.55f, 1.2f);
                }
                // Only pixels with some land take river colour, so a line drawn past the mouth
                // does not show on open sea.
                if (cov > 0) ground = Mix(ground, river, rivers.v[i]);
                // sea is computed whenever cov is below 1 and ground whenever it is above 0, so
                // this mix never uses one still at its black start value.
                Vector3 c = cov <= 0 ? sea : cov >= 1 ? ground : Mix(sea, ground, cov);
                c = Mix(c, coastCol, coast.v[i] * 0.75f);
                for (const PinShadow& p : pinShadows) {
                    const float ex = (px - p.c.x) / p.rx, ey = (py - p.c.y) / p.ry;
                    const float e2 = ex * ex + ey * ey;
                    // Past e2 = 4 the darkening is below one ten-thousandth, too little to see, so
                    // the exponential is skipped there.
                    if (e2 < 4) c *= 1 - 0.42f * std::exp(-2.2f * e2);
                }
                // Darker toward the edges, the rule, and the rounded corners.
                const float ex = std::min(px, float(W) - px), ey = std::min(py, float(H) - py);
                c *= 0.8f + 0.2f * Smooth(0, 90 * s, std::min(ex, ey));
                const Vector2 q = glm::abs(Vector2(px, py) - ruleCentre) - (ruleHalfSize - Vector2(ruleRadius));
                // Signed distance to a rectangle with rounded corners: negative inside, zero on
                // the rule, positive outside. The first term measures past the corners and sides,
                // the second the depth inside.
                const float ruleD = glm::length(glm::max(q, Vector2(0))) + std::min(std::max(q.x, q.y), 0.f) - ruleRadius;
                c = Mix(c, ruleCol, 0.55f * Mathf::Clamp01(ruleHalf + 0.5f - std::fabs(ruleD)));
                // Both terms are zero away from the corners. With radius 14, the corner pixel has
                // 13.5 each way, about 19.1 - 14 = 5.1 outside, so alpha is 0; a pixel in the
                // middle of an edge gets 13.5 - 14 = -0.5 and stays opaque.
                const float qx = std::max(0.f, radius - ex), qy = std::max(0.f, radius - ey);
                const float outside = std::sqrt(qx * qx + qy * qy) - radius;
                uint8_t* out = &tex->rgba[i * 4];
                out[0] = uint8_t(Mathf::Clamp01(c.x) * 255 + 0.5f);
                out[1] = uint8_t(Mathf::Clamp01(c.y) * 255 + 0.5f);
                out[2] = uint8_t(Mathf::Clamp01(c.z) * 255 + 0.5f);
                out[3] = uint8_t(Mathf::Clamp01(0.5f - outside) * 255 + 0.5f);
            }
    });

    // Comes after the bands are joined, because it blends over colours that must already be in the
    // texture.
    PaintCompass(*tex, view.ToPixel(Vector2(-450, -130)), 46 * s);
    return tex;
}

void MapArt::Register(std::vector<Vector2> pins) {
    // The menu is rebuilt on every return from a trip: keep the picture painted before.
    static std::mutex mutex;
    static std::optional<std::vector<Vector2>> registered;
    std::lock_guard lock(mutex);
    // An empty optional equals no list, not even an empty one, so the first call always registers.
    // Later calls do so only when the pins differ or the registry no longer knows the sprite.
    if (registered == pins && PictureRegistry::Known(kSprite)) return;
    // Must copy before the move below empties pins. The function given to the registry keeps its
    // own list, so it does not depend on the caller's or on this static, and nothing is painted
    // until it is called.
    registered = pins;
    PictureRegistry::Register(kSprite, [pins = std::move(pins)]() -> std::shared_ptr<const Texture> { return Paint(pins); });
}

}  // namespace lakeside
