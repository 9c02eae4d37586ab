/*
 * Gives the X-file tests documents that start with the standard templates, and a way to name how
 * two documents differ. ParseStandardTemplates parses three template sets in turn into one
 * registry. StandardDocument parses that registry once, keeps it in a function-local static and
 * copies it into every document it makes. DocumentDifference compares two documents part by part
 * and returns the name of the first part that differs, or an empty string when none does.
 */
#include "XFileDocumentSupport.h"

#include <cstring>
#include <stdexcept>

#include "Platform/D3DX9/XFile/XFileParser.h"
#include "Platform/D3DX9/XFile/XFileTemplates.h"

namespace xfile_test {

namespace {

// Throws when a set fails to parse. This runs while StandardDocument's static is being
// initialized, so the exception reaches the caller and the next call tries again.
xfile::CTemplateRegistry ParseStandardTemplates() {
    const struct {
        const char* data;
        SIZE_T bytes;
    } sets[] = {{D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES},
                {XSKINEXP_TEMPLATES, XSKINEXP_TEMPLATE_BYTES},
                {XEXTENSIONS_TEMPLATES, XEXTENSIONS_TEMPLATE_BYTES}};
    xfile::CTemplateRegistry templates;
    for (const auto& [data, bytes] : sets) {
        xfile::CXFileDocument registering;
        // The registry built so far is moved into a fresh document, so each set is parsed with the
        // templates of the sets before it, and it is moved back out afterwards.
        registering.templates = std::move(templates);
        if (xfile::ParseDocument(reinterpret_cast<const std::uint8_t*>(data), bytes, registering) != S_OK) {
            throw std::runtime_error("the standard templates do not parse");
        }
        templates = std::move(registering.templates);
    }
    return templates;
}

// Member-wise equality over every listed field of the object record.
bool SameObject(const xfile::SDataObject& left, const xfile::SDataObject& right) {
    return left.type == right.type && left.id == right.id && left.hasId == right.hasId && left.dataOffset == right.dataOffset &&
           left.dataSize == right.dataSize && left.nameOffset == right.nameOffset && left.nameLength == right.nameLength &&
           left.firstChild == right.firstChild && left.childCount == right.childCount &&
           left.isReference == right.isReference && left.target == right.target && left.templateIndex == right.templateIndex;
}

}  // namespace

std::unique_ptr<xfile::CXFileDocument> StandardDocument() {
    static const xfile::CTemplateRegistry standard = ParseStandardTemplates();
    auto document = std::make_unique<xfile::CXFileDocument>();
    document->templates = standard;
    return document;
}

// The packed data is compared first, then names, child links, top-level objects, declared
// templates, the template count (not the templates themselves) and then each object. memcmp is
// skipped when both sizes are 0, so no empty buffer is read. A differing object is named by its
// index, as in "object 3".
std::string DocumentDifference(const xfile::CXFileDocument& expected, const xfile::CXFileDocument& actual) {
    if (expected.data.Size() != actual.data.Size() ||
        (expected.data.Size() != 0 && std::memcmp(expected.data.Data(), actual.data.Data(), expected.data.Size()) != 0)) {
        return "packed data";
    }
    if (expected.names != actual.names) return "names";
    if (expected.childLinks != actual.childLinks) return "child links";
    if (expected.topLevel != actual.topLevel) return "top-level objects";
    if (expected.declaredTemplates != actual.declaredTemplates) return "declared templates";
    if (expected.templates.Count() != actual.templates.Count()) return "template count";
    if (expected.objects.size() != actual.objects.size()) return "object count";
    for (std::size_t i = 0; i < expected.objects.size(); ++i) {
        if (!SameObject(expected.objects[i], actual.objects[i])) return "object " + std::to_string(i);
    }
    return {};
}

}  // namespace xfile_test
