/*
 * Wraps pugixml so that its types stay out of the header. The document owns the nodes, and an
 * XmlElement is just a pointer into it that N turns back into a handle, so elements are usable
 * only while their document lives. Moving the document keeps them valid, since Impl stays where it
 * is.
 */
#include "platform/xml/XmlDocument.h"

#include <pugixml.hpp>

namespace lakeside {

namespace {
pugi::xml_node N(const void* p) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(const_cast<void*>(p))); }

// Depth first: text x, a child holding y, then text z give xyz. Comments and processing
// instructions are skipped.
void CollectText(pugi::xml_node n, std::string& out) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            out += c.value();
        else if (c.type() == pugi::node_element)
            CollectText(c, out);
    }
}
}  // namespace

struct XmlDocument::Impl {
    pugi::xml_document doc;
};

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

XmlDocument XmlDocument::Parse(std::string_view text) {
    XmlDocument d;
    // pugixml parses its own copy, so text need not outlive this call.
    auto r = d.impl_->doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r) throw XmlError(std::string(r.description()) + " at offset " + std::to_string(r.offset));
    return d;
}

std::optional<XmlElement> XmlDocument::Root() const {
    pugi::xml_node e = impl_->doc.document_element();
    if (!e) return std::nullopt;
    return XmlElement(e.internal_object());
}

std::string XmlElement::name() const { return N(node_).name(); }

std::optional<std::string> XmlElement::Attribute(std::string_view name) const {
    // The view may lack a closing null, which pugixml needs. An empty attribute gives an empty
    // string, a missing one nullopt.
    pugi::xml_attribute a = N(node_).attribute(std::string(name).c_str());
    if (!a) return std::nullopt;
    return std::string(a.value());
}

std::string XmlElement::TextContent() const {
    std::string out;
    CollectText(N(node_), out);
    return out;
}

std::vector<XmlElement> XmlElement::Children() const {
    std::vector<XmlElement> out;
    for (pugi::xml_node c = N(node_).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) out.push_back(XmlElement(c.internal_object()));
    return out;
}

}  // namespace lakeside
