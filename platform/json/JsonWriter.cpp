/*
 * Appends JSON to one string, using a single flag instead of a nesting stack to place commas.
 * Values, keys and opening brackets go through Separate first; opening brackets and keys then
 * clear the flag, and closing brackets set it. Nothing checks the sequence, so callers must
 * balance Begin with End and follow each Key with one value.
 */
#include "platform/json/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace lakeside {

void JsonWriter::Separate() {
    if (needComma_) out_ += ',';
    needComma_ = true;
}

void JsonWriter::BeginObject() {
    Separate();
    out_ += '{';
    needComma_ = false;
}
void JsonWriter::EndObject() {
    out_ += '}';
    // Set even after an empty object, because the object is itself a finished value and whatever
    // follows it needs a comma.
    needComma_ = true;
}
void JsonWriter::BeginArray() {
    Separate();
    out_ += '[';
    needComma_ = false;
}
void JsonWriter::EndArray() {
    out_ += ']';
    needComma_ = true;
}
void JsonWriter::Key(std::string_view key) {
    Separate();
    AppendJsonString(out_, key);
    out_ += ':';
    needComma_ = false;
}
void JsonWriter::Int(int64_t v) {
    Separate();
    // The longest int64_t, with its sign, takes 20 characters.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
}
void JsonWriter::Float(float v) {
    Separate();
    if (!std::isfinite(v)) {
        out_ += '0';  // JSON has no NaN or infinity
        return;
    }
    char buf[32];
    // Formats as float, not double: 0.1f gives 0.1, where widening first would give
    // 0.10000000149011612. 1.0f gives 1, which reads back as Integer kind but which AsDouble
    // accepts.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
}
void JsonWriter::Double(double v) {
    Separate();
    if (!std::isfinite(v)) {
        out_ += '0';
        return;
    }
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
}
void JsonWriter::Bool(bool v) {
    Separate();
    out_ += v ? "true" : "false";
}
void JsonWriter::String(std::string_view v) {
    Separate();
    AppendJsonString(out_, v);
}
void JsonWriter::Null() {
    Separate();
    out_ += "null";
}
void JsonWriter::Raw(std::string_view json) {
    Separate();
    out_ += json;
}

void AppendJsonString(std::string& out, std::string_view v) {
    out += '"';
    // As unsigned char, UTF-8 bytes from 0x80 up are not negative, so they miss the
    // control-character test and are copied unchanged.
    for (unsigned char c : v) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20) {
                    static const char* hex = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

}  // namespace lakeside
