#pragma once
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lakeside {

class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A read-only element of a parsed document.
class XmlElement {
public:
    std::string name() const;
    std::optional<std::string> Attribute(std::string_view name) const;
    // All text inside the element, concatenated in document order.
    std::string TextContent() const;
    std::vector<XmlElement> Children() const;  // child elements only, in document order

private:
    friend class XmlDocument;
    explicit XmlElement(const void* node) : node_(node) {}
    const void* node_;
};

class XmlDocument {
public:
    // Throws XmlError with the parser's description and offset.
    static XmlDocument Parse(std::string_view text);
    std::optional<XmlElement> Root() const;  // the document element

    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;
    ~XmlDocument();

private:
    XmlDocument();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lakeside
