#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace lakeside {

// Compact JSON text, written straight into a string.
class JsonWriter {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view key);
    void Int(int64_t v);
    void Float(float v);    // shortest text that reads back to the same 32-bit value
    void Double(double v);
    void Bool(bool v);
    void String(std::string_view v);
    void Null();
    void Raw(std::string_view json);  // an already encoded value

    std::string& str() { return out_; }
    std::string take() { return std::move(out_); }

private:
    void Separate();
    std::string out_;
    bool needComma_ = false;
};

void AppendJsonString(std::string& out, std::string_view v);

}  // namespace lakeside
