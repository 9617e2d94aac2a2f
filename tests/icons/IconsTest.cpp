/*
 * Checks that sprite names resolve to drawable meshes and that fish bodies are well formed,
 * whether built from the catalogs or from looks made up here. The tests that ask the shared
 * registries for a mesh by name call Shipped() first, which loads the catalogs and registers the
 * icons. ExpectSound holds the geometry checks they share, and Depth and Length read sizes off a
 * mesh's bounds. Pictures are told apart by comparing vertex colours and positions, so nothing is
 * rendered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "core/CatalogLoader.h"
#include "fishing/FishModels.h"
#include "platform/render/IconRegistry.h"
#include "platform/render/MeshLibrary.h"
#include "world/GameIcons.h"

using namespace lakeside;

namespace {

// The function-local static runs the load and the registration on the first call, whichever test
// makes it, and later calls return the same object. That lets each test run alone or in any order.
const Catalogs& Shipped() {
    static const Catalogs c = [] {
        Catalogs cat = CatalogLoader::Load(LAKESIDE_SOURCE_CONTENT);
        RegisterGameIcons(cat);
        return cat;
    }();
    return c;
}

// Everything a renderer relies on: counts agree, indices in range, normals of unit length.
void ExpectSound(const Mesh& m, const std::string& what) {
    // An ASSERT in this helper returns from the helper only, so a caller's loop goes on to its
    // next mesh after a failure.
    ASSERT_TRUE(m.Valid()) << what;
    ASSERT_FALSE(m.indices.empty()) << what;
    ASSERT_EQ(m.normals.size(), m.positions.size()) << what;
    // A zero-length or NaN normal fails here too, since neither lies within 0.001 of 1.
    for (const Vector3& n : m.normals) {
        ASSERT_NEAR(glm::length(n), 1.f, 1e-3f) << what;
    }
    for (const Vector3& p : m.positions) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << what;
}

// Bodies lie along z with the head at +z and stand upright in y, so depth is the y extent and
// length the z extent.
float Depth(const Mesh& m) { return m.boundsMax().y - m.boundsMin().y; }
float Length(const Mesh& m) { return m.boundsMax().z - m.boundsMin().z; }

}  // namespace

TEST(GameIcons, EverySpriteOfTheCatalogsAndTheGameHasAPicture) {
    const Catalogs& cat = Shipped();
    std::vector<std::string> names = GameIcons::CatalogSprites(cat);
    for (const std::string& n : GameIcons::FixedSprites()) names.push_back(n);
    // Guards the loop below, which would pass without checking anything if the list came back
    // empty.
    EXPECT_GT(names.size(), 100u);
    for (const std::string& n : names) {
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test.
        if (n.rfind("map/", 0) == 0) continue;  // the place scenes draw those
        auto r = IconRegistry::Resolve(n);
        // Must be an ASSERT, because the next line dereferences the result.
        ASSERT_TRUE(r.has_value()) << n << " has no picture";
        ExpectSound(*r->mesh, n);
        // Only the largest side has to be positive, so a picture that is flat along one axis still
        // passes.
        Vector3 size = r->mesh->boundsMax() - r->mesh->boundsMin();
        EXPECT_GT(std::max({size.x, size.y, size.z}), 0.f) << n;
    }
    // Ids past the catalogs, unknown families and kinds stay without a picture.
    for (const char* n : {"rod/999", "fish/999", "fish/", "reel/x", "nothing/1", "icon/none"})
        EXPECT_FALSE(IconRegistry::Resolve(n).has_value()) << n;
}

TEST(GameIcons, GearPicturesTakeTheCatalogTintAndRegisteringAgainChangesNothing) {
    const Catalogs& cat = Shipped();
    // Reduces a picture to its set of distinct colours in 8-bit steps, for example 0.5 becomes
    // int(128.0) = 128. Vertex order, vertex counts and alpha drop out of the comparison.
    auto colours = [](const std::string& sprite) {
        std::set<std::tuple<int, int, int>> s;
        auto r = IconRegistry::Resolve(sprite);
        for (const Color& c : r->mesh->colors) s.insert({int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)});
        return s;
    };
    // Two rods of the same model in different tints look different; the tint itself shows.
    for (size_t a = 0; a < cat.gameRods.size(); ++a)
        for (size_t b = a + 1; b < cat.gameRods.size(); ++b)
            if (cat.gameRods[a].model == cat.gameRods[b].model && cat.gameRods[a].tint != cat.gameRods[b].tint)
                EXPECT_NE(colours(cat.gameRods[a].image.name), colours(cat.gameRods[b].image.name)) << a << " " << b;
    Color t = FishModels::ParseColor(cat.gameReels[0].tint, Color());
    auto reel = colours(cat.gameReels[0].image.name);
    // The tint is rounded the same way as in the helper above, so the lookup compares integers and
    // not floats.
    EXPECT_TRUE(reel.count({int(t.r * 255 + 0.5f), int(t.g * 255 + 0.5f), int(t.b * 255 + 0.5f)}));

    // Skinned rods become plain meshes for the picture.
    EXPECT_FALSE(IconRegistry::Resolve("rod/0")->mesh->skinned());

    // Both snapshots have to be taken before the second registration: the name count reveals added
    // meshes, the colours a picture that was replaced under its old name.
    auto before = colours("icon/coins_gold");
    const size_t meshes = MeshLibrary::RegisteredNames().size();
    RegisterGameIcons(cat);
    EXPECT_EQ(MeshLibrary::RegisteredNames().size(), meshes);
    EXPECT_EQ(colours("icon/coins_gold"), before);
}

TEST(GameIcons, FlagsByMapIdCountryAndLanguageAgree) {
    const Catalogs& cat = Shipped();
    // Gives false when either name has no picture, so a true result also proves that both resolve.
    auto sameFlag = [](const std::string& a, const std::string& b) {
        auto ra = IconRegistry::Resolve(a), rb = IconRegistry::Resolve(b);
        return ra && rb && ra->mesh->colors == rb->mesh->colors && ra->mesh->positions == rb->mesh->positions;
    };
    // Pins the content that the comparison of map id 0 with Poland rests on.
    EXPECT_EQ(cat.gameQuests[0].country, "Poland");
    EXPECT_TRUE(sameFlag("flag/0", "flag/Poland"));
    EXPECT_TRUE(sameFlag("flag/pl", "flag/Poland"));
    EXPECT_TRUE(sameFlag("flag/ru", "flag/" + cat.gameQuests[9].country));
    EXPECT_FALSE(sameFlag("flag/pl", "flag/ru"));
    // Every flag differs from every other.
    std::vector<std::string> flags{"flag/en", "flag/pl", "flag/ru", "flag/es", "flag/de", "flag/fr", "flag/it", "flag/zh", "flag/tr",
                                   "flag/pt"};
    for (const auto& l : cat.locationsData) flags.push_back("flag/" + l.name);
    // Vectors of colours are ordered by their first differing vertex, ignoring alpha, so flags
    // with equal colour sequences collapse into one entry. The comparator is a function pointer
    // and must be handed to the constructor, since a default one would be null.
    std::set<std::vector<Color>, bool (*)(const std::vector<Color>&, const std::vector<Color>&)> seen(
        [](const std::vector<Color>& a, const std::vector<Color>& b) {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](const Color& x, const Color& y) {
                return std::tie(x.r, x.g, x.b) < std::tie(y.r, y.g, y.b);
            });
        });
    // Removes repeated names first, so that two locations sharing a name do not upset the count
    // below.
    std::set<std::string> distinctNames(flags.begin(), flags.end());
    for (const std::string& f : distinctNames) seen.insert(IconRegistry::Resolve(f)->mesh->colors);
    // Poland, Germany, France, Spain and Russia are both a map and a language.
    EXPECT_EQ(seen.size(), distinctNames.size() - 5);
    // A place the flag table does not know still gets a pennant.
    EXPECT_TRUE(IconRegistry::Resolve("flag/Atlantis").has_value());
}

TEST(FishModels, BodiesAreSoundUnitLengthAndDifferBetweenSpecies) {
    const Catalogs& cat = Shipped();
    std::vector<std::shared_ptr<const Mesh>> middle;
    for (const GameFish& f : cat.gameFish) {
        ASSERT_FALSE(f.model.empty()) << f.name;
        for (const std::string& name : f.model) {
            auto m = MeshLibrary::Find(name);
            ASSERT_TRUE(m) << name << " is not registered";
            ExpectSound(*m, name);
            EXPECT_NEAR(Length(*m), 1.f, 0.03f) << name << ": bodies are one unit long";
            // Head forward: the mouth reaches +z, the tail fin -z.
            EXPECT_NEAR(m->boundsMax().z, 0.5f, 0.02f) << name;
        }
        // Integer division picks the middle model, index 1 of 3 or index 0 of 1. The check for an
        // empty list above keeps the index valid.
        middle.push_back(MeshLibrary::Find(f.model[f.model.size() / 2]));
    }
    for (size_t a = 0; a < middle.size(); ++a)
        for (size_t b = a + 1; b < middle.size(); ++b)
            EXPECT_FALSE(middle[a]->colors == middle[b]->colors && middle[a]->positions == middle[b]->positions)
                << cat.gameFish[a].name << " looks like " << cat.gameFish[b].name;

    // The catalog's length-to-depth shows: a pike is long, a bream deep.
    auto find = [&](const std::string& name) -> const GameFish& {
        for (const GameFish& f : cat.gameFish)
            if (f.name == name) return f;
        throw std::runtime_error("no " + name);
    };
    // Class 1 of 3 has a depth factor of 1, so the comparison below reflects the looks and not the
    // weight class.
    auto body = [](const GameFish& f) { return FishModels::Build(f.look, 1, 3); };
    EXPECT_GT(Depth(body(find("Bream"))), 1.8f * Depth(body(find("Pike"))));
}

TEST(FishModels, WeightClassChangesTheDepthNotTheLength) {
    GameFish::Look look;
    Mesh small = FishModels::Build(look, 0, 3), mid = FishModels::Build(look, 1, 3), big = FishModels::Build(look, 2, 3);
    EXPECT_LT(Depth(small), Depth(mid));
    EXPECT_LT(Depth(mid), Depth(big));
    EXPECT_NEAR(Length(small), Length(big), 1e-3f);
    // A lone class and the middle one of three are both neutral and leave the look's own depth as
    // it is.
    EXPECT_FLOAT_EQ(FishModels::DepthFactor(0, 1), 1.f);
    EXPECT_FLOAT_EQ(FishModels::DepthFactor(1, 3), 1.f);
}

TEST(FishModels, MarkingsAndOddLooksStaySound) {
    // Each marking puts its colour on the flank; bad numbers and colours still give a fish.
    for (const char* marking : {"bars", "spots", "stripe", "mottled", "scales"}) {
        GameFish::Look look;
        look.marking = marking;
        look.markingColor = "#FF00FF";
        Mesh m = FishModels::Build(look, 1, 3);
        ExpectSound(m, marking);
        size_t marked = 0;
        // The limits leave room for shading: (0.7, 0.3, 0.7) still counts as the magenta marking,
        // while a grey of (0.7, 0.7, 0.7) fails on green.
        for (const Color& c : m.colors)
            if (c.r > 0.6f && c.g < 0.45f && c.b > 0.6f) ++marked;
        EXPECT_GT(marked, 20u) << marking;
    }
    GameFish::Look odd;
    odd.body = "unknown";
    // Used as a plain divisor, a zero would give an infinite depth, which the finite check in
    // ExpectSound would catch.
    odd.lengthToDepth = 0;
    odd.back = "not a colour";
    odd.fins = "#12";
    // Class 7 of 2 is out of range on purpose and must still give a sound body of normal length.
    Mesh m = FishModels::Build(odd, 7, 2);
    ExpectSound(m, "odd look");
    EXPECT_NEAR(Length(m), 1.f, 0.03f);
}
