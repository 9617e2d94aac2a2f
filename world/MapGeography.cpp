#include "world/MapGeography.h"

#include <array>
#include <cmath>
#include <initializer_list>

#include "world/LocationMap.h"

namespace lakeside {

namespace {

using LonLat = std::initializer_list<Vector2>;

// ---- projections ---------------------------------------------------------------------------

// Lambert conformal conic on the unit sphere: x east, y north, origin at (lon0, lat0).
struct Conic {
    double n, F, rho0, lon0;
    Conic(double lon0Deg, double lat0Deg, double p1Deg, double p2Deg) : lon0(lon0Deg) {
        const double d = M_PI / 180, f1 = p1Deg * d, f2 = p2Deg * d;
        n = std::log(std::cos(f1) / std::cos(f2)) /
            std::log(std::tan(M_PI / 4 + f2 / 2) / std::tan(M_PI / 4 + f1 / 2));
        F = std::cos(f1) * std::pow(std::tan(M_PI / 4 + f1 / 2), n) / n;
        rho0 = Rho(lat0Deg);
    }
    double Rho(double latDeg) const { return F / std::pow(std::tan(M_PI / 4 + latDeg * M_PI / 360), n); }
    Vector2 operator()(double lon, double lat) const {
        const double r = Rho(lat), t = n * (lon - lon0) * M_PI / 180;
        return Vector2(float(r * std::sin(t)), float(rho0 - r * std::cos(t)));
    }
};

// Europe: the conic scaled and placed to fit the pins as a whole, then a smooth pull (a sum of
// broad bumps, solved so each country's anchor lands exactly on its pin).
struct EuropeSheet {
    Conic conic{10, 51, 40, 65};
    // A little flatter than true, so more of the north fits above the pins.
    float scaleX = 1719, scaleY = 1547, x0 = 87.2f, y0 = -41.7f;
    struct Anchor {
        int mapId;
        float lon, lat;
    };
    // Where in each country its pin stands: Poland, Germany, France, Norway, Sweden, Ireland,
    // Hungary, Spain, Russia (Canada is on the other sheet).
    static constexpr Anchor kAnchors[] = {{0, 19.1f, 52.6f}, {1, 10.2f, 52.2f}, {2, 1.1f, 47.6f},
                                          {3, 10.2f, 62.0f}, {5, 17.6f, 63.5f}, {6, -8.0f, 53.5f},
                                          {7, 19.3f, 47.2f}, {8, -5.0f, 40.8f}, {9, 36.5f, 55.5f}};
    static constexpr int kN = int(std::size(kAnchors));
    static constexpr float kSigma = 100;
    std::array<Vector2, kN> base{}, weight{};

