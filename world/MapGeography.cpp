/*
 * Turns a file of outlines, ridges and rivers written in degrees into shapes in map units, and
 * answers which land lies under a map point. Load passes the folder to Read, which parses the
 * JSON, checks it, projects the points through one of two sheets and returns a finished Geography.
 * Load then publishes that object through an atomic pointer, and the queries read it through
 * Current without taking the lock. Problems in the content leave as a ContentError built by
 * GeographyError, before anything is published. The two sheets are built on first use from the pin
 * positions in LocationMap.
 */
#include "world/MapGeography.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>

#include "core/ContentError.h"
#include "platform/engine/Log.h"
#include "platform/json/JsonCodec.h"
#include "world/LocationMap.h"

namespace lakeside {

namespace {

// ---- projections ---------------------------------------------------------------------------

// Lambert conformal conic on the unit sphere: x east, y north, origin at (lon0, lat0).
struct Conic {
    // n is how far the cone turns per degree of longitude, F scales the radii, and rho0 is the
    // radius of the origin's parallel.
    double n, F, rho0, lon0;
    Conic(double lon0Deg, double lat0Deg, double p1Deg, double p2Deg) : lon0(lon0Deg) {
        const double d = M_PI / 180, f1 = p1Deg * d, f2 = p2Deg * d;
        // The two parallels must differ, because equal ones give 0/0 here. For 40 and 65 degrees
        // this is ln(1.813) / ln(2.103), about 0.80, so 10 degrees of longitude turn about 8
        // degrees around the cone.
        n = std::log(std::cos(f1) / std::cos(f2)) /
            std::log(std::tan(M_PI / 4 + f2 / 2) / std::tan(M_PI / 4 + f1 / 2));
        F = std::cos(f1) * std::pow(std::tan(M_PI / 4 + f1 / 2), n) / n;
        // Rho reads n and F, so this has to come last.
        rho0 = Rho(lat0Deg);
    }
    // Multiplying by pi/360 halves the latitude and turns it into radians in one step. The radius
    // shrinks towards the north.
    double Rho(double latDeg) const { return F / std::pow(std::tan(M_PI / 4 + latDeg * M_PI / 360), n); }
    // At the origin the angle is 0 and the radius equals rho0, so the result is (0, 0); x0 and y0
    // in EuropeSheet rely on that.
    Vector2 operator()(double lon, double lat) const {
        const double r = Rho(lat), t = n * (lon - lon0) * M_PI / 180;
        return Vector2(float(r * std::sin(t)), float(rho0 - r * std::cos(t)));
    }
};

// Europe: the conic scaled and placed to fit the pins as a whole, then a smooth pull (a sum of
// broad bumps, solved so each country's anchor lands exactly on its pin).
struct EuropeSheet {
    // The origin, 10 east and 51 north, lands on (x0, y0) = (87.2, -41.7) before the pull is
    // added.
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
    // Reach of one anchor's pull in map units: 100 units away it still has exp(-0.5), about 61% of
    // its strength, and 300 units away about 1%.
    static constexpr float kSigma = 100;
    // base holds the anchors before the pull. weight is not an anchor's own shift: neighbouring
    // bumps overlap, so the shift at an anchor is the sum of the nearby weights, each scaled by
    // Kernel.
    std::array<Vector2, kN> base{}, weight{};

