#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JsonCodec.h"

namespace lakeside {

// Lists of records are stored as {"Items":[...]}.
class JsonHelper {
public:
    template <class T>
    struct Wrapper {
        std::vector<T> Items;
        LK_FIELDS(Items)
    };

    template <class T>
    static std::string ToJson(const std::vector<T>& items) {
        JsonWriter w;
        w.BeginObject();
        w.Key("Items");
        json::Write(w, items);
        w.EndObject();
        return w.take();
    }

    // Throws JsonError when the text is not JSON of that shape.
    template <class T>
    static std::vector<T> FromJson(std::string_view text) {
        return json::FromText<Wrapper<T>>(text).Items;
    }

    // A bare array from the server, wrapped so FromJson can read it.
    static std::string fixJson(std::string_view value) { return "{\"Items\":" + std::string(value) + "}"; }
};

}  // namespace lakeside
