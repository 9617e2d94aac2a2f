/*
 * Converts C++ values to and from JSON by choosing a branch on the value's type at compile time.
 * Records pass a FieldWriter or FieldReader to VisitFields, which calls back into Write or Read
 * for each member, so nested records and lists recurse. Reading carries one shared path string
 * that grows on the way down and is cut back on the way up, so that an error can name the member
 * where it arose. Types no branch covers fall through to their own WriteJson or ReadJson.
 */
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/json/JsonReader.h"
#include "platform/json/JsonWriter.h"
#include "platform/json/Record.h"

#include <glm/vec2.hpp>

namespace lakeside::json {

// A value type can opt in by offering these two free functions (found by lookup):
//   void WriteJson(JsonWriter&, const T&);   void ReadJson(const JsonNode&, T&);

template <class T>
concept RecordType = requires(T t) { T::FieldNames(); };

// Declared ahead of the field visitors because they call these templates. For types such as int or
// std::vector<int>, argument-dependent lookup would not find the later definitions in this
// namespace.
template <class T>
void Write(JsonWriter& w, const T& v);
template <class T>
void Read(const JsonNode& n, T& v, std::string& path);

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

struct FieldWriter {
    JsonWriter& w;
    template <class M>
    void operator()(std::string_view name, const M& m) {
        w.Key(name);
        Write(w, m);
    }
};

struct FieldReader {
    const JsonNode& node;
    std::string& path;
    template <class M>
    void operator()(std::string_view name, M& m) {
        // Missing members keep their defaults; unknown members are never asked for.
        auto child = node.Member(name);
        // An explicit null counts as missing, so {"wear":null} leaves wear as it was.
        if (!child || child->IsNull()) return;
        // Remembers the length to cut back to. With "Items[3]" the mark is 8; the path becomes
        // "Items[3].wear" for the nested read and then shrinks to 8 characters again. At the root
        // no dot is added.
        size_t mark = path.size();
        if (!path.empty()) path += '.';
        path += name;
        Read(*child, m, path);
        path.resize(mark);
    }
};

[[noreturn]] void Fail(const std::string& path, const std::string& what);
int32_t ToInt32(int64_t v, const std::string& path);
}  // namespace detail

template <class T>
void Write(JsonWriter& w, const T& v) {
    if constexpr (RecordType<T>) {
        w.BeginObject();
        detail::FieldWriter fw{w};
        v.VisitFields(fw);
        w.EndObject();
    } else if constexpr (std::is_same_v<T, bool>) {
        // Tested before the integral branch, because bool is an integral type too and would
        // otherwise be written as 0 or 1.
        w.Bool(v);
    } else if constexpr (std::is_enum_v<T>) {
        // Enums are stored by number, so renumbering an enumerator changes the meaning of text
        // already written.
        w.Int(static_cast<int64_t>(v));
    } else if constexpr (std::is_integral_v<T>) {
        w.Int(static_cast<int64_t>(v));
    } else if constexpr (std::is_same_v<T, float>) {
        w.Float(v);
    } else if constexpr (std::is_same_v<T, double>) {
        w.Double(v);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        w.String(v);
    } else if constexpr (std::is_same_v<T, glm::vec2>) {
        // A pair such as a smallest and largest weight: [x, y].
        w.BeginArray();
        w.Float(v.x);
        w.Float(v.y);
        w.EndArray();
    } else if constexpr (detail::IsVector<T>::value || detail::IsArray<T>::value) {
        w.BeginArray();
        for (const auto& e : v) Write(w, e);
        w.EndArray();
    } else {
        WriteJson(w, v);
    }
}

template <class T>
void Read(const JsonNode& n, T& v, std::string& path) {
    // Each level of nesting has its own try, so an accessor's error is caught first by the
    // innermost Read, while path still names the failing value.
    try {
        if constexpr (RecordType<T>) {
            if (n.kind() != JsonNode::Kind::Object)
                detail::Fail(path, std::string("expected an object, found ") + n.kindName());
            detail::FieldReader fr{n, path};
            v.VisitFields(fr);
        } else if constexpr (std::is_same_v<T, bool>) {
            v = n.AsBool();
        } else if constexpr (std::is_enum_v<T>) {
            v = static_cast<T>(detail::ToInt32(n.AsInt64(), path));
        } else if constexpr (std::is_same_v<T, int32_t>) {
            v = detail::ToInt32(n.AsInt64(), path);
        } else if constexpr (std::is_integral_v<T>) {
            v = static_cast<T>(n.AsInt64());
        } else if constexpr (std::is_floating_point_v<T>) {
            v = static_cast<T>(n.AsDouble());
        } else if constexpr (std::is_same_v<T, std::string>) {
            v = n.AsString();
        } else if constexpr (std::is_same_v<T, glm::vec2>) {
            if (n.kind() != JsonNode::Kind::Array || n.size() != 2)
                detail::Fail(path, "expected an array of 2 numbers");
            v.x = static_cast<float>(n[0].AsDouble());
            v.y = static_cast<float>(n[1].AsDouble());
        } else if constexpr (detail::IsVector<T>::value) {
            if (n.kind() != JsonNode::Kind::Array)
                detail::Fail(path, std::string("expected an array, found ") + n.kindName());
            // Clearing before resizing makes every element new. With resize alone, old elements
            // would survive and show through wherever the JSON omits a member.
            v.clear();
            v.resize(n.size());
            for (size_t i = 0; i < n.size(); ++i) {
                // Unlike a null member, a null element is not skipped: [1,null] read into a vector
                // of int32_t fails with "at [1]: expected an integer, found null".
                size_t mark = path.size();
                path += '[' + std::to_string(i) + ']';
                Read(n[i], v[i], path);
                path.resize(mark);
            }
        } else if constexpr (detail::IsArray<T>::value) {
            // The length must match exactly. Elements are read in place, so record members absent
            // from the JSON keep the values the array already held.
            if (n.kind() != JsonNode::Kind::Array || n.size() != v.size())
                detail::Fail(path, "expected an array of " + std::to_string(v.size()) + " values");
            for (size_t i = 0; i < v.size(); ++i) {
                size_t mark = path.size();
                path += '[' + std::to_string(i) + ']';
                Read(n[i], v[i], path);
                path.resize(mark);
            }
        } else {
            ReadJson(n, v);
        }
    } catch (const JsonError& e) {
        // Adds the path to messages from JsonNode accessors or a type's ReadJson. Outer levels
        // then see the "at " prefix and rethrow unchanged, so the deepest path survives.
        std::string msg = e.what();
        // Inner failures already carry their path.
        if (msg.rfind("at ", 0) == 0) throw;
        detail::Fail(path, msg);
    }
}

// A record (or any supported value) as compact JSON text.
template <class T>
std::string ToText(const T& v) {
    JsonWriter w;
    Write(w, v);
    return w.take();
}

// Reads text into a value; throws JsonError naming the path of the first bad member.
template <class T>
T FromText(std::string_view text) {
    // The document owns the tree that the nodes point into, so it has to stay alive until Read
    // returns.
    auto doc = JsonDocument::Parse(text);
    T v{};
    std::string path;
    Read(doc.root(), v, path);
    return v;
}

// Reads over an existing value: members absent from the text keep their current contents. If it
// throws, members read before the failure have already changed.
template <class T>
void FromText(std::string_view text, T& v) {
    auto doc = JsonDocument::Parse(text);
    std::string path;
    Read(doc.root(), v, path);
}

}  // namespace lakeside::json
