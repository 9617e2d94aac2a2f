#pragma once
#include <string>

namespace lakeside {

class JsonWriter;
class JsonNode;

// A picture by name. Icons are drawn procedurally from their name ("rod:3", "coins_gold"),
// so a sprite is only a reference; an empty name is no picture.
struct Sprite {
    std::string name;

    Sprite() = default;
    Sprite(std::string n) : name(std::move(n)) {}
    Sprite(const char* n) : name(n) {}
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const Sprite&) const = default;
};

// Written as its name.
void WriteJson(JsonWriter& w, const Sprite& s);
void ReadJson(const JsonNode& n, Sprite& s);

}  // namespace lakeside
