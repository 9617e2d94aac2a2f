/*
 * Stores a sprite in JSON as its bare name; a node that is not a string reads back as no picture.
 */
#include "platform/engine/Sprite.h"

#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"

namespace lakeside {

void WriteJson(JsonWriter& w, const Sprite& s) { w.String(s.name); }
void ReadJson(const JsonNode& n, Sprite& s) { s.name = n.kind() == JsonNode::Kind::String ? n.AsString() : ""; }

}  // namespace lakeside