    EuropeSheet() {
        std::array<Vector2, kN> need{};
        for (int i = 0; i < kN; ++i) {
            base[size_t(i)] = Plain(kAnchors[i].lon, kAnchors[i].lat);
            // The shift still missing between the plain projection and the pin.
            need[size_t(i)] = LocationMap::PointerPosition(kAnchors[i].mapId) - base[size_t(i)];
        }
        // Solve K w = need (Gaussian elimination with pivoting; K is small and well conditioned).
        double a[kN][kN + 2];
        // The x and y shifts ride along as two extra columns, so one elimination solves both.
        for (int i = 0; i < kN; ++i) {
            for (int j = 0; j < kN; ++j) a[i][j] = Kernel(base[size_t(i)], base[size_t(j)]);
            a[i][kN] = need[size_t(i)].x;
            a[i][kN + 1] = need[size_t(i)].y;
        }
        // Each pass clears its column above and below the pivot. What remains is a diagonal
        // matrix, and no back substitution is needed.
        for (int c = 0; c < kN; ++c) {
            int p = c;
            for (int r = c + 1; r < kN; ++r)
                if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
            for (int k = 0; k < kN + 2; ++k) std::swap(a[c][k], a[p][k]);
            for (int r = 0; r < kN; ++r) {
                if (r == c) continue;
                // The factor is taken before the inner loop, whose first step overwrites a[r][c].
                // Columns left of c are already zero in the pivot row, so the loop can start at c.
                const double f = a[r][c] / a[c][c];
                for (int k = c; k < kN + 2; ++k) a[r][k] -= f * a[c][k];
            }
        }
        for (int i = 0; i < kN; ++i) weight[size_t(i)] = Vector2(float(a[i][kN] / a[i][i]), float(a[i][kN + 1] / a[i][i]));
    }
    // Gives 1 for equal points and falls off smoothly with distance. operator() must use the same
    // function as the solve, or the anchors would miss their pins.
    static double Kernel(Vector2 p, Vector2 q) {
        const Vector2 d = p - q;
        return std::exp(-double(glm::dot(d, d)) / (2.0 * kSigma * kSigma));
    }
    Vector2 Plain(float lon, float lat) const {
        Vector2 v = conic(lon, lat);
        return Vector2(x0 + scaleX * v.x, y0 + scaleY * v.y);
    }
    // At an anchor the weighted sum equals the shift solved for it; far from the anchors it fades
    // to nothing and the plain projection remains.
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
    // Conic position of 72.5 west, 52 north. Subtracting it before scaling and turning puts that
    // place exactly on pin 4, whatever scale and turn are.
    Vector2 anchor{0};
    AmericaSheet() { anchor = conic(-72.5, 52.0); }
    Vector2 operator()(float lon, float lat) const {
        const Vector2 v = conic(lon, lat) - anchor;
        const float c = std::cos(turn), s = std::sin(turn);
        // A clockwise turn with y up: a point due north, (0, 1), becomes about (0.17, 0.98) at 10
        // degrees.
        return LocationMap::PointerPosition(4) + scale * Vector2(v.x * c + v.y * s, -v.x * s + v.y * c);
    }
};

// Built on the first call, which is also when the pin positions are read; pins moved later would
// not change the sheet. The language makes this first construction thread-safe.
const EuropeSheet& EuropeProjection() {
    static const EuropeSheet sheet;
    return sheet;
}
const AmericaSheet& AmericaProjection() {
    static const AmericaSheet sheet;
    return sheet;
}

// ---- the content file (degrees east, north) ------------------------------------------------

struct ShapeEntry {
    // Text members left empty are refused in Read. A new member must also go into LK_FIELDS, or
    // CheckMembers rejects it as unknown.
    std::string name;
    std::string sheet;  // "Europe" or "America"
    std::string kind;   // "land" or "water"
    bool icy = false;
    std::vector<Vector2> points;
    LK_FIELDS(name, sheet, kind, icy, points)
};
struct RidgeEntry {
    std::string name;
    std::string sheet;
    // Read accepts heights above 0 up to 2 and widths above 0 up to 200; both defaults lie inside
    // these ranges.
    float height = 1;
    float width = 20;
    std::vector<Vector2> points;
    LK_FIELDS(name, sheet, height, width, points)
};
struct RiverEntry {
    std::string name;
    std::string sheet;
    std::vector<Vector2> points;
    LK_FIELDS(name, sheet, points)
};
struct GeographyFile {
    std::vector<ShapeEntry> shapes;
    std::vector<RidgeEntry> ridges;
    std::vector<RiverEntry> rivers;
    LK_FIELDS(shapes, ridges, rivers)
};

// The outlines projected to map units, as the map reads them.
struct Geography {
    std::vector<MapGeography::Shape> shapes;
    std::vector<MapGeography::Ridge> ridges;
    std::vector<std::vector<Vector2>> rivers;
};

// Builds the error texts and throws them. Codec and Entry both end in File, so each message starts
// with the content file's name. The functions do not return, which lets callers such as IsAmerica
// end on a failure without a value. The root node is borrowed and must outlive this object; it may
// be null while no document has been parsed.
class GeographyError {
public:
    explicit GeographyError(const JsonNode* root) : root_(root) {}