    EuropeSheet() {
        std::array<Vector2, kN> need{};
        for (int i = 0; i < kN; ++i) {
            base[size_t(i)] = Plain(kAnchors[i].lon, kAnchors[i].lat);
            need[size_t(i)] = LocationMap::PointerPosition(kAnchors[i].mapId) - base[size_t(i)];
        }
        // Solve K w = need (Gaussian elimination with pivoting; K is small and well conditioned).
        double a[kN][kN + 2];
        for (int i = 0; i < kN; ++i) {
            for (int j = 0; j < kN; ++j) a[i][j] = Kernel(base[size_t(i)], base[size_t(j)]);
            a[i][kN] = need[size_t(i)].x;
            a[i][kN + 1] = need[size_t(i)].y;
        }
        for (int c = 0; c < kN; ++c) {
            int p = c;
            for (int r = c + 1; r < kN; ++r)
                if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
            for (int k = 0; k < kN + 2; ++k) std::swap(a[c][k], a[p][k]);
            for (int r = 0; r < kN; ++r) {
                if (r == c) continue;
                const double f = a[r][c] / a[c][c];
                for (int k = c; k < kN + 2; ++k) a[r][k] -= f * a[c][k];
            }
        }
        for (int i = 0; i < kN; ++i) weight[size_t(i)] = Vector2(float(a[i][kN] / a[i][i]), float(a[i][kN + 1] / a[i][i]));
    }
    static double Kernel(Vector2 p, Vector2 q) {
        const Vector2 d = p - q;
        return std::exp(-double(glm::dot(d, d)) / (2.0 * kSigma * kSigma));
    }
    Vector2 Plain(float lon, float lat) const {
        Vector2 v = conic(lon, lat);
        return Vector2(x0 + scaleX * v.x, y0 + scaleY * v.y);
    }
    Vector2 operator()(float lon, float lat) const {
        Vector2 p = Plain(lon, lat), pull(0);
        for (int i = 0; i < kN; ++i) pull += float(Kernel(p, base[size_t(i)])) * weight[size_t(i)];
        return p + pull;
    }
};

// North America: a smaller sheet left of the Atlantic, turned a little clockwise so the Gulf
// and the Caribbean drop below the map before South America reaches across to Africa, and
// placed so Canada's pin stands in Quebec.
struct AmericaSheet {
    Conic conic{-75, 52, 42, 66};
    float scale = 640, turn = 10 * Mathf::Deg2Rad;
    Vector2 anchor{0};
    AmericaSheet() { anchor = conic(-72.5, 52.0); }
    Vector2 operator()(float lon, float lat) const {
        const Vector2 v = conic(lon, lat) - anchor;
        const float c = std::cos(turn), s = std::sin(turn);
        return LocationMap::PointerPosition(4) + scale * Vector2(v.x * c + v.y * s, -v.x * s + v.y * c);
    }
};

const EuropeSheet& EuropeProjection() {
    static const EuropeSheet sheet;
    return sheet;
}
const AmericaSheet& AmericaProjection() {
    static const AmericaSheet sheet;
    return sheet;
}

// ---- outlines (degrees east, north) --------------------------------------------------------

// Eurasia and Africa as one outline: from Gibraltar east along the Mediterranean, round the
// Levant and North Africa, off the map to the south and east, back along the Arctic, down the
// Norwegian coast, through the Baltic and along the Atlantic to Gibraltar.
const LonLat kEurasia = {
    // Spain's Mediterranean coast
    {-5.35f, 36.15f}, {-4.4f, 36.72f}, {-3.0f, 36.75f}, {-2.0f, 36.75f}, {-1.65f, 37.3f}, {-0.95f, 37.58f}, {-0.7f, 37.65f},
    {-0.5f, 38.35f}, {0.2f, 38.75f}, {-0.3f, 39.45f}, {0.0f, 39.95f}, {0.85f, 40.7f}, {1.25f, 41.1f}, {2.2f, 41.4f},
    {3.2f, 41.9f}, {3.3f, 42.3f}, {3.05f, 42.75f}, {3.2f, 43.2f}, {3.7f, 43.4f},
    // France and Italy
    {4.6f, 43.4f}, {5.35f, 43.3f}, {5.95f, 43.1f}, {6.7f, 43.4f}, {7.3f, 43.7f}, {8.2f, 43.9f}, {8.9f, 44.4f},
    {9.85f, 44.05f}, {10.3f, 43.55f}, {10.5f, 42.95f}, {11.2f, 42.45f}, {11.8f, 42.1f}, {12.25f, 41.75f},
    {13.05f, 41.25f}, {13.55f, 41.2f}, {14.25f, 40.8f}, {14.75f, 40.6f}, {15.0f, 40.25f}, {15.6f, 40.0f},
    {15.8f, 39.6f}, {16.05f, 38.95f}, {15.9f, 38.5f}, {15.65f, 38.0f}, {16.05f, 37.92f}, {16.55f, 38.4f},
    {17.15f, 39.0f}, {17.05f, 39.45f}, {16.6f, 39.7f}, {16.8f, 40.3f}, {17.2f, 40.45f}, {18.0f, 40.05f},
    {18.35f, 39.8f}, {18.5f, 40.15f}, {17.95f, 40.65f}, {16.85f, 41.15f}, {16.0f, 41.45f}, {16.2f, 41.85f},
    {15.95f, 41.95f}, {15.0f, 42.0f}, {14.2f, 42.45f}, {13.5f, 43.6f}, {12.55f, 44.05f}, {12.3f, 44.9f},
    {12.3f, 45.4f}, {13.1f, 45.75f}, {13.75f, 45.65f}, {13.6f, 45.1f}, {13.9f, 44.8f}, {14.3f, 45.3f},
    // the Balkans and Greece
    {14.9f, 45.0f}, {15.2f, 44.1f}, {16.45f, 43.5f}, {17.5f, 43.0f}, {18.1f, 42.65f}, {18.7f, 42.4f},
    {19.1f, 42.1f}, {19.6f, 41.75f}, {19.45f, 41.3f}, {19.45f, 40.45f}, {19.95f, 39.9f}, {20.3f, 39.4f},
    {20.75f, 38.95f}, {21.1f, 38.35f}, {21.5f, 38.2f}, {21.15f, 37.85f}, {21.6f, 37.05f}, {21.9f, 36.8f},
    {22.5f, 36.4f}, {22.8f, 36.8f}, {23.2f, 36.45f}, {22.75f, 37.6f}, {23.2f, 37.95f}, {23.7f, 37.95f},
    {24.0f, 37.65f}, {24.05f, 38.2f}, {23.4f, 38.5f}, {22.95f, 39.0f}, {22.95f, 39.35f}, {22.55f, 40.0f},
    {22.95f, 40.6f}, {23.4f, 40.25f}, {23.75f, 40.1f}, {24.0f, 40.35f}, {24.4f, 40.9f}, {25.3f, 40.95f},
    {25.9f, 40.85f}, {26.2f, 40.6f}, {26.1f, 40.35f},
    // Turkey and the Levant
    {26.4f, 40.1f}, {26.15f, 39.5f}, {26.8f, 39.15f}, {26.3f, 38.3f}, {26.9f, 38.1f}, {27.25f, 37.85f},
    {27.4f, 37.0f}, {28.3f, 36.8f}, {29.1f, 36.6f}, {29.6f, 36.2f}, {30.5f, 36.4f}, {30.7f, 36.85f},
    {31.6f, 36.75f}, {32.0f, 36.5f}, {32.8f, 36.05f}, {33.7f, 36.2f}, {34.6f, 36.8f}, {35.6f, 36.6f},
    {36.2f, 36.6f}, {35.8f, 35.5f}, {35.95f, 34.9f}, {35.85f, 34.45f}, {35.5f, 33.9f}, {35.1f, 33.1f},
    {35.0f, 32.8f}, {34.75f, 32.05f}, {34.3f, 31.4f}, {33.8f, 31.1f}, {32.3f, 31.25f},
    // North Africa
    {31.8f, 31.5f}, {31.0f, 31.55f}, {30.4f, 31.45f}, {29.9f, 31.2f}, {28.9f, 30.85f}, {27.3f, 31.35f},
    {25.2f, 31.6f}, {23.95f, 32.1f}, {22.6f, 32.8f}, {21.5f, 32.9f}, {20.05f, 32.1f}, {19.7f, 30.9f},
    {19.0f, 30.3f}, {17.5f, 31.0f}, {15.6f, 31.5f}, {15.2f, 32.35f}, {14.2f, 32.7f}, {13.2f, 32.9f},
    {12.0f, 32.9f}, {11.0f, 33.5f}, {10.2f, 33.7f}, {10.1f, 34.3f}, {10.75f, 34.75f}, {11.1f, 35.2f},
    {10.5f, 36.1f}, {11.05f, 37.05f}, {10.2f, 36.8f}, {9.85f, 37.3f}, {8.6f, 36.95f}, {7.75f, 36.95f},
    {6.3f, 37.05f}, {5.1f, 36.7f}, {3.05f, 36.8f}, {1.5f, 36.55f}, {0.1f, 35.9f}, {-0.65f, 35.75f},
    {-1.85f, 35.1f}, {-2.95f, 35.25f}, {-3.9f, 35.25f}, {-5.2f, 35.55f}, {-5.35f, 35.85f}, {-5.95f, 35.8f},
    {-6.15f, 35.2f}, {-6.85f, 34.05f}, {-7.6f, 33.6f}, {-8.6f, 33.25f}, {-9.3f, 32.5f}, {-9.8f, 31.4f},
    // off the map: the Sahara, Arabia and Siberia
    {-10.0f, 20.0f}, {30.0f, 18.0f}, {60.0f, 20.0f}, {90.0f, 30.0f}, {90.0f, 73.0f},
    // the Russian Arctic and the White Sea
    {70.0f, 73.0f}, {68.5f, 71.0f}, {66.5f, 69.2f}, {62.0f, 69.8f}, {60.5f, 69.9f}, {58.0f, 68.9f},
    {55.0f, 68.6f}, {53.0f, 68.4f}, {49.0f, 67.7f}, {46.5f, 67.5f}, {44.5f, 68.3f}, {43.3f, 68.65f},
    {43.5f, 67.2f}, {44.2f, 65.9f}, {42.2f, 66.5f}, {40.5f, 64.55f}, {38.0f, 64.5f}, {36.5f, 64.3f},
    {34.8f, 64.5f}, {34.5f, 65.6f}, {33.2f, 66.6f}, {32.4f, 67.1f}, {34.5f, 66.6f}, {38.0f, 66.1f},
    {40.3f, 66.2f}, {41.0f, 67.0f}, {40.0f, 68.0f}, {38.0f, 68.8f}, {36.0f, 69.1f}, {33.0f, 69.4f},
    // Norway
    {31.0f, 69.8f}, {31.1f, 70.4f}, {28.5f, 70.9f}, {27.7f, 71.1f}, {25.8f, 71.15f}, {23.7f, 70.7f},
    {21.0f, 70.2f}, {18.9f, 69.9f}, {17.0f, 69.3f}, {16.0f, 68.5f}, {14.5f, 68.2f}, {13.0f, 68.0f},
    {14.4f, 67.3f}, {13.2f, 66.3f}, {12.2f, 65.5f}, {11.2f, 64.85f}, {10.3f, 64.3f}, {9.4f, 63.9f},
    {8.7f, 63.65f}, {7.7f, 63.1f}, {6.1f, 62.5f}, {5.1f, 62.2f}, {5.0f, 61.6f}, {4.9f, 61.0f}, {5.0f, 60.4f},
    {5.25f, 59.4f}, {5.6f, 58.95f}, {6.0f, 58.45f}, {7.05f, 57.98f}, {8.0f, 58.1f}, {9.1f, 58.65f},
    {10.0f, 59.05f}, {10.5f, 59.5f}, {10.7f, 59.9f}, {10.9f, 59.2f}, {11.15f, 58.95f},
    // Sweden and Finland
    {11.85f, 57.7f}, {12.85f, 56.65f}, {12.7f, 56.05f}, {12.95f, 55.6f}, {13.2f, 55.35f}, {14.35f, 55.55f},
    {14.6f, 56.05f}, {15.6f, 56.15f}, {16.35f, 56.65f}, {16.65f, 57.75f}, {16.8f, 58.5f}, {17.6f, 58.8f},
    {18.9f, 59.35f}, {18.45f, 60.3f}, {17.15f, 60.7f}, {17.3f, 61.6f}, {17.3f, 62.4f}, {18.7f, 63.3f},
    {20.3f, 63.8f}, {21.0f, 64.75f}, {22.15f, 65.6f}, {24.15f, 65.85f}, {25.4f, 65.0f}, {24.7f, 64.4f},
    {23.1f, 63.85f}, {21.6f, 63.1f}, {21.4f, 62.3f}, {21.6f, 61.5f}, {21.4f, 60.9f}, {22.2f, 60.4f},
    {22.95f, 59.85f}, {24.95f, 60.15f}, {26.9f, 60.45f}, {28.7f, 60.7f}, {30.2f, 59.95f}, {28.0f, 59.5f},
    // the Baltic states, Poland and Germany
    {24.75f, 59.45f}, {23.5f, 59.2f}, {23.5f, 58.6f}, {24.5f, 58.35f}, {24.2f, 57.2f}, {23.5f, 57.1f},
    {22.6f, 57.75f}, {21.55f, 57.4f}, {21.0f, 56.5f}, {21.1f, 55.7f}, {20.6f, 54.95f}, {19.9f, 54.95f},
    {19.6f, 54.45f}, {18.7f, 54.35f}, {18.6f, 54.7f}, {17.5f, 54.75f}, {15.6f, 54.2f}, {14.3f, 53.95f},
    {13.8f, 54.15f}, {13.4f, 54.55f}, {12.9f, 54.4f}, {12.1f, 54.2f}, {11.1f, 54.0f}, {10.9f, 54.4f},
    {10.2f, 54.4f}, {9.9f, 54.8f},
    // Denmark (Jutland)
    {9.9f, 55.2f}, {9.7f, 55.6f}, {10.2f, 56.1f}, {10.9f, 56.4f}, {10.3f, 56.9f}, {10.55f, 57.45f},
    {10.6f, 57.75f}, {9.95f, 57.6f}, {8.6f, 57.1f}, {8.2f, 56.7f}, {8.1f, 56.0f}, {8.4f, 55.5f}, {8.6f, 54.9f},
    {8.9f, 54.5f}, {8.7f, 54.0f},
    // the North Sea coast, the Channel and the Bay of Biscay
    {8.1f, 53.6f}, {7.2f, 53.3f}, {6.8f, 53.45f}, {5.5f, 53.4f}, {4.75f, 52.95f}, {4.3f, 52.1f}, {4.1f, 51.9f},
    {3.6f, 51.4f}, {2.9f, 51.2f}, {2.4f, 51.05f}, {1.6f, 50.7f}, {1.55f, 50.3f}, {1.1f, 49.9f}, {0.1f, 49.5f},
    {-0.3f, 49.3f}, {-1.25f, 49.65f}, {-1.95f, 49.7f}, {-1.6f, 49.2f}, {-1.5f, 48.65f}, {-2.0f, 48.65f},
    {-3.0f, 48.8f}, {-4.0f, 48.7f}, {-4.75f, 48.45f}, {-4.4f, 48.2f}, {-4.7f, 48.0f}, {-4.1f, 47.8f},
    {-3.1f, 47.5f}, {-2.2f, 47.25f}, {-2.1f, 46.8f}, {-1.2f, 46.2f}, {-1.1f, 45.6f}, {-1.2f, 44.6f},
    {-1.45f, 43.6f}, {-1.8f, 43.38f}, {-2.9f, 43.42f}, {-3.8f, 43.48f}, {-5.7f, 43.58f}, {-7.0f, 43.56f},
    {-7.9f, 43.78f}, {-8.4f, 43.4f}, {-9.25f, 43.1f}, {-9.3f, 42.9f}, {-8.9f, 42.2f}, {-8.75f, 41.3f},
    {-8.7f, 41.1f}, {-8.8f, 40.6f}, {-9.4f, 39.4f}, {-9.5f, 38.75f}, {-9.0f, 38.45f}, {-8.85f, 38.0f},
    {-8.8f, 37.4f}, {-9.0f, 37.0f}, {-7.9f, 37.0f}, {-7.4f, 37.2f}, {-6.9f, 37.15f}, {-6.3f, 36.5f},
    {-6.0f, 36.1f},
};

const LonLat kBlackSea = {
    {29.1f, 41.2f},  {28.2f, 41.6f},  {27.5f, 42.4f},  {27.9f, 43.2f},  {28.65f, 44.15f}, {29.7f, 45.1f},
    {30.3f, 45.9f},  {30.75f, 46.45f}, {31.9f, 46.6f}, {33.6f, 46.1f},  {32.5f, 45.4f},  {33.5f, 44.6f},
    {34.2f, 44.45f}, {35.4f, 45.0f},  {36.5f, 45.35f}, {35.3f, 45.5f},  {35.4f, 46.4f},  {36.8f, 46.75f},
    {37.5f, 47.05f}, {38.9f, 47.2f},  {38.3f, 46.7f},  {38.2f, 46.05f}, {37.4f, 45.3f},  {37.3f, 44.9f},
    {37.8f, 44.65f}, {39.7f, 43.6f},  {41.0f, 42.95f}, {41.7f, 41.6f},  {40.5f, 41.0f},  {39.7f, 41.0f},
    {37.8f, 41.1f},  {36.3f, 41.3f},  {35.15f, 42.0f}, {34.0f, 41.95f}, {32.6f, 41.8f},  {31.8f, 41.45f},
    {30.6f, 41.15f},
};

const LonLat kCaspian = {
    {47.6f, 45.6f}, {48.0f, 46.1f}, {49.5f, 46.6f}, {51.9f, 47.1f}, {53.1f, 46.7f}, {53.2f, 45.4f},
    {51.3f, 44.6f}, {51.2f, 43.6f}, {52.7f, 42.5f}, {53.0f, 41.0f}, {53.0f, 40.0f}, {53.9f, 38.9f},
    {53.9f, 37.3f}, {51.5f, 36.8f}, {50.1f, 37.4f}, {49.0f, 37.6f}, {48.9f, 38.4f}, {49.3f, 39.3f},
    {50.3f, 40.4f}, {49.5f, 40.9f}, {48.3f, 42.05f}, {47.5f, 43.0f}, {47.3f, 44.0f}, {46.7f, 44.6f},
};

const LonLat kLadoga = {{30.0f, 60.0f}, {31.2f, 60.2f}, {32.7f, 60.6f}, {32.8f, 61.2f}, {31.6f, 61.7f}, {30.6f, 61.4f}, {29.9f, 60.9f}};
const LonLat kOnega = {{34.8f, 61.0f}, {36.0f, 61.3f}, {36.4f, 62.3f}, {35.4f, 62.9f}, {34.4f, 62.4f}, {35.0f, 61.8f}};
const LonLat kVanern = {{12.4f, 58.4f}, {13.3f, 58.6f}, {14.0f, 58.9f}, {13.6f, 59.3f}, {12.6f, 59.2f}, {12.2f, 58.8f}};
const LonLat kVattern = {{14.2f, 57.85f}, {14.6f, 58.1f}, {14.9f, 58.55f}, {14.6f, 58.7f}, {14.3f, 58.3f}};

const LonLat kGreatBritain = {
    {1.4f, 51.15f},   {1.45f, 51.38f},  {0.95f, 51.55f},  {1.3f, 51.95f},   {1.75f, 52.5f},   {1.6f, 52.85f},
    {1.3f, 52.95f},   {0.4f, 52.95f},   {0.05f, 52.85f},  {0.35f, 53.15f},  {0.1f, 53.6f},    {-0.1f, 54.1f},
    {-0.6f, 54.5f},   {-1.15f, 54.65f}, {-1.4f, 55.0f},   {-1.65f, 55.55f}, {-2.0f, 55.8f},   {-2.5f, 56.0f},
    {-3.2f, 56.0f},   {-2.6f, 56.28f},  {-2.9f, 56.45f},  {-2.45f, 56.7f},  {-2.05f, 57.15f}, {-1.8f, 57.5f},
    {-2.0f, 57.7f},   {-3.3f, 57.7f},   {-4.2f, 57.5f},   {-3.8f, 57.85f},  {-3.9f, 58.1f},   {-3.1f, 58.45f},
    {-3.0f, 58.65f},  {-3.4f, 58.67f},  {-4.4f, 58.55f},  {-5.0f, 58.62f},  {-5.2f, 57.9f},   {-5.75f, 57.55f},
    {-5.8f, 57.0f},   {-6.2f, 56.7f},   {-5.5f, 56.4f},   {-5.7f, 55.8f},   {-5.75f, 55.3f},  {-4.95f, 55.7f},
    {-4.65f, 55.45f}, {-4.9f, 55.0f},   {-5.1f, 54.65f},  {-4.4f, 54.85f},  {-3.6f, 54.85f},  {-3.6f, 54.5f},
    {-3.2f, 54.1f},   {-2.9f, 54.05f},  {-3.05f, 53.45f}, {-3.3f, 53.35f},  {-4.1f, 53.3f},   {-4.55f, 53.35f},
    {-4.4f, 53.1f},   {-4.75f, 52.8f},  {-4.1f, 52.45f},  {-4.3f, 52.1f},   {-5.3f, 51.85f},  {-5.05f, 51.65f},
    {-4.3f, 51.65f},  {-3.95f, 51.6f},  {-3.15f, 51.45f}, {-2.65f, 51.6f},  {-2.95f, 51.35f}, {-3.5f, 51.2f},
    {-4.2f, 51.2f},   {-4.5f, 51.0f},   {-5.0f, 50.6f},   {-5.7f, 50.05f},  {-5.2f, 49.96f},  {-4.15f, 50.35f},
    {-3.65f, 50.22f}, {-3.4f, 50.6f},   {-2.45f, 50.55f}, {-1.3f, 50.75f},  {-0.15f, 50.8f},  {0.25f, 50.73f},
    {0.97f, 50.91f},
};

const LonLat kIreland = {
    {-7.35f, 55.38f}, {-6.15f, 55.22f}, {-5.7f, 54.7f},   {-5.45f, 54.35f}, {-6.3f, 54.0f},   {-6.1f, 53.35f},
    {-6.0f, 52.95f},  {-6.35f, 52.17f}, {-7.0f, 52.15f},  {-8.3f, 51.8f},   {-9.8f, 51.45f},  {-10.0f, 51.8f},
    {-10.45f, 52.1f}, {-9.7f, 52.5f},   {-9.95f, 52.55f}, {-9.3f, 53.15f},  {-10.2f, 53.4f},  {-10.2f, 53.95f},
    {-9.8f, 54.3f},   {-8.6f, 54.3f},   {-8.8f, 54.7f},   {-8.3f, 55.15f},
};

const LonLat kIceland = {
    {-22.7f, 63.85f}, {-21.5f, 63.85f}, {-18.5f, 63.4f}, {-16.0f, 63.9f}, {-14.6f, 64.3f}, {-13.5f, 65.1f},
    {-14.5f, 66.4f},  {-16.5f, 66.55f}, {-18.5f, 66.1f}, {-20.5f, 66.1f}, {-22.4f, 66.45f}, {-24.5f, 65.5f},
    {-22.0f, 65.0f},  {-24.0f, 64.85f}, {-22.0f, 64.5f},
};

const LonLat kCorsica = {{9.45f, 43.0f}, {9.55f, 42.1f}, {9.25f, 41.38f}, {8.6f, 41.7f}, {8.55f, 42.35f}, {8.75f, 42.65f}, {9.3f, 42.7f}};
const LonLat kSardinia = {{9.2f, 41.25f}, {9.65f, 40.8f}, {9.75f, 39.9f}, {9.6f, 39.15f}, {8.9f, 38.9f}, {8.4f, 39.0f},
                          {8.5f, 39.8f},  {8.2f, 40.6f},  {8.4f, 40.95f}, {8.8f, 40.95f}};
const LonLat kSicily = {{15.65f, 38.25f}, {15.1f, 37.5f}, {15.1f, 36.7f}, {14.3f, 37.0f}, {13.0f, 37.5f}, {12.45f, 37.8f},
                        {12.65f, 38.1f},  {13.35f, 38.2f}, {14.3f, 38.0f}};
const LonLat kMallorca = {{2.35f, 39.6f}, {3.0f, 39.95f}, {3.45f, 39.7f}, {3.1f, 39.3f}, {2.7f, 39.45f}};
const LonLat kCrete = {{23.5f, 35.6f}, {24.3f, 35.45f}, {25.3f, 35.4f}, {26.3f, 35.25f}, {26.0f, 35.0f}, {24.7f, 34.95f}, {23.6f, 35.2f}};
const LonLat kCyprus = {{32.3f, 35.05f}, {33.1f, 35.35f}, {34.6f, 35.7f}, {33.9f, 35.05f}, {33.0f, 34.6f}, {32.4f, 34.75f}};
const LonLat kZealand = {{12.55f, 56.05f}, {12.6f, 55.65f}, {12.45f, 55.3f}, {12.0f, 54.95f}, {11.2f, 55.2f}, {11.1f, 55.7f}, {11.6f, 55.95f}};
const LonLat kFunen = {{10.0f, 55.55f}, {10.7f, 55.5f}, {10.75f, 55.1f}, {10.2f, 55.05f}, {9.75f, 55.3f}};
const LonLat kLolland = {{11.0f, 54.85f}, {11.9f, 54.6f}, {12.1f, 54.9f}, {11.4f, 54.95f}};
const LonLat kGotland = {{18.1f, 56.9f}, {18.75f, 57.4f}, {19.0f, 57.9f}, {18.5f, 57.8f}, {18.1f, 57.4f}};
const LonLat kOland = {{16.4f, 56.2f}, {16.95f, 56.9f}, {17.05f, 57.35f}, {16.8f, 57.2f}, {16.45f, 56.6f}};
const LonLat kSaaremaa = {{21.8f, 58.3f}, {22.6f, 58.6f}, {23.3f, 58.5f}, {22.4f, 57.95f}, {22.0f, 58.0f}};
const LonLat kEuboea = {{22.8f, 38.95f}, {23.4f, 38.75f}, {24.6f, 38.1f}, {24.2f, 38.2f}, {23.5f, 38.5f}};
const LonLat kRhodes = {{27.7f, 36.1f}, {28.2f, 36.45f}, {28.25f, 36.1f}, {27.8f, 35.9f}};
const LonLat kLofoten = {{12.9f, 67.65f}, {14.0f, 68.2f}, {15.5f, 68.6f}, {16.2f, 68.9f}, {15.0f, 68.45f}, {13.6f, 68.05f}};
const LonLat kNovayaZemlya = {{52.0f, 71.0f}, {55.0f, 70.6f}, {58.0f, 72.5f}, {60.0f, 74.5f}, {62.0f, 76.0f}, {68.0f, 77.0f},
                              {58.0f, 76.0f}, {54.0f, 73.5f}};

// North America from Florida up the east coast, round the Gulf of St Lawrence, Labrador and
// Hudson Bay, along the Arctic, down the Pacific and back through Mexico and the Gulf.
const LonLat kNorthAmerica = {
    {-81.0f, 25.15f}, {-80.15f, 25.8f}, {-80.6f, 28.45f}, {-81.4f, 30.4f}, {-81.0f, 32.0f}, {-79.9f, 32.75f},
    {-77.95f, 33.85f}, {-76.5f, 34.7f}, {-75.5f, 35.25f}, {-75.95f, 36.9f}, {-76.3f, 37.5f}, {-76.0f, 38.2f},
    {-75.1f, 38.3f}, {-74.95f, 38.95f}, {-74.0f, 40.5f}, {-72.6f, 40.95f}, {-71.85f, 41.3f}, {-70.6f, 41.5f},
    {-70.0f, 41.8f}, {-70.6f, 42.0f}, {-70.95f, 42.35f}, {-70.6f, 42.7f}, {-70.2f, 43.65f}, {-69.0f, 44.1f},
    {-68.2f, 44.4f}, {-67.0f, 44.8f}, {-66.05f, 45.25f}, {-64.8f, 45.6f}, {-64.4f, 45.3f}, {-65.5f, 44.9f},
    {-66.1f, 44.3f}, {-66.1f, 43.85f}, {-65.3f, 43.5f}, {-63.55f, 44.6f}, {-61.0f, 45.35f}, {-60.0f, 45.95f},
    {-60.4f, 47.05f}, {-61.5f, 46.4f}, {-62.5f, 45.75f}, {-63.8f, 46.0f}, {-64.8f, 46.3f}, {-65.0f, 47.0f},
    {-64.6f, 47.8f}, {-64.2f, 48.85f}, {-65.5f, 49.2f}, {-67.5f, 49.05f}, {-69.0f, 48.3f}, {-70.5f, 47.1f},
    {-69.7f, 48.15f}, {-68.15f, 49.2f}, {-66.4f, 50.2f}, {-63.5f, 50.25f}, {-61.0f, 50.2f}, {-59.0f, 50.6f},
    {-57.1f, 51.45f}, {-55.9f, 52.2f}, {-56.0f, 53.0f}, {-57.0f, 53.7f}, {-59.0f, 54.6f}, {-60.5f, 55.4f},
    {-61.7f, 56.5f}, {-62.5f, 58.2f}, {-63.7f, 59.4f}, {-64.4f, 60.4f}, {-65.3f, 59.7f}, {-66.5f, 58.8f},
    {-68.0f, 58.5f}, {-69.4f, 59.3f}, {-69.8f, 60.8f}, {-71.5f, 61.2f}, {-73.5f, 62.3f}, {-75.5f, 62.3f},
    {-77.9f, 62.4f}, {-77.6f, 61.0f}, {-78.0f, 59.8f}, {-77.3f, 59.0f}, {-78.1f, 58.45f}, {-76.8f, 56.6f},
    {-77.75f, 55.3f}, {-79.0f, 54.5f}, {-78.9f, 53.0f}, {-79.0f, 52.0f}, {-80.0f, 51.3f}, {-80.6f, 51.6f},
    {-81.8f, 52.7f}, {-82.3f, 54.0f}, {-82.3f, 55.1f}, {-84.5f, 55.3f}, {-86.5f, 55.8f}, {-88.5f, 56.6f},
    {-90.5f, 57.2f}, {-92.5f, 57.1f}, {-93.5f, 58.0f}, {-94.2f, 58.75f}, {-94.7f, 59.8f}, {-94.1f, 61.1f},
    {-93.0f, 61.9f}, {-92.1f, 62.8f}, {-90.7f, 63.3f}, {-88.5f, 64.0f}, {-87.0f, 64.8f}, {-86.3f, 66.5f},
    {-84.5f, 67.3f}, {-82.5f, 68.4f}, {-81.5f, 69.2f}, {-83.5f, 69.8f}, {-86.0f, 69.0f}, {-88.0f, 68.3f},
    {-90.0f, 68.6f}, {-91.5f, 69.6f}, {-92.5f, 71.0f}, {-94.5f, 71.9f}, {-96.0f, 71.0f}, {-95.5f, 69.5f},
    {-96.5f, 68.3f}, {-98.5f, 67.8f}, {-102.0f, 67.8f}, {-105.5f, 68.3f}, {-108.5f, 68.6f}, {-112.0f, 67.7f},
    {-115.0f, 67.8f}, {-117.5f, 68.7f}, {-121.0f, 69.5f}, {-125.0f, 69.6f}, {-129.0f, 69.9f}, {-133.0f, 69.4f},
    {-136.0f, 68.9f}, {-141.0f, 69.65f}, {-145.0f, 70.1f}, {-150.0f, 70.5f}, {-156.5f, 71.3f}, {-162.0f, 70.0f},
    {-166.0f, 68.8f}, {-163.0f, 67.0f}, {-166.0f, 65.5f}, {-161.0f, 64.5f}, {-165.0f, 62.5f}, {-164.0f, 60.5f},
    {-158.0f, 58.6f}, {-162.0f, 55.5f}, {-154.0f, 57.5f}, {-152.0f, 60.0f}, {-150.0f, 61.0f}, {-148.0f, 60.5f},
    {-144.0f, 60.0f}, {-140.0f, 59.75f}, {-137.5f, 58.9f}, {-135.5f, 57.5f}, {-133.0f, 55.5f}, {-130.5f, 54.5f},
    {-128.5f, 52.5f}, {-127.5f, 50.9f}, {-125.5f, 50.2f}, {-124.5f, 49.2f}, {-123.0f, 49.0f}, {-122.8f, 48.3f},
    {-124.6f, 48.3f}, {-124.0f, 46.2f}, {-124.0f, 44.0f}, {-124.4f, 42.5f}, {-124.2f, 40.4f}, {-123.7f, 39.0f},
    {-122.5f, 37.8f}, {-121.9f, 36.6f}, {-120.6f, 34.6f}, {-118.4f, 33.9f}, {-117.1f, 32.6f}, {-115.8f, 30.4f},
    {-114.0f, 28.2f}, {-112.2f, 25.9f}, {-110.0f, 23.0f}, {-109.5f, 23.3f}, {-112.2f, 28.8f}, {-114.7f, 31.7f},
    {-112.8f, 31.4f}, {-111.0f, 29.0f}, {-109.3f, 26.5f}, {-106.0f, 23.1f}, {-105.3f, 20.5f}, {-103.5f, 18.3f},
    {-100.0f, 16.9f}, {-96.5f, 15.7f}, {-94.5f, 16.2f}, {-92.2f, 14.6f}, {-90.0f, 13.8f}, {-88.0f, 13.2f},
    {-86.0f, 11.8f}, {-85.7f, 10.0f}, {-84.5f, 9.6f}, {-83.0f, 8.2f}, {-81.0f, 7.6f}, {-79.7f, 8.2f},
    {-79.0f, 8.9f}, {-78.0f, 8.3f}, {-77.4f, 7.2f},
    // South America, running off the bottom of the map
    {-77.5f, 4.0f}, {-80.0f, 0.0f}, {-80.0f, -12.0f}, {-45.0f, -12.0f}, {-50.0f, 0.5f}, {-51.0f, 3.5f},
    {-52.3f, 4.9f}, {-55.0f, 5.9f}, {-58.0f, 6.8f}, {-59.8f, 8.3f}, {-61.0f, 8.5f}, {-62.0f, 10.7f},
    {-64.0f, 10.6f}, {-67.0f, 10.6f}, {-68.2f, 10.5f}, {-70.0f, 11.6f}, {-70.2f, 12.2f}, {-71.5f, 11.0f},
    {-71.9f, 12.4f}, {-73.0f, 11.3f}, {-74.8f, 11.0f}, {-75.5f, 10.4f}, {-76.0f, 9.4f}, {-76.9f, 8.6f},
    // Central America, Mexico and the Gulf coast
    {-77.9f, 9.4f}, {-79.5f, 9.6f}, {-81.0f, 8.9f}, {-82.5f, 9.6f}, {-83.6f, 10.9f}, {-83.7f, 12.5f},
    {-83.3f, 14.9f}, {-84.5f, 15.9f}, {-86.0f, 15.9f}, {-88.2f, 15.8f}, {-88.3f, 17.5f}, {-87.5f, 19.0f},
    {-86.8f, 21.4f}, {-88.0f, 21.5f}, {-90.3f, 21.1f}, {-90.5f, 19.8f}, {-91.5f, 18.6f}, {-94.0f, 18.2f},
    {-96.1f, 19.2f}, {-97.2f, 20.6f}, {-97.8f, 22.2f}, {-97.7f, 24.2f}, {-97.2f, 25.95f}, {-97.3f, 27.8f},
    {-96.5f, 28.4f}, {-94.8f, 29.3f}, {-93.5f, 29.75f}, {-91.5f, 29.5f}, {-90.0f, 29.1f}, {-89.2f, 29.1f},
    {-89.6f, 30.2f}, {-88.0f, 30.6f}, {-86.5f, 30.4f}, {-85.6f, 30.1f}, {-84.3f, 30.0f}, {-83.2f, 29.0f},
    {-82.7f, 27.8f}, {-82.2f, 26.7f}, {-81.8f, 26.1f}, {-81.2f, 25.3f},
};

const LonLat kSuperior = {{-92.1f, 46.75f}, {-90.5f, 46.6f}, {-88.0f, 47.0f}, {-86.5f, 46.5f}, {-84.6f, 46.5f},
                          {-84.8f, 47.5f},  {-86.0f, 48.7f}, {-88.3f, 48.8f}, {-89.6f, 48.0f}};
const LonLat kMichigan = {{-87.8f, 42.0f}, {-86.7f, 42.0f}, {-86.2f, 43.5f}, {-86.1f, 44.8f}, {-85.0f, 45.7f},
                          {-86.7f, 45.9f}, {-88.0f, 45.2f}, {-87.8f, 43.8f}};
const LonLat kHuron = {{-84.7f, 45.8f}, {-83.5f, 45.3f}, {-83.3f, 44.2f}, {-82.5f, 43.1f}, {-81.7f, 43.4f},
                       {-81.3f, 44.7f}, {-80.0f, 44.5f}, {-80.8f, 45.7f}, {-82.5f, 46.1f}};
const LonLat kErie = {{-83.4f, 41.7f}, {-81.5f, 41.5f}, {-79.0f, 42.5f}, {-79.1f, 42.9f}, {-81.0f, 42.6f}, {-82.7f, 42.0f}};
const LonLat kOntario = {{-79.8f, 43.3f}, {-78.0f, 43.3f}, {-76.3f, 43.5f}, {-76.5f, 44.2f}, {-78.5f, 44.0f}, {-79.4f, 43.7f}};

const LonLat kNewfoundland = {{-52.7f, 47.6f}, {-53.1f, 46.65f}, {-54.0f, 47.3f}, {-55.5f, 46.9f}, {-56.0f, 47.6f},
                              {-59.15f, 47.6f}, {-58.6f, 48.5f}, {-58.0f, 49.1f}, {-57.4f, 50.5f}, {-55.5f, 51.6f},
                              {-56.0f, 50.0f}, {-55.5f, 49.6f}, {-54.8f, 49.6f}, {-53.1f, 48.7f}, {-53.6f, 48.0f}};
const LonLat kPei = {{-64.0f, 46.9f}, {-62.0f, 46.45f}, {-62.5f, 46.0f}, {-64.0f, 46.3f}};
const LonLat kAnticosti = {{-64.5f, 49.85f}, {-62.5f, 49.6f}, {-61.7f, 49.1f}, {-63.5f, 49.3f}};
const LonLat kBaffin = {{-64.7f, 61.6f}, {-66.0f, 62.7f}, {-63.5f, 64.6f}, {-61.8f, 66.6f}, {-64.0f, 67.5f},
                        {-67.5f, 69.4f}, {-68.5f, 70.5f}, {-72.0f, 71.5f}, {-77.5f, 72.7f}, {-81.0f, 73.7f},
                        {-85.0f, 73.0f}, {-89.0f, 71.5f}, {-86.0f, 70.0f}, {-81.5f, 69.5f}, {-78.5f, 68.3f},
                        {-75.0f, 68.0f}, {-73.0f, 66.5f}, {-73.5f, 64.8f}, {-77.0f, 65.2f}, {-77.5f, 64.3f},
                        {-76.0f, 64.0f}, {-72.0f, 62.6f}, {-68.0f, 62.4f}};
const LonLat kSouthampton = {{-86.0f, 63.7f}, {-83.0f, 64.0f}, {-81.0f, 63.8f}, {-84.0f, 65.5f}, {-86.5f, 65.4f}, {-87.0f, 64.5f}};
const LonLat kVictoria = {{-118.5f, 69.2f}, {-112.0f, 68.6f}, {-105.0f, 68.9f}, {-101.5f, 69.5f}, {-102.5f, 71.5f},
                          {-107.0f, 73.3f}, {-114.0f, 73.4f}, {-118.5f, 71.5f}, {-117.5f, 70.5f}};
const LonLat kBanks = {{-125.0f, 71.9f}, {-121.0f, 71.3f}, {-117.5f, 72.5f}, {-119.5f, 74.3f}, {-124.0f, 74.3f}, {-125.5f, 73.0f}};
const LonLat kNorthArctic = {{-120.0f, 75.5f}, {-95.0f, 74.5f}, {-80.0f, 74.5f}, {-75.0f, 78.0f}, {-65.0f, 82.0f},
                             {-100.0f, 83.0f}, {-122.0f, 78.0f}};
const LonLat kGreenland = {{-43.5f, 59.8f}, {-46.0f, 60.6f}, {-48.5f, 61.5f}, {-50.0f, 62.9f}, {-51.7f, 64.2f},
                           {-53.0f, 65.9f}, {-53.5f, 67.5f}, {-51.5f, 68.8f}, {-54.5f, 69.9f}, {-54.0f, 71.2f},
                           {-56.0f, 72.8f}, {-58.5f, 75.2f}, {-63.5f, 76.3f}, {-69.0f, 77.5f}, {-72.0f, 78.5f},
                           {-65.0f, 81.0f}, {-40.0f, 83.5f}, {-20.0f, 82.0f}, {-12.0f, 81.0f}, {-18.0f, 77.0f},
                           {-19.5f, 74.0f}, {-22.0f, 70.5f}, {-26.0f, 68.6f}, {-32.0f, 68.0f}, {-37.6f, 65.6f},
                           {-40.3f, 64.5f}, {-41.5f, 63.0f}, {-42.5f, 61.3f}};
const LonLat kCuba = {{-84.9f, 21.9f}, {-83.0f, 22.9f}, {-82.4f, 23.15f}, {-80.5f, 23.1f}, {-78.0f, 22.3f}, {-75.6f, 21.0f},
                      {-74.15f, 20.2f}, {-75.5f, 19.9f}, {-77.7f, 19.85f}, {-78.5f, 21.4f}, {-81.5f, 22.1f}, {-83.0f, 22.0f}};
const LonLat kHispaniola = {{-74.4f, 18.45f}, {-73.0f, 19.8f}, {-72.0f, 19.9f}, {-70.0f, 19.7f}, {-68.4f, 18.6f},
                            {-70.0f, 18.2f}, {-71.5f, 17.6f}, {-72.8f, 18.1f}};
const LonLat kJamaica = {{-78.35f, 18.3f}, {-77.0f, 18.5f}, {-76.2f, 18.0f}, {-77.2f, 17.8f}};
const LonLat kPuertoRico = {{-67.2f, 18.5f}, {-65.6f, 18.4f}, {-65.7f, 18.0f}, {-67.2f, 18.0f}};
const LonLat kVancouverIsland = {{-128.4f, 50.8f}, {-126.0f, 50.4f}, {-123.4f, 48.4f}, {-124.5f, 48.6f}, {-127.0f, 49.8f}};
const LonLat kHaidaGwaii = {{-133.0f, 54.0f}, {-131.7f, 53.5f}, {-131.0f, 52.2f}, {-132.5f, 53.0f}};

const LonLat kBalaton = {{17.25f, 46.72f}, {17.7f, 46.8f}, {18.2f, 47.03f}, {18.1f, 47.1f}, {17.6f, 46.95f}, {17.2f, 46.8f}};
const LonLat kSaimaa = {{27.3f, 61.0f}, {28.4f, 61.1f}, {29.4f, 61.8f}, {28.8f, 62.2f}, {28.0f, 61.6f}};
const LonLat kWinnipeg = {{-97.0f, 50.4f}, {-96.3f, 50.8f}, {-96.6f, 52.0f}, {-97.8f, 53.8f}, {-98.6f, 53.6f}, {-97.6f, 52.2f}, {-97.3f, 51.0f}};
const LonLat kMistassini = {{-74.2f, 50.6f}, {-73.1f, 51.0f}, {-72.9f, 51.3f}, {-73.9f, 51.0f}};

// Rivers from source to mouth.
struct RiverData {
    bool america;
    LonLat points;
};
const RiverData kRivers[] = {
    {false, {{9.4f, 47.6f}, {7.6f, 47.56f}, {7.8f, 48.6f}, {8.45f, 49.5f}, {8.27f, 50.0f}, {7.6f, 50.35f}, {6.95f, 50.94f},
             {6.75f, 51.43f}, {5.9f, 51.95f}, {4.3f, 51.95f}}},  // Rhine
    {false, {{8.5f, 47.95f}, {10.0f, 48.4f}, {12.1f, 49.0f}, {13.45f, 48.57f}, {14.3f, 48.3f}, {16.4f, 48.2f}, {17.1f, 48.15f},
             {18.75f, 47.8f}, {19.05f, 47.5f}, {18.9f, 46.0f}, {19.85f, 45.25f}, {20.5f, 44.8f}, {22.5f, 44.6f}, {24.0f, 43.7f},
             {25.95f, 43.85f}, {27.9f, 44.1f}, {27.95f, 45.27f}, {29.0f, 45.3f}, {29.65f, 45.2f}}},  // Danube
    {false, {{24.0f, 48.0f}, {22.0f, 48.3f}, {20.2f, 47.2f}, {20.15f, 46.25f}, {20.3f, 45.2f}}},          // Tisza
    {false, {{15.5f, 50.6f}, {14.4f, 50.4f}, {13.7f, 51.05f}, {11.65f, 52.1f}, {11.5f, 53.0f}, {10.0f, 53.55f}, {8.7f, 53.85f}}},  // Elbe
    {false, {{18.9f, 49.6f}, {19.95f, 50.05f}, {21.75f, 50.7f}, {21.0f, 52.25f}, {18.6f, 53.0f}, {18.9f, 54.3f}}},  // Vistula
    {false, {{17.6f, 49.7f}, {17.0f, 51.1f}, {15.5f, 52.0f}, {14.55f, 52.35f}, {14.55f, 53.4f}, {14.4f, 53.8f}}},  // Oder
    {false, {{4.0f, 44.8f}, {3.5f, 46.3f}, {2.9f, 47.3f}, {1.9f, 47.9f}, {0.7f, 47.4f}, {-1.55f, 47.2f}, {-2.15f, 47.27f}}},  // Loire
    {false, {{4.7f, 47.5f}, {4.08f, 48.3f}, {2.35f, 48.85f}, {1.1f, 49.45f}, {0.2f, 49.45f}}},                      // Seine
    {false, {{6.15f, 46.2f}, {4.83f, 45.75f}, {4.8f, 43.95f}, {4.6f, 43.42f}}},                                     // Rhone
    {false, {{7.1f, 44.7f}, {7.7f, 45.05f}, {9.7f, 45.05f}, {11.5f, 45.0f}, {12.35f, 44.95f}}},                     // Po
    {false, {{-1.8f, 40.4f}, {-4.0f, 39.85f}, {-6.5f, 39.7f}, {-8.4f, 39.45f}, {-9.1f, 38.75f}}},                    // Tagus
    {false, {{-4.0f, 43.0f}, {-2.45f, 42.47f}, {-0.9f, 41.65f}, {0.8f, 40.72f}}},                                    // Ebro
    {false, {{-2.8f, 38.1f}, {-4.8f, 37.9f}, {-6.0f, 37.4f}, {-6.3f, 36.85f}}},                                      // Guadalquivir
    {false, {{-2.0f, 51.7f}, {-1.25f, 51.75f}, {-0.1f, 51.5f}, {1.0f, 51.5f}}},                                      // Thames
    {false, {{-8.0f, 54.2f}, {-8.0f, 53.5f}, {-8.6f, 52.67f}, {-9.5f, 52.58f}}},                                     // Shannon
    {false, {{11.3f, 62.6f}, {11.6f, 61.0f}, {11.0f, 60.0f}, {10.95f, 59.25f}}},                                     // Glomma
    {false, {{13.0f, 61.9f}, {15.4f, 60.6f}, {17.2f, 60.65f}}},                                                       // Dalalven
    {false, {{32.0f, 56.0f}, {27.5f, 55.8f}, {25.5f, 56.4f}, {24.1f, 57.0f}}},                                       // Daugava
    {false, {{33.0f, 55.5f}, {32.05f, 54.8f}, {30.5f, 53.5f}, {30.5f, 50.45f}, {32.5f, 49.2f}, {35.1f, 47.85f}, {33.3f, 46.8f},
             {32.6f, 46.6f}, {31.95f, 46.6f}}},  // Dnieper
    {false, {{38.0f, 53.8f}, {39.2f, 51.7f}, {41.0f, 49.9f}, {43.3f, 48.9f}, {41.5f, 47.9f}, {40.2f, 47.4f}, {39.2f, 47.15f}}},  // Don
    {false, {{33.0f, 57.3f}, {35.9f, 56.85f}, {38.0f, 57.5f}, {39.9f, 57.6f}, {44.0f, 56.33f}, {49.1f, 55.8f}, {50.1f, 53.2f},
             {46.0f, 51.5f}, {44.5f, 48.7f}, {46.7f, 47.4f}, {48.0f, 46.35f}, {48.3f, 46.0f}}},  // Volga
    {true, {{-76.4f, 44.1f}, {-75.0f, 44.9f}, {-73.6f, 45.5f}, {-71.2f, 46.8f}, {-70.6f, 47.05f}}},  // St Lawrence
    {true, {{-79.3f, 47.6f}, {-77.5f, 46.4f}, {-76.0f, 45.6f}, {-74.0f, 45.45f}}},                   // Ottawa
    {true, {{-95.2f, 47.2f}, {-93.3f, 44.95f}, {-91.0f, 42.5f}, {-90.2f, 38.6f}, {-89.2f, 37.0f}, {-90.05f, 35.1f}, {-91.2f, 32.3f},
            {-91.15f, 30.45f}, {-90.0f, 29.9f}, {-89.3f, 29.2f}}},  // Mississippi
    {true, {{-80.0f, 40.45f}, {-82.0f, 38.6f}, {-84.5f, 39.1f}, {-86.0f, 38.0f}, {-87.5f, 37.9f}, {-89.2f, 37.0f}}},  // Ohio
    {true, {{-104.0f, 48.0f}, {-100.5f, 46.8f}, {-97.0f, 43.0f}, {-96.0f, 41.3f}, {-94.6f, 39.1f}, {-90.2f, 38.8f}}},  // Missouri
    {true, {{-73.9f, 42.9f}, {-73.9f, 41.7f}, {-74.0f, 40.7f}}},                                                    // Hudson
    {true, {{-98.0f, 53.9f}, {-96.0f, 55.5f}, {-94.0f, 56.9f}, {-92.6f, 57.1f}}},                                  // Nelson
    {true, {{-111.0f, 53.5f}, {-106.6f, 52.1f}, {-104.0f, 53.2f}, {-101.0f, 53.7f}, {-99.3f, 53.2f}}},             // Saskatchewan
};

// Crest lines of the mountain chains, with a height and breadth for the relief shading.
struct RidgeData {
    bool america;
    float height, width;
    LonLat points;
};
const RidgeData kRidges[] = {
    {false, 1.0f, 26, {{5.8f, 44.2f}, {6.9f, 45.3f}, {7.8f, 46.0f}, {9.5f, 46.4f}, {11.5f, 46.9f}, {13.5f, 47.1f}, {15.5f, 47.5f}}},  // Alps
    {false, 0.8f, 18, {{-1.6f, 43.0f}, {0.5f, 42.7f}, {2.3f, 42.5f}}},                                                        // Pyrenees
    {false, 0.55f, 22, {{-8.0f, 43.0f}, {-5.0f, 43.05f}, {-3.0f, 43.1f}}},                                                   // Cantabrians
    {false, 0.5f, 22, {{-7.0f, 40.2f}, {-4.5f, 40.4f}, {-3.0f, 41.0f}}},                                                     // central Spain
    {false, 0.6f, 18, {{-4.0f, 37.1f}, {-2.5f, 37.2f}}},                                                                    // Sierra Nevada
    {false, 0.55f, 20, {{9.5f, 44.3f}, {11.5f, 43.7f}, {13.3f, 42.6f}, {15.0f, 41.2f}, {16.0f, 39.6f}}},                    // Apennines
    {false, 0.6f, 22, {{14.9f, 45.6f}, {16.5f, 44.0f}, {18.5f, 43.0f}, {20.0f, 42.0f}, {21.0f, 40.3f}, {21.8f, 38.8f}}},   // Dinarics, Pindus
    {false, 0.75f, 26, {{17.5f, 49.3f}, {19.5f, 49.3f}, {22.5f, 49.0f}, {24.5f, 47.8f}, {25.8f, 46.5f}, {25.0f, 45.4f}, {22.5f, 45.3f}}},  // Carpathians
    {false, 0.5f, 20, {{22.5f, 42.7f}, {24.5f, 42.7f}, {26.5f, 42.8f}}},                                                    // Balkan range
    {false, 0.75f, 30, {{6.5f, 59.0f}, {7.8f, 60.5f}, {8.5f, 61.5f}, {10.0f, 62.5f}, {12.5f, 63.8f}, {14.5f, 65.5f}, {16.5f, 67.5f}, {19.0f, 68.8f}}},  // Scandes
    {false, 0.35f, 22, {{4.0f, 45.0f}, {3.0f, 45.6f}, {2.5f, 44.7f}}},                                                      // Massif Central
    {false, 0.9f, 24, {{37.5f, 44.6f}, {40.5f, 43.5f}, {43.0f, 42.9f}, {45.5f, 42.0f}, {48.5f, 40.8f}}},                   // Caucasus
    {false, 0.55f, 28, {{27.5f, 39.0f}, {31.0f, 37.5f}, {34.5f, 37.3f}, {38.0f, 38.5f}, {42.0f, 39.5f}}},                  // Taurus and Anatolia
    {false, 0.6f, 24, {{-8.0f, 31.5f}, {-5.0f, 32.6f}, {-2.0f, 34.0f}, {2.0f, 35.4f}, {6.0f, 35.5f}, {9.0f, 35.6f}}},     // Atlas
    {false, 0.6f, 24, {{59.0f, 52.0f}, {59.5f, 56.0f}, {59.3f, 60.0f}, {60.0f, 64.0f}, {63.0f, 67.5f}}},                   // Urals
    {true, 1.0f, 24, {{-106.0f, 35.0f}, {-106.5f, 39.0f}, {-110.0f, 43.5f}, {-114.0f, 48.0f}, {-118.5f, 53.0f}, {-124.0f, 57.0f}, {-131.0f, 61.0f}, {-140.0f, 61.5f}}},  // Rockies
    {true, 0.5f, 18, {{-121.5f, 40.0f}, {-121.7f, 44.5f}, {-121.5f, 48.5f}}},                                               // Cascades
    {true, 0.45f, 20, {{-84.5f, 34.5f}, {-81.0f, 37.0f}, {-78.0f, 39.5f}, {-75.0f, 42.0f}, {-72.0f, 44.0f}, {-69.0f, 46.0f}}},  // Appalachians
    {true, 0.55f, 22, {{-105.0f, 28.0f}, {-103.0f, 23.0f}, {-100.0f, 19.5f}, {-97.0f, 17.5f}}},                             // Sierra Madre
    {true, 0.3f, 20, {{-62.0f, 55.0f}, {-64.0f, 58.0f}}},                                                                    // Torngats
};

struct ShapeData {
    const char* name;
    bool america;
    MapGeography::Kind kind;
    bool icy;
    const LonLat* points;
};
const ShapeData kShapes[] = {
    {"Eurasia", false, MapGeography::Kind::Land, false, &kEurasia},
    {"Great Britain", false, MapGeography::Kind::Land, false, &kGreatBritain},
    {"Ireland", false, MapGeography::Kind::Land, false, &kIreland},
    {"Iceland", false, MapGeography::Kind::Land, false, &kIceland},
    {"Corsica", false, MapGeography::Kind::Land, false, &kCorsica},
    {"Sardinia", false, MapGeography::Kind::Land, false, &kSardinia},
    {"Sicily", false, MapGeography::Kind::Land, false, &kSicily},
    {"Mallorca", false, MapGeography::Kind::Land, false, &kMallorca},
    {"Crete", false, MapGeography::Kind::Land, false, &kCrete},
    {"Cyprus", false, MapGeography::Kind::Land, false, &kCyprus},
    {"Zealand", false, MapGeography::Kind::Land, false, &kZealand},
    {"Funen", false, MapGeography::Kind::Land, false, &kFunen},
    {"Lolland", false, MapGeography::Kind::Land, false, &kLolland},
    {"Gotland", false, MapGeography::Kind::Land, false, &kGotland},
    {"Oland", false, MapGeography::Kind::Land, false, &kOland},
    {"Saaremaa", false, MapGeography::Kind::Land, false, &kSaaremaa},
    {"Euboea", false, MapGeography::Kind::Land, false, &kEuboea},
    {"Rhodes", false, MapGeography::Kind::Land, false, &kRhodes},
    {"Lofoten", false, MapGeography::Kind::Land, false, &kLofoten},
    {"Novaya Zemlya", false, MapGeography::Kind::Land, true, &kNovayaZemlya},
    {"Black Sea", false, MapGeography::Kind::Water, false, &kBlackSea},
    {"Caspian Sea", false, MapGeography::Kind::Water, false, &kCaspian},
    {"Ladoga", false, MapGeography::Kind::Water, false, &kLadoga},
    {"Onega", false, MapGeography::Kind::Water, false, &kOnega},
    {"Vanern", false, MapGeography::Kind::Water, false, &kVanern},
    {"Vattern", false, MapGeography::Kind::Water, false, &kVattern},
    {"Balaton", false, MapGeography::Kind::Water, false, &kBalaton},
    {"Saimaa", false, MapGeography::Kind::Water, false, &kSaimaa},
    {"North America", true, MapGeography::Kind::Land, false, &kNorthAmerica},
    {"Newfoundland", true, MapGeography::Kind::Land, false, &kNewfoundland},
    {"Prince Edward Island", true, MapGeography::Kind::Land, false, &kPei},
    {"Anticosti", true, MapGeography::Kind::Land, false, &kAnticosti},
    {"Baffin Island", true, MapGeography::Kind::Land, false, &kBaffin},
    {"Southampton Island", true, MapGeography::Kind::Land, false, &kSouthampton},
    {"Victoria Island", true, MapGeography::Kind::Land, false, &kVictoria},
    {"Banks Island", true, MapGeography::Kind::Land, false, &kBanks},
    {"Arctic Islands", true, MapGeography::Kind::Land, false, &kNorthArctic},
    {"Greenland", true, MapGeography::Kind::Land, true, &kGreenland},
    {"Cuba", true, MapGeography::Kind::Land, false, &kCuba},
    {"Hispaniola", true, MapGeography::Kind::Land, false, &kHispaniola},
    {"Jamaica", true, MapGeography::Kind::Land, false, &kJamaica},
    {"Puerto Rico", true, MapGeography::Kind::Land, false, &kPuertoRico},
    {"Vancouver Island", true, MapGeography::Kind::Land, false, &kVancouverIsland},
    {"Haida Gwaii", true, MapGeography::Kind::Land, false, &kHaidaGwaii},
    {"Lake Superior", true, MapGeography::Kind::Water, false, &kSuperior},
    {"Lake Michigan", true, MapGeography::Kind::Water, false, &kMichigan},
    {"Lake Huron", true, MapGeography::Kind::Water, false, &kHuron},
    {"Lake Erie", true, MapGeography::Kind::Water, false, &kErie},
    {"Lake Ontario", true, MapGeography::Kind::Water, false, &kOntario},
    {"Lake Winnipeg", true, MapGeography::Kind::Water, false, &kWinnipeg},
    {"Lake Mistassini", true, MapGeography::Kind::Water, false, &kMistassini},
};

Vector2 Project(bool america, Vector2 lonLat) {
    return america ? MapGeography::America(lonLat.x, lonLat.y) : MapGeography::Europe(lonLat.x, lonLat.y);
}

// Long straight runs (the off-map closures) are split so the pull bends them like the rest.
std::vector<Vector2> ProjectOutline(bool america, const LonLat& points) {
    std::vector<Vector2> out;
    const Vector2* p = points.begin();
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = p[i], b = p[(i + 1) % n];
        const int steps = std::max(1, int(glm::length(b - a) / 1.5f));
        for (int k = 0; k < steps; ++k) out.push_back(Project(america, a + (b - a) * (float(k) / float(steps))));
    }
    return out;
}

bool Inside(const std::vector<Vector2>& poly, Vector2 p) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vector2 a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

}  // namespace

