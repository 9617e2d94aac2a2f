#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lakeside {

// A text that is not JSON, or not JSON of the expected shape. The message names the
// member path ("Items[3].wear") where it went wrong.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A read-only view of one value inside a parsed JsonDocument.
class JsonNode {
public:
    enum class Kind { Null, Bool, Integer, Float, String, Array, Object };

    Kind kind() const;
    const char* kindName() const;
    bool IsNull() const { return kind() == Kind::Null; }
    bool IsNumber() const { return kind() == Kind::Integer || kind() == Kind::Float; }

    bool AsBool() const;
    int64_t AsInt64() const;  // integers, and floats with no fraction
    double AsDouble() const;
    std::string AsString() const;

    size_t size() const;  // array elements or object members
    JsonNode operator[](size_t index) const;
    std::optional<JsonNode> Member(std::string_view key) const;
    std::vector<std::pair<std::string, JsonNode>> Members() const;
    std::string Dump() const;  // compact text of this value

private:
    friend class JsonDocument;
    explicit JsonNode(const void* p) : p_(p) {}
    const void* p_;
};

class JsonDocument {
public:
    // Throws JsonError with the parser's position on malformed text.
    static JsonDocument Parse(std::string_view text);
    static bool IsValid(std::string_view text);
    JsonNode root() const;

    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;
    ~JsonDocument();

private:
    JsonDocument();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lakeside