    [[noreturn]] void File(const std::string& what) const {
        throw ContentError(std::string(MapGeography::kFile) + ": " + what);
    }
    // Entry 3 with an empty kind reads: shapes entry 3 ("name"): field kind: must be ... The index
    // counts from 0, and the name is left out if it cannot be found.
    [[noreturn]] void Entry(const std::string& list, size_t i, const std::string& field, const std::string& what) const {
        std::string where = list + " entry " + std::to_string(i);
        if (std::string name = NameOf(list, i); !name.empty()) where += " (\"" + name + "\")";
        File(where + (field.empty() ? "" : ": field " + field) + ": " + what);
    }
    // "at shapes[3].points[2]: expected ..." from the codec, told as entry and field.
    [[noreturn]] void Codec(const std::string& message) const {
        std::string path, what = message;
        // rfind with position 0 is a prefix test. A message without the prefix or without a colon
        // keeps its whole text and has no path.
        if (message.rfind("at ", 0) == 0)
            if (size_t colon = message.find(": ", 3); colon != std::string::npos) {
                path = message.substr(3, colon - 3);
                what = message.substr(colon + 2);
            }
        const size_t open = path.find('['), close = path.find(']');
        // The first character after the bracket that is not a digit must be the closing bracket,
        // so stoul gets digits and nothing else. From shapes[3].points[2] come the list "shapes",
        // entry 3 and the field "points[2]".
        if (open != std::string::npos && close != std::string::npos && close > open + 1 &&
            path.find_first_not_of("0123456789", open + 1) == close) {
            std::string field = path.substr(close + 1);
            if (!field.empty() && field[0] == '.') field.erase(0, 1);
            Entry(path.substr(0, open), std::stoul(path.substr(open + 1, close - open - 1)), field, what);
        }
        File(path.empty() || path == "top level" ? what : "field " + path + ": " + what);
    }

private:
    // The raw name of an entry, so an entry the codec could not read is still named.
    std::string NameOf(const std::string& list, size_t i) const {
        // This runs while an error is being reported, so the document may have the wrong form; the
        // checks on the way down give an empty name instead of a second failure.
        if (!root_ || root_->kind() != JsonNode::Kind::Object) return {};
        auto entries = root_->Member(list);
        if (!entries || entries->kind() != JsonNode::Kind::Array || i >= entries->size()) return {};
        auto name = (*entries)[i].Member("name");
        return name && name->kind() == JsonNode::Kind::String ? name->AsString() : std::string();
    }
    const JsonNode* root_;
};

// A misspelt member would otherwise be read as its default: say so instead.
template <class Entry>
void CheckMembers(const GeographyError& fail, const JsonNode& root, const char* list) {
    // Has to run before the codec reads the entries. Entries that are not objects are skipped here
    // and left to the codec as well.
    auto entries = root.Member(list);
    if (!entries || entries->kind() != JsonNode::Kind::Array) return;  // the codec reports the type
    const auto& names = Entry::FieldNames();
    for (size_t i = 0; i < entries->size(); ++i) {
        const JsonNode e = (*entries)[i];
        if (e.kind() != JsonNode::Kind::Object) continue;
        for (const auto& [key, value] : e.Members())
            if (std::find(names.begin(), names.end(), key) == names.end()) fail.Entry(list, i, key, "unknown field");
    }
}

template <class Entry>
bool IsAmerica(const GeographyError& fail, const char* list, size_t i, const Entry& e) {
    if (e.sheet == "Europe") return false;
    if (e.sheet == "America") return true;
    fail.Entry(list, i, "sheet", "must be \"Europe\" or \"America\", not \"" + e.sheet + "\"");
}

// Call this before projecting the points. fewest is 3 for an outline, which encloses an area, and
// 2 for a ridge or river.
template <class Entry>
void CheckLine(const GeographyError& fail, const char* list, size_t i, const Entry& e, size_t fewest) {
    if (e.name.empty()) fail.Entry(list, i, "name", "must not be empty");
    if (e.points.size() < fewest) fail.Entry(list, i, "points", "needs at least " + std::to_string(fewest) + " points");
    for (size_t k = 0; k < e.points.size(); ++k) {
        const Vector2 p = e.points[k];
        // Written as a negated range so that NaN, which fails each comparison, is refused too.
        if (!(p.x >= -180 && p.x <= 180 && p.y >= -90 && p.y <= 90))
            fail.Entry(list, i, "points[" + std::to_string(k) + "]", "must be [degrees east, degrees north]");
    }
}

Vector2 Project(bool america, Vector2 lonLat) {
    return america ? MapGeography::America(lonLat.x, lonLat.y) : MapGeography::Europe(lonLat.x, lonLat.y);
}

// Long straight runs (the off-map closures) are split so the pull bends them like the rest.
std::vector<Vector2> ProjectOutline(bool america, const std::vector<Vector2>& points) {
    std::vector<Vector2> out;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        // The modulo joins the last point back to the first, so files need not repeat the first
        // point.
        const Vector2 a = points[i], b = points[(i + 1) % n];
        // Lengths are in degrees. A 10 degree edge gives int(6.67) = 6 steps, while an edge
        // shorter than 3 degrees stays whole. The minimum of 1 keeps the start point even when two
        // neighbouring points coincide.
        const int steps = std::max(1, int(glm::length(b - a) / 1.5f));
        // k stops before the end point, which the next edge adds as its own start; no corner
        // appears twice.
        for (int k = 0; k < steps; ++k) out.push_back(Project(america, a + (b - a) * (float(k) / float(steps))));
    }
    return out;
}

// Unlike an outline, a line stays open and keeps exactly its authored points.
std::vector<Vector2> ProjectLine(bool america, const std::vector<Vector2>& points) {
    std::vector<Vector2> out;
    out.reserve(points.size());
    for (const Vector2& p : points) out.push_back(Project(america, p));
    return out;
}

Geography Read(const std::string& contentDir) {
    const std::filesystem::path path = std::filesystem::path(contentDir) / MapGeography::kFile;
    const GeographyError noEntries(nullptr);
    std::ifstream in(path, std::ios::binary);
    if (!in) noEntries.File("cannot read " + path.string() + " (missing or not readable)");
    std::ostringstream text;
    text << in.rdbuf();

    // Declared outside the try so that the document is still alive when root is used below.
    std::optional<JsonDocument> doc;
    try {
        doc.emplace(JsonDocument::Parse(text.str()));
    } catch (const JsonError& e) {
        noEntries.File(std::string("not valid JSON: ") + e.what());
    }
    const JsonNode root = doc->root();
    const GeographyError fail(&root);
    if (root.kind() != JsonNode::Kind::Object) fail.File("expected an object with shapes, ridges and rivers");
    for (const auto& [key, value] : root.Members())
        if (key != "shapes" && key != "ridges" && key != "rivers") fail.File("field " + key + ": unknown field");
    // The codec would fill in defaults for misspelt members, so these checks come first.
    CheckMembers<ShapeEntry>(fail, root, "shapes");
    CheckMembers<RidgeEntry>(fail, root, "ridges");
    CheckMembers<RiverEntry>(fail, root, "rivers");
    GeographyFile file;
    try {
        std::string at;
        json::Read(root, file, at);
    } catch (const JsonError& e) {
        fail.Codec(e.what());
    }
    if (file.shapes.empty()) fail.File("field shapes: needs at least one land outline");

    Geography g;
    for (size_t i = 0; i < file.shapes.size(); ++i) {
        const ShapeEntry& e = file.shapes[i];
        CheckLine(fail, "shapes", i, e, 3);
        if (e.kind != "land" && e.kind != "water")
            fail.Entry("shapes", i, "kind", "must be \"land\" or \"water\", not \"" + e.kind + "\"");
        const bool america = IsAmerica(fail, "shapes", i, e);
        // The check above leaves just the two kinds, so whatever is not water is land.
        g.shapes.push_back({e.name, e.kind == "water" ? MapGeography::Kind::Water : MapGeography::Kind::Land, e.icy,
                            ProjectOutline(america, e.points)});
    }
    for (size_t i = 0; i < file.ridges.size(); ++i) {
        const RidgeEntry& e = file.ridges[i];
        CheckLine(fail, "ridges", i, e, 2);
        if (!(e.height > 0 && e.height <= 2)) fail.Entry("ridges", i, "height", "must be above 0 and at most 2");
        if (!(e.width > 0 && e.width <= 200)) fail.Entry("ridges", i, "width", "must be above 0 and at most 200 map units");
        MapGeography::Ridge r;
        r.height = e.height;
        r.width = e.width;
        r.points = ProjectLine(IsAmerica(fail, "ridges", i, e), e.points);
        g.ridges.push_back(std::move(r));
    }
    for (size_t i = 0; i < file.rivers.size(); ++i) {
        const RiverEntry& e = file.rivers[i];
        CheckLine(fail, "rivers", i, e, 2);
        g.rivers.push_back(ProjectLine(IsAmerica(fail, "rivers", i, e), e.points));
    }
    return g;
}

// The geography in use. A picture may still be painting from an earlier one on a worker
// thread when another is loaded, so none is freed before the program ends.
std::mutex loadMutex;
// Holding pointers matters: when the vector grows, the Geography objects stay where they are, and
// references handed out by Shapes, Ridges and Rivers remain valid.
std::vector<std::unique_ptr<const Geography>> loaded;
// Read and written under loadMutex, as is the vector above; current is the one readers use without
// the lock.
std::string loadedFrom;
std::atomic<const Geography*> current{nullptr};

// The acquire load pairs with the release store in Load, so a reader that sees the pointer also
// sees the filled vectors. Before the first load callers get an empty geography, and the error is
// logged once.
const Geography& Current() {
    if (const Geography* g = current.load(std::memory_order_acquire)) return *g;
    static const Geography none;
    static std::once_flag told;
    std::call_once(told, [] { Log::Error("the map geography was asked for before it was loaded; the map shows no land"); });
    return none;
}

// Casts a ray to the right and flips on each edge it crosses; an odd count means inside. For an
// empty outline j wraps around, but the loop body never runs.
bool Inside(const std::vector<Vector2>& poly, Vector2 p) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vector2 a = poly[i], b = poly[j];
        // Counting an end as above only when strictly above makes a shared corner count once.
        // Level edges fail this test, which also keeps the division from meeting zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

}  // namespace