Vector2 MapGeography::Europe(float lon, float lat) { return EuropeProjection()(lon, lat); }
Vector2 MapGeography::America(float lon, float lat) { return AmericaProjection()(lon, lat); }

const std::vector<MapGeography::Shape>& MapGeography::Shapes() {
    static const std::vector<Shape> shapes = [] {
        std::vector<Shape> out;
        for (const ShapeData& d : kShapes) out.push_back({d.name, d.kind, d.icy, ProjectOutline(d.america, *d.points)});
        return out;
    }();
    return shapes;
}

const std::vector<MapGeography::Ridge>& MapGeography::Ridges() {
    static const std::vector<Ridge> ridges = [] {
        std::vector<Ridge> out;
        for (const RidgeData& d : kRidges) {
            Ridge r;
            r.height = d.height;
            r.width = d.width;
            for (const Vector2& p : d.points) r.points.push_back(Project(d.america, p));
            out.push_back(std::move(r));
        }
        return out;
    }();
    return ridges;
}

const std::vector<std::vector<Vector2>>& MapGeography::Rivers() {
    static const std::vector<std::vector<Vector2>> rivers = [] {
        std::vector<std::vector<Vector2>> out;
        for (const RiverData& d : kRivers) {
            std::vector<Vector2> r;
            for (const Vector2& p : d.points) r.push_back(Project(d.america, p));
            out.push_back(std::move(r));
        }
        return out;
    }();
    return rivers;
}

bool MapGeography::IsLand(Vector2 p) {
    bool land = false;
    for (const Shape& s : Shapes())
        if (Inside(s.points, p)) {
            if (s.kind == Kind::Water) return false;
            land = true;
        }
    return land;
}

std::string MapGeography::LandAt(Vector2 p) {
    if (!IsLand(p)) return {};
    for (const Shape& s : Shapes())
        if (s.kind == Kind::Land && Inside(s.points, p)) return s.name;
    return {};
}

}  // namespace lakeside
