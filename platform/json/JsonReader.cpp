/*
 * Parses text with nlohmann::json and hands out JsonNode views that point straight into the parsed
 * tree. A node owns nothing, so the document must outlive it; moving a document keeps its nodes
 * valid, because the tree sits on the heap behind impl_. The typed accessors check the stored kind
 * and throw JsonError on a mismatch, without a path, which the codec adds.
 */
#include "platform/json/JsonReader.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace lakeside {

using njson = nlohmann::ordered_json;

namespace {
// Nodes store a void pointer so that the header needs no nlohmann type; it has to point at an
// njson value.
const njson& J(const void* p) { return *static_cast<const njson*>(p); }
}  // namespace

struct JsonDocument::Impl {
    njson value;
};

JsonDocument::JsonDocument() : impl_(std::make_unique<Impl>()) {}
// The moves and the destructor are defaulted here, where Impl is complete, because unique_ptr
// needs the full type to delete it.
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

JsonDocument JsonDocument::Parse(std::string_view text) {
    JsonDocument d;
    try {
        d.impl_->value = njson::parse(text.begin(), text.end());
    } catch (const njson::exception& e) {
        throw JsonError(std::string("not valid JSON: ") + e.what());
    }
    return d;
}

bool JsonDocument::IsValid(std::string_view text) { return njson::accept(text.begin(), text.end()); }

JsonNode JsonDocument::root() const { return JsonNode(&impl_->value); }

JsonNode::Kind JsonNode::kind() const {
    const njson& j = J(p_);
    switch (j.type()) {
        case njson::value_t::boolean: return Kind::Bool;
        case njson::value_t::number_integer:
        // The parser stores 5 as unsigned and -5 as signed; both count as Integer.
        case njson::value_t::number_unsigned: return Kind::Integer;
        case njson::value_t::number_float: return Kind::Float;
        case njson::value_t::string: return Kind::String;
        case njson::value_t::array: return Kind::Array;
        case njson::value_t::object: return Kind::Object;
        default: return Kind::Null;
    }
}

const char* JsonNode::kindName() const {
    switch (kind()) {
        case Kind::Null: return "null";
        case Kind::Bool: return "a boolean";
        case Kind::Integer: return "an integer";
        case Kind::Float: return "a number";
        case Kind::String: return "a string";
        case Kind::Array: return "an array";
        case Kind::Object: return "an object";
    }
    return "?";
}

bool JsonNode::AsBool() const {
    if (kind() != Kind::Bool) throw JsonError(std::string("expected a boolean, found ") + kindName());
    return J(p_).get<bool>();
}

int64_t JsonNode::AsInt64() const {
    const njson& j = J(p_);
    // Handled before the signed case, since converting 9223372036854775808 directly to int64_t
    // would wrap to a negative number.
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT64_MAX)) throw JsonError("integer out of range");
        return static_cast<int64_t>(u);
    }
    if (j.is_number_integer()) return j.get<int64_t>();
    if (j.is_number_float()) {
        double d = j.get<double>();
        // 3.0 gives 3, while 2.5 throws. The bound lies just under 2^63, about 9.223e18, so the
        // cast cannot overflow; 1e19 throws as well.
        if (std::floor(d) == d && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
        throw JsonError("expected an integer, found a fraction");
    }
    throw JsonError(std::string("expected an integer, found ") + kindName());
}

double JsonNode::AsDouble() const {
    const njson& j = J(p_);
    if (!j.is_number()) throw JsonError(std::string("expected a number, found ") + kindName());
    return j.get<double>();
}

std::string JsonNode::AsString() const {
    if (kind() != Kind::String) throw JsonError(std::string("expected a string, found ") + kindName());
    return J(p_).get<std::string>();
}

size_t JsonNode::size() const {
    const njson& j = J(p_);
    return (j.is_array() || j.is_object()) ? j.size() : 0;
}

// A bad index or a non-array makes at() throw nlohmann's own exception, not JsonError, so check
// the kind and size first, as the codec does.
JsonNode JsonNode::operator[](size_t index) const { return JsonNode(&J(p_).at(index)); }

// Empty both for an absent key and for a value that is not an object; a member holding null still
// returns a node.
std::optional<JsonNode> JsonNode::Member(std::string_view key) const {
    const njson& j = J(p_);
    if (!j.is_object()) return std::nullopt;
    auto it = j.find(std::string(key));
    if (it == j.end()) return std::nullopt;
    return JsonNode(&*it);
}

std::vector<std::pair<std::string, JsonNode>> JsonNode::Members() const {
    std::vector<std::pair<std::string, JsonNode>> out;
    const njson& j = J(p_);
    if (!j.is_object()) return out;
    // ordered_json keeps insertion order, so members come out in the order of the text.
    for (auto it = j.begin(); it != j.end(); ++it) out.emplace_back(it.key(), JsonNode(&it.value()));
    return out;
}

std::string JsonNode::Dump() const {
    // Our writer's float form, so values round-trip as they were written.
    return J(p_).dump(-1, ' ', false, njson::error_handler_t::replace);
}

}  // namespace lakeside