void MapGeography::Load(const std::string& contentDir) {
    std::lock_guard lock(loadMutex);
    // Compares the folder as text with the last one loaded. Going from one folder to another and
    // back reads the first again.
    if (current.load() && loadedFrom == contentDir) return;  // read once
    // Read throws before anything is stored, so a failed load leaves the pointer and loadedFrom as
    // they were.
    loaded.push_back(std::make_unique<const Geography>(Read(contentDir)));
    loadedFrom = contentDir;
    current.store(loaded.back().get(), std::memory_order_release);
}

Vector2 MapGeography::Europe(float lon, float lat) { return EuropeProjection()(lon, lat); }
Vector2 MapGeography::America(float lon, float lat) { return AmericaProjection()(lon, lat); }

const std::vector<MapGeography::Shape>& MapGeography::Shapes() { return Current().shapes; }
const std::vector<MapGeography::Ridge>& MapGeography::Ridges() { return Current().ridges; }
const std::vector<std::vector<Vector2>>& MapGeography::Rivers() { return Current().rivers; }

// Any water outline around the point wins, wherever it stands in the file, so finding land cannot
// end the search early.
bool MapGeography::IsLand(Vector2 p) {
    bool land = false;
    for (const Shape& s : Shapes())
        if (Inside(s.points, p)) {
            if (s.kind == Kind::Water) return false;
            land = true;
        }
    return land;
}

// Where land outlines overlap, the first in file order gives the name. IsLand goes first because a
// lake lies inside its land's outline and would otherwise be given that name.
std::string MapGeography::LandAt(Vector2 p) {
    if (!IsLand(p)) return {};
    for (const Shape& s : Shapes())
        if (s.kind == Kind::Land && Inside(s.points, p)) return s.name;
    return {};
}

}  // namespace lakeside
