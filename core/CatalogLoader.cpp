/*
 * Reads the game's catalogs from JSON files in the content directory's "catalog" folder, checks
 * them, and stops at the first problem with a ContentError naming the file, the entry and the
 * field. Each file is parsed, searched for unknown members and then decoded into records; errors
 * from those steps are reworded to match the ones from the checks. The checks start once all the
 * files are read, because they compare catalogs with one another. Their order matters: later
 * checks index lists that earlier ones have proved long enough.
 */
#include "core/CatalogLoader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "core/ContentError.h"
#include "platform/json/JsonHelper.h"

namespace lakeside {
namespace {

// ---------------------------------------------------------------- messages

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// The index counts from 0, as in the file's list. Index 3 gives entry 3 ("Pike") when the name is
// known and plain entry 3 when it is empty.
std::string EntryText(size_t index, const std::string& name) {
    std::string s = "entry " + std::to_string(index);
    if (!name.empty()) s += " (" + Quote(name) + ")";
    return s;
}

[[noreturn]] void FailEntry(const std::string& file, size_t index, const std::string& name, const std::string& field,
                            const std::string& what) {
    throw ContentError(file + ": " + EntryText(index, name) + ": field " + field + ": " + what);
}

[[noreturn]] void FailFile(const std::string& file, const std::string& what) { throw ContentError(file + ": " + what); }

// Picks the singular for exactly 1, so 0 gives "0 maps" and 1 gives "1 map".
std::string Count(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// %g keeps up to six significant digits and drops trailing zeros, so 2.50 is shown as 2.5 and 30
// as 30.
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// Names an entry of a file, for messages about it.
using EntryNamer = std::function<std::string(size_t)>;

// "at Items[3].fishes[2].fishID: expected ..." from the codec becomes
// "file: entry 3 ("name"): field fishes[2].fishID: expected ...".
[[noreturn]] void FailCodec(const std::string& file, const std::string& codecMessage, const EntryNamer& namer) {
    std::string msg = codecMessage;
    std::string path, what = msg;
    if (msg.rfind("at ", 0) == 0) {
        // The first ": " after the lead ends the path. For "at Items[3].fishes[2].fishID: expected
        // a number", path becomes Items[3].fishes[2].fishID and what becomes "expected a number".
        // A message without this form keeps an empty path and is passed on whole.
        size_t colon = msg.find(": ", 3);
        if (colon != std::string::npos) {
            path = msg.substr(3, colon - 3);
            what = msg.substr(colon + 2);
        }
    }
    const std::string items = "Items[";
    if (path.rfind(items, 0) == 0) {
        // The first bracket to close is the one of Items[, so later indexes such as fishes[2] stay
        // in the field part.
        size_t close = path.find(']');
        if (close != std::string::npos) {
            size_t index = std::stoul(path.substr(items.size(), close - items.size()));
            std::string field = path.substr(close + 1);
            if (!field.empty() && field[0] == '.') field.erase(0, 1);
            std::string name = namer ? namer(index) : std::string();
            // A path of just Items[3] means that the entry itself is wrong, so the message leaves
            // out the field.
            if (field.empty()) throw ContentError(file + ": " + EntryText(index, name) + ": " + what);
            FailEntry(file, index, name, field, what);
        }
    }
    if (path.empty() || path == "top level") FailFile(file, what);
    // What is left is a path outside the list of entries, such as LevelsExp[4] in the levels file.
    FailFile(file, "field " + path + ": " + what);
}

// ---------------------------------------------------------------- unknown members

template <class T>
struct IsVec : std::false_type {};
// Matches vectors with whatever allocator, and gives CheckKnownMembers a compile-time way to tell
// lists from plain values.
template <class T, class A>
struct IsVec<std::vector<T, A>> : std::true_type {};

// Declared ahead because the visitor below and this function call each other to walk nested
// records.
template <class T>
void CheckKnownMembers(const JsonNode& n, const std::string& path);

// VisitFields calls this once per field of a record. Just the field's type M and its name are
// used; the value is ignored. A member absent from the JSON is skipped, since leaving one out is
// allowed. The references make it usable only while the caller's node and path exist.
struct KnownMemberVisitor {
    const JsonNode& node;
    const std::string& path;
    template <class M>
    void operator()(std::string_view name, M&) {
        auto child = node.Member(name);
        if (!child) return;
        CheckKnownMembers<M>(*child, path.empty() ? std::string(name) : path + "." + std::string(name));
    }
};

// A misspelt member would otherwise be ignored and read as its default: say so instead.
template <class T>
void CheckKnownMembers(const JsonNode& n, const std::string& path) {
    // Walks the type and the JSON side by side. Types that are neither records nor vectors end the
    // recursion. A key "nmae" in the third entry throws "at Items[2].nmae: unknown field", the
    // same shape as a codec message, so FailCodec can take it apart too.
    if constexpr (json::RecordType<T>) {
        if (n.kind() != JsonNode::Kind::Object) return;  // the codec reports the type
        const auto& names = T::FieldNames();
        for (const auto& [key, value] : n.Members()) {
            if (std::find(names.begin(), names.end(), key) == names.end())
                throw JsonError("at " + (path.empty() ? key : path + "." + key) + ": unknown field");
        }
        // A default record whose values don't matter: VisitFields needs an object to walk, and
        // through it the visitor learns the type of each member.
        T probe{};
        KnownMemberVisitor v{n, path};
        probe.VisitFields(v);
    } else if constexpr (IsVec<T>::value) {
        if (n.kind() != JsonNode::Kind::Array) return;
        for (size_t i = 0; i < n.size(); ++i)
            CheckKnownMembers<typename T::value_type>(n[i], path + "[" + std::to_string(i) + "]");
    }
}

// ---------------------------------------------------------------- reading files

std::string ReadFile(const std::filesystem::path& dir, const std::string& file) {
    std::filesystem::path p = dir / file;
    // Binary mode keeps the bytes as they are on disk, with no line-end translation before
    // parsing.
    std::ifstream in(p, std::ios::binary);
    if (!in) FailFile(file, "cannot read " + p.string() + " (missing or not readable)");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

[[noreturn]] void FailMalformed(const std::string& file, const std::string& parserMessage) {
    // The lead is added only when the parser's message lacks it, so the text doesn't say "not
    // valid JSON" twice.
    const std::string lead = "not valid JSON";
    FailFile(file, parserMessage.rfind(lead, 0) == 0 ? parserMessage : lead + ": " + parserMessage);
}

// The raw name members of the entries, for naming entries the codec could not read.
EntryNamer RawNamer(const std::string& text, const char* member) {
    // Shared ownership, because the returned function outlives this call and std::function may
    // copy it; the copies then use one list.
    auto names = std::make_shared<std::vector<std::string>>();
    try {
        auto doc = JsonDocument::Parse(text);
        auto items = doc.root().Member("Items");
        if (items && items->kind() == JsonNode::Kind::Array) {
            for (size_t i = 0; i < items->size(); ++i) {
                auto n = (*items)[i].Member(member);
                // An entry without a string name still adds an empty one, so that position i in
                // names stays entry i of the file.
                names->push_back(n && n->kind() == JsonNode::Kind::String ? n->AsString() : std::string());
            }
        }
    } catch (const JsonError&) {
    }
    return [names](size_t i) { return i < names->size() ? (*names)[i] : std::string(); };
}

// nameMember is the member that names an entry; fallback names entries without one.
template <class T>
std::vector<T> ReadList(const std::filesystem::path& dir, const std::string& file, const char* nameMember,
                        const EntryNamer& fallback = nullptr) {
    std::string text = ReadFile(dir, file);
    EntryNamer raw = RawNamer(text, nameMember);
    // The name in the raw text wins and the fallback is asked only when there is none. The
    // function refers to raw and fallback by reference, so it must not be kept after ReadList
    // returns.
    EntryNamer namer = [&](size_t i) {
        std::string n = raw(i);
        return n.empty() && fallback ? fallback(i) : n;
    };
    try {
        auto doc = JsonDocument::Parse(text);
        if (doc.root().kind() != JsonNode::Kind::Object || !doc.root().Member("Items"))
            FailFile(file, "expected an object with the list of entries in \"Items\"");
        // The check starts at the wrapper, so stray members beside "Items" are caught as well, and
        // paths begin with Items[...] as FailCodec expects. It runs before decoding, which gives
        // no error for an unknown member.
        CheckKnownMembers<JsonHelper::Wrapper<T>>(doc.root(), "");
        return JsonHelper::FromJson<T>(text);
    } catch (const JsonError& e) {
        // A JsonError can come from the parser or from a later step on well-formed text. Testing
        // the text again tells the two apart: broken syntax has no entry to name, the rest does.
        if (!JsonDocument::IsValid(text)) FailMalformed(file, e.what());
        FailCodec(file, e.what(), namer);
    }
}

struct LevelTables {
    std::vector<int> LevelsExp;
    std::vector<int> LevelsRankingPoints;
    LK_FIELDS(LevelsExp, LevelsRankingPoints)
};

// Like ReadList, but the file is one object with two arrays instead of a list of entries. There
// are no entries to name, so the namer is null and errors give only a field.
LevelTables ReadLevels(const std::filesystem::path& dir, const std::string& file) {
    std::string text = ReadFile(dir, file);
    try {
        auto doc = JsonDocument::Parse(text);
        CheckKnownMembers<LevelTables>(doc.root(), "");
        return json::FromText<LevelTables>(text);
    } catch (const JsonError& e) {
        if (!JsonDocument::IsValid(text)) FailMalformed(file, e.what());
        FailCodec(file, e.what(), nullptr);
    }
}

// ---------------------------------------------------------------- checks

bool IsColour(const std::string& s) {
    // A colour is # and exactly six hex digits in either case: "#1a2B3c" passes, "#FFF" fails on
    // length.
    if (s.size() != 7 || s[0] != '#') return false;
    // The cast is needed because isxdigit is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    return std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Upper-case words joined by underscores.
bool IsTextKey(const std::string& s) {
    // Digits count as word characters too. "FISH_PIKE" and "MAP_2" pass; "_FISH", "FISH__PIKE" and
    // "Fish_Pike" fail. An empty key fails here, before front() and back() would read it.
    if (s.empty() || s.front() == '_' || s.back() == '_') return false;
    char prev = 0;
    for (char c : s) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok || (c == '_' && prev == '_')) return false;
        prev = c;
    }
    return true;
}

// One catalog file under check; knows how to name its entries.
struct Checker {
    std::string file;
    EntryNamer namer;

    // The index must be that of an existing entry, because most namers index their list directly.
    [[noreturn]] void Fail(size_t i, const std::string& field, const std::string& what) const {
        FailEntry(file, i, namer(i), field, what);
    }
};

struct Context {
    const Catalogs& c;
    // Index 0 of LevelsExp is not a level, so a table of 3 values has levels 1 and 2 and this
    // returns 2.
    int maxLevel() const { return static_cast<int>(c.LevelsExp.size()) - 1; }
    // A fish id is its position in gameFish: with 24 species the ids run from 0 to 23. Reordering
    // that file therefore changes what the ids in the other files refer to.
    bool fishExists(int id) const { return id >= 0 && static_cast<size_t>(id) < c.gameFish.size(); }
};

// An empty list passes. A bad id is reported with its place, for example acceptFishId[2].
void CheckFishIds(const Checker& ck, const Context& ctx, size_t i, const std::string& field, const std::vector<int>& ids) {
    for (size_t k = 0; k < ids.size(); ++k)
        if (!ctx.fishExists(ids[k]))
            ck.Fail(i, field + "[" + std::to_string(k) + "]", "no fish with id " + std::to_string(ids[k]));
}

void CheckLevel(const Checker& ck, const Context& ctx, size_t i, const std::string& field, int level) {
    if (level < 1 || level > ctx.maxLevel())
        ck.Fail(i, field,
                "level " + std::to_string(level) + " does not exist (levels go from 1 to " +
                    std::to_string(ctx.maxLevel()) + ")");
}

// What every gear record shares.
template <class G>
void CheckGear(const Checker& ck, const Context& ctx, const std::vector<G>& list, const std::string& what) {
    // This comes first because the starter test below, and the one in CheckBaits, read entry 0
    // without looking at the size.
    if (list.empty()) FailFile(ck.file, "no entries; entry 0 is the " + what + " a new player owns");
    for (size_t i = 0; i < list.size(); ++i) {
        const G& g = list[i];
        if (g.name.empty()) ck.Fail(i, "name", "must not be empty");
        if (g.model.empty()) ck.Fail(i, "model", "must name a model");
        CheckLevel(ck, ctx, i, "Level", g.Level);
        // The tint is optional: an empty one passes, and one that is given must be a full colour.
        if (!g.tint.empty() && !IsColour(g.tint)) ck.Fail(i, "tint", Quote(g.tint) + " is not a colour \"#RRGGBB\"");
    }
    if (list[0].Level != 1) ck.Fail(0, "Level", "the starter " + what + " must be usable from level 1");
}

template <class E>
void CheckEnum(const Checker& ck, size_t i, const std::string& field, E value, int count) {
    // The count is exclusive: a count of 5 accepts 0 to 4. The number is tested because an enum
    // variable can hold a value that has no enumerator.
    int v = static_cast<int>(value);
    if (v < 0 || v >= count)
        ck.Fail(i, field, std::to_string(v) + " is not one of 0 to " + std::to_string(count - 1));
}

void CheckPositive(const Checker& ck, size_t i, const std::string& field, float v) {
    // Written as !(v > 0) rather than v <= 0 so that NaN is rejected along with zero and negative
    // values.
    if (!(v > 0)) ck.Fail(i, field, "must be greater than 0, found " + Num(v));
}

void CheckRange(const Checker& ck, size_t i, const std::string& field, const Vector2& r, bool minPositive) {
    // x is the smallest value and y the largest, and equal ends are allowed. A range of 0 to 5
    // passes unless minPositive is set. As in CheckPositive, the negated comparisons also reject
    // NaN at either end.
    if (minPositive ? !(r.x > 0) : !(r.x >= 0))
        ck.Fail(i, field, std::string("smallest value must be ") + (minPositive ? "greater than 0" : "0 or more") +
                              ", found " + Num(r.x));
    if (!(r.x <= r.y)) ck.Fail(i, field, "smallest " + Num(r.x) + " is above largest " + Num(r.y));
}

void CheckFish(const Context& ctx) {
    Checker ck{CatalogLoader::kFishFile, [&](size_t i) { return ctx.c.gameFish[i].name; }};
    if (ctx.c.gameFish.empty()) FailFile(ck.file, "no entries");
    for (size_t i = 0; i < ctx.c.gameFish.size(); ++i) {
        const GameFish& f = ctx.c.gameFish[i];
        if (f.name.empty()) ck.Fail(i, "name", "must not be empty");
        if (!IsTextKey(f.name_language_key))
            ck.Fail(i, "name_language_key", Quote(f.name_language_key) + " is not a text key such as \"FISH_PIKE\"");
        if (f.model.empty()) ck.Fail(i, "model", "a species needs at least one model");
        // Reading model[0] relies on the line before having thrown for an empty list. Only the
        // first model must be filled in; later ones may be empty.
        if (f.model[0].empty()) ck.Fail(i, "model[0]", "the first model must not be empty");
        for (size_t k = 0; k < f.ModelTypeWeight.size(); ++k) {
            std::string field = "ModelTypeWeight[" + std::to_string(k) + "]";
            CheckPositive(ck, i, field, f.ModelTypeWeight[k]);
            // Strictly ascending: 2, 5, 9 passes, while 2, 5, 5 fails at ModelTypeWeight[2]. No
            // thresholds at all is accepted.
            if (k > 0 && !(f.ModelTypeWeight[k] > f.ModelTypeWeight[k - 1]))
                ck.Fail(i, field, "thresholds must ascend, " + Num(f.ModelTypeWeight[k]) + " follows " +
                                      Num(f.ModelTypeWeight[k - 1]));
        }
        CheckPositive(ck, i, "maxGameWeight", f.maxGameWeight);
        if (f.speciesExp < 0) ck.Fail(i, "speciesExp", "must not be negative");
        if (f.speciesCoins < 0) ck.Fail(i, "speciesCoins", "must not be negative");
        const auto& keys = f.weightLengthCurve.keys;
        if (keys.empty()) ck.Fail(i, "weightLengthCurve.keys", "the curve needs at least one key");
        for (size_t k = 0; k < keys.size(); ++k) {
            std::string field = "weightLengthCurve.keys[" + std::to_string(k) + "]";
            CheckPositive(ck, i, field + ".value", keys[k].value);
            // A key's time is a weight here. Two keys at the same weight are refused, so the curve
            // has one value for each weight it lists.
            if (k > 0 && !(keys[k].time > keys[k - 1].time))
                ck.Fail(i, field + ".time",
                        "keys must ascend in weight, " + Num(keys[k].time) + " follows " + Num(keys[k - 1].time));
        }
        CheckPositive(ck, i, "look.lengthToDepth", f.look.lengthToDepth);
        // Field names are paired with pointers to the strings, so one loop covers the five colours
        // without copying them.
        const std::pair<const char*, const std::string*> colours[] = {{"look.back", &f.look.back},
                                                                      {"look.flank", &f.look.flank},
                                                                      {"look.belly", &f.look.belly},
                                                                      {"look.fins", &f.look.fins},
                                                                      {"look.markingColor", &f.look.markingColor}};
        for (const auto& [field, value] : colours)
            if (!IsColour(*value)) ck.Fail(i, field, Quote(*value) + " is not a colour \"#RRGGBB\"");
    }
}

void CheckRods(const Context& ctx) {
    const auto& list = ctx.c.gameRods;
    Checker ck{CatalogLoader::kRodsFile, [&](size_t i) { return list[i].name; }};
    CheckGear(ck, ctx, list, "rod");
    for (size_t i = 0; i < list.size(); ++i) {
        CheckEnum(ck, i, "type", list[i].type, 5);
        CheckPositive(ck, i, "strength", list[i].strength);
        CheckPositive(ck, i, "maxRange", static_cast<float>(list[i].maxRange));
        // The casting range may start at 0, so only a negative or reversed one fails.
        CheckRange(ck, i, "cw", list[i].cw, false);
    }
}

void CheckReels(const Context& ctx) {
    const auto& list = ctx.c.gameReels;
    Checker ck{CatalogLoader::kReelsFile, [&](size_t i) { return list[i].name; }};
    CheckGear(ck, ctx, list, "reel");
    for (size_t i = 0; i < list.size(); ++i) {
        CheckEnum(ck, i, "type", list[i].type, 5);
        CheckPositive(ck, i, "strength", list[i].strength);
    }
}

void CheckLines(const Context& ctx) {
    const auto& list = ctx.c.gameLines;
    Checker ck{CatalogLoader::kLinesFile, [&](size_t i) { return list[i].name; }};
    CheckGear(ck, ctx, list, "line");
    for (size_t i = 0; i < list.size(); ++i) {
        CheckEnum(ck, i, "type", list[i].type, 3);
        CheckPositive(ck, i, "length", static_cast<float>(list[i].length));
        CheckPositive(ck, i, "strength", list[i].strength);
        CheckPositive(ck, i, "size", list[i].size);
    }
}

void CheckBaits(const Context& ctx) {
    const auto& list = ctx.c.gameBaits;
    Checker ck{CatalogLoader::kBaitsFile, [&](size_t i) { return list[i].name; }};
    CheckGear(ck, ctx, list, "bait");
    // Entry 0 exists at this point, because CheckGear throws for an empty list.
    if (!list[0].isNaturalBait) ck.Fail(0, "isNaturalBait", "the starter bait must be a natural bait");
    for (size_t i = 0; i < list.size(); ++i) {
        const GameBaits& b = list[i];
        // Other baits may leave the key empty or in a different form, since only natural ones are
        // shown by it.
        if (b.isNaturalBait && !IsTextKey(b.name_language_key))
            ck.Fail(i, "name_language_key",
                    Quote(b.name_language_key) + " is not a text key such as \"BAIT_EARTHWORM\"; natural baits "
                                                 "are shown by it");
        if (b.efficacy < 0 || b.efficacy > 100)
            ck.Fail(i, "efficacy", "must be a percentage from 0 to 100, found " + std::to_string(b.efficacy));
        if (b.amount < 1) ck.Fail(i, "amount", "a purchase holds at least 1 piece");
        CheckEnum(ck, i, "typeOfLure", b.typeOfLure, 4);
        CheckEnum(ck, i, "speedDeep", b.speedDeep, 3);
        CheckFishIds(ck, ctx, i, "acceptFishId", b.acceptFishId);
        CheckFishIds(ck, ctx, i, "IdFishImagesForInfo", b.IdFishImagesForInfo);
    }
}

void CheckHooks(const Context& ctx) {
    const auto& list = ctx.c.gameHooks;
    Checker ck{CatalogLoader::kHooksFile, [&](size_t i) { return list[i].name; }};
    CheckGear(ck, ctx, list, "hook");
    for (size_t i = 0; i < list.size(); ++i) {
        CheckRange(ck, i, "weightFishAccept", list[i].weightFishAccept, false);
        // CheckRange lets 0 to 0 through, which would fit no fish with a weight, so the upper end
        // must also be above 0.
        CheckPositive(ck, i, "weightFishAccept", list[i].weightFishAccept.y);
        if (list[i].amount < 1) ck.Fail(i, "amount", "a pack holds at least 1 hook");
    }
}

void CheckFloats(const Context& ctx) {
    const auto& list = ctx.c.gameFloats;
    Checker ck{CatalogLoader::kFloatsFile, [&](size_t i) { return list[i].name; }};
    CheckGear(ck, ctx, list, "float");
    for (size_t i = 0; i < list.size(); ++i) CheckPositive(ck, i, "weight", list[i].weight);
}

// Returns an empty name past the last map, which lets the quest namer fall back to the quest's
// country.
std::string MapName(const Context& ctx, size_t i) {
    return i < ctx.c.locationsData.size() ? ctx.c.locationsData[i].name : std::string();
}

void CheckLocations(const Context& ctx) {
    const auto& list = ctx.c.locationsData;
    Checker ck{CatalogLoader::kLocationsFile, [&](size_t i) { return list[i].name; }};
    if (list.empty()) FailFile(ck.file, "no entries; map 0 is the starter map");
    std::set<std::string> names, scenes;
    for (size_t i = 0; i < list.size(); ++i) {
        const LocationsData& l = list[i];
        if (l.name.empty()) ck.Fail(i, "name", "must not be empty");
        // insert() reports false when the value is already in the set, so the second of two equal
        // names is the entry blamed. The comparison is exact: names that differ in case count as
        // different. Scenes are tested the same way.
        if (!names.insert(l.name).second) ck.Fail(i, "name", "another map already has this name");
        if (!IsTextKey(l.desc_language_key))
            ck.Fail(i, "desc_language_key",
                    Quote(l.desc_language_key) + " is not a text key such as \"LOCATION_POLAND_DESC\"");
        CheckLevel(ck, ctx, i, "levelReq", l.levelReq);
        if (l.priceLicenceSilver < 0) ck.Fail(i, "priceLicenceSilver", "must not be negative");
        if (l.priceLicenceGold < 0) ck.Fail(i, "priceLicenceGold", "must not be negative");
        if (l.sceneName.empty()) ck.Fail(i, "sceneName", "must name the map's scene");
        if (!scenes.insert(l.sceneName).second) ck.Fail(i, "sceneName", "another map already uses this scene");
        CheckFishIds(ck, ctx, i, "ShowFishIdIcons", l.ShowFishIdIcons);
    }
}

void CheckFishLocations(const Context& ctx) {
    const auto& list = ctx.c.fishLocation;
    Checker ck{CatalogLoader::kFishLocationsFile, [&](size_t i) { return MapName(ctx, i); }};
    // Entry i describes map i, with nothing but its position to link them. Equal lengths also let
    // this function and CheckQuests go through both lists with one index.
    if (list.size() != ctx.c.locationsData.size())
        FailFile(ck.file, "has " + Count(list.size(), "entry", "entries") + " but " + CatalogLoader::kLocationsFile + " has " +
                              Count(ctx.c.locationsData.size(), "map", "maps") + "; one entry per map");
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& fishes = list[i].fishes;
        if (fishes.empty()) ck.Fail(i, "fishes", "a map needs at least one fish");
        for (size_t k = 0; k < fishes.size(); ++k) {
            std::string field = "fishes[" + std::to_string(k) + "]";
            int id = fishes[k].fishID;
            // Must come before gameFish[id] is read below, which has no bounds test of its own.
            if (!ctx.fishExists(id)) ck.Fail(i, field + ".fishID", "no fish with id " + std::to_string(id));
            CheckRange(ck, i, field + ".weight", fishes[k].weight, true);
            const GameFish& f = ctx.c.gameFish[id];
            // The largest weight on a map may equal the species' limit but not pass it. With a
            // limit of 25, a range of 2 to 25 passes and 2 to 30 fails.
            if (fishes[k].weight.y > f.maxGameWeight)
                ck.Fail(i, field + ".weight",
                        "largest " + Num(fishes[k].weight.y) + " kg is above the largest " + f.name + " (" +
                            Num(f.maxGameWeight) + " kg)");
        }
    }
}

void CheckQuests(const Context& ctx) {
    const auto& list = ctx.c.gameQuests;
    Checker ck{CatalogLoader::kQuestsFile, [&](size_t i) {
                   std::string map = MapName(ctx, i);
                   return map.empty() ? list[i].country : map;
               }};
    if (list.size() != ctx.c.locationsData.size())
        FailFile(ck.file, "has " + Count(list.size(), "entry", "entries") + " but " + CatalogLoader::kLocationsFile + " has " +
                              Count(ctx.c.locationsData.size(), "map", "maps") + "; one quest per map");
    for (size_t i = 0; i < list.size(); ++i) {
        const GameQuests& q = list[i];
        // Quests belong to maps by position, and the repeated name guards that link: swapping two
        // quests in the file, or renaming a map in one file alone, is caught here.
        if (q.country != MapName(ctx, i))
            ck.Fail(i, "country", Quote(q.country) + " differs from the map's name " + Quote(MapName(ctx, i)));
        if (q.tasks.empty()) ck.Fail(i, "tasks", "a quest needs at least one task");
        for (size_t k = 0; k < q.tasks.size(); ++k) {
            const GameQuests::Task& t = q.tasks[k];
            std::string field = "tasks[" + std::to_string(k) + "]";
            // A task's id doubles as its index, so inserting or removing a task means renumbering
            // those after it.
            if (t.taskID != static_cast<int>(k))
                ck.Fail(i, field + ".taskID",
                        "is " + std::to_string(t.taskID) + " but must equal its position " + std::to_string(k));
            // -1 skips the species tests. A real id must exist and also be among the fishes of the
            // quest's own map.
            if (t.fishID != -1) {
                if (!ctx.fishExists(t.fishID))
                    ck.Fail(i, field + ".fishID", "no fish with id " + std::to_string(t.fishID));
                // Indexing by i relies on CheckFishLocations having run before and found one entry
                // per map.
                const auto& fishes = ctx.c.fishLocation[i].fishes;
                bool lives = std::any_of(fishes.begin(), fishes.end(),
                                         [&](const GameFishOnLocation::Fishes& f) { return f.fishID == t.fishID; });
                if (!lives)
                    ck.Fail(i, field + ".fishID",
                            ctx.c.gameFish[t.fishID].name + " (id " + std::to_string(t.fishID) +
                                ") does not live on this map");
            }
            if (t.amountFish != -1 && t.amountFish < 1)
                ck.Fail(i, field + ".amountFish", "must be -1 (no count) or at least 1");
            if (t.amountFishTotalWeight != -1 && !(t.amountFishTotalWeight > 0))
                ck.Fail(i, field + ".amountFishTotalWeight", "must be -1 (no weight) or greater than 0");
            // Either goal may be -1, but not both: a count of -1 with a total weight of 5 passes.
            if (t.amountFish == -1 && t.amountFishTotalWeight == -1)
                ck.Fail(i, field, "needs a fish count, a total weight or both; it could never be completed");
            if (t.durationTime < 1) ck.Fail(i, field + ".durationTime", "must be at least 1 second");
            if (t.rankingPointsPrize < 0) ck.Fail(i, field + ".rankingPointsPrize", "must not be negative");
            if (t.coinsPrize < 0) ck.Fail(i, field + ".coinsPrize", "must not be negative");
            if (t.coinsBuyQuest < 0) ck.Fail(i, field + ".coinsBuyQuest", "must not be negative");
        }
    }
}

void CheckLevels(const Catalogs& c) {
    const std::string file = CatalogLoader::kLevelsFile;
    // maxLevel() comes from the size of this table, so the smallest accepted one has two values
    // and gives level 1.
    if (c.LevelsExp.size() < 2) FailFile(file, "field LevelsExp: needs index 0 (unused) and at least level 1");
    if (c.LevelsExp.size() != c.LevelsRankingPoints.size())
        FailFile(file, "field LevelsRankingPoints: has " + std::to_string(c.LevelsRankingPoints.size()) +
                           " values but LevelsExp has " + std::to_string(c.LevelsExp.size()) + "; one per level");
    // Starts at 1, so whatever stands at index 0 is accepted. Experience must be above 0, while
    // ranking points may be 0.
    for (size_t l = 1; l < c.LevelsExp.size(); ++l) {
        if (c.LevelsExp[l] <= 0)
            FailFile(file, "field LevelsExp[" + std::to_string(l) + "]: experience for level " + std::to_string(l) +
                               " must be greater than 0, found " + std::to_string(c.LevelsExp[l]));
        if (c.LevelsRankingPoints[l] < 0)
            FailFile(file, "field LevelsRankingPoints[" + std::to_string(l) + "]: must not be negative");
    }
}

}  // namespace

void CatalogLoader::Validate(const Catalogs& c) {
    // The context refers to c without copying it. CheckLevels goes first because the level tests
    // of gear and maps need a valid table, CheckFish precedes the checks that look up fish ids,
    // and CheckFishLocations must precede CheckQuests, which reads its list by map index.
    Context ctx{c};
    CheckLevels(c);
    CheckFish(ctx);
    CheckRods(ctx);
    CheckReels(ctx);
    CheckLines(ctx);
    CheckBaits(ctx);
    CheckHooks(ctx);
    CheckFloats(ctx);
    CheckLocations(ctx);
    CheckFishLocations(ctx);
    CheckQuests(ctx);
}

Catalogs CatalogLoader::Load(const std::string& contentDir) {
    const std::filesystem::path dir = std::filesystem::path(contentDir) / "catalog";
    // Filled step by step and returned only after Validate, so a caller gets a complete catalog or
    // an exception, not a partial one.
    Catalogs c;

    LevelTables levels = ReadLevels(dir, kLevelsFile);
    c.LevelsExp = std::move(levels.LevelsExp);
    c.LevelsRankingPoints = std::move(levels.LevelsRankingPoints);

    c.gameFish = ReadList<GameFish>(dir, kFishFile, "name");
    c.gameRods = ReadList<GameRods>(dir, kRodsFile, "name");
    c.gameReels = ReadList<GameReels>(dir, kReelsFile, "name");
    c.gameLines = ReadList<GameLines>(dir, kLinesFile, "name");
    c.gameBaits = ReadList<GameBaits>(dir, kBaitsFile, "name");
    c.gameHooks = ReadList<GameHooks>(dir, kHooksFile, "name");
    c.gameFloats = ReadList<GameFloats>(dir, kFloatsFile, "name");
    c.locationsData = ReadList<LocationsData>(dir, kLocationsFile, "name");

    // Map entries are named after their map.
    const auto* maps = &c.locationsData;
    // Needs locationsData to be loaded already, and points into the local c, so it serves only the
    // two reads below. Past the last map it gives an empty name, because the lengths are not
    // compared until Validate.
    EntryNamer mapName = [maps](size_t i) { return i < maps->size() ? (*maps)[i].name : std::string(); };
    c.fishLocation = ReadList<GameFishOnLocation>(dir, kFishLocationsFile, "", mapName);
    c.gameQuests = ReadList<GameQuests>(dir, kQuestsFile, "", mapName);

    Validate(c);
    return c;
}

}  // namespace lakeside
