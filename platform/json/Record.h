#pragma once
#include <string_view>
#include <vector>

namespace lakeside::json_detail {

// "a, b, c" -> {"a", "b", "c"}
std::vector<std::string_view> SplitFieldNames(std::string_view list);

template <class V, class... M>
void VisitMembers(V& v, const std::vector<std::string_view>& names, M&... members) {
    size_t i = 0;
    (v(names[i++], members), ...);
}

}  // namespace lakeside::json_detail

// One declaration per record: its members in order. Every reader and writer of the record
// (storage, the wire, the cloud copy, content files) goes through it.
#define LK_FIELDS(...)                                                                         \
    static const std::vector<std::string_view>& FieldNames() {                                 \
        static const std::vector<std::string_view> names =                                     \
            ::lakeside::json_detail::SplitFieldNames(#__VA_ARGS__);                            \
        return names;                                                                          \
    }                                                                                          \
    template <class V_>                                                                        \
    void VisitFields(V_& v_) {                                                                 \
        ::lakeside::json_detail::VisitMembers(v_, FieldNames(), __VA_ARGS__);                  \
    }                                                                                          \
    template <class V_>                                                                        \
    void VisitFields(V_& v_) const {                                                           \
        ::lakeside::json_detail::VisitMembers(v_, FieldNames(), __VA_ARGS__);                  \
    }
