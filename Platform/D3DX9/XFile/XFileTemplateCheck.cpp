/*
 * Checks that a file reusing a standard template's name keeps that template's GUID and layout. The
 * standard sets are parsed once into a registry; each check copies it into a fresh document,
 * parses the file on top, and compares each template the file declares against the standard one of
 * that name. Because a later declaration wins lookup by name, the copy resolves names to the
 * file's version while the kept registry still holds the standard ones.
 */
#include "Platform/D3DX9/XFile/XFileTemplateCheck.h"

#include <new>

#include "Platform/D3DX9/XFile/XFileFailure.h"
#include "Platform/D3DX9/XFile/XFileFormat.h"
#include "Platform/D3DX9/XFile/XFileParser.h"
#include "Platform/D3DX9/XFile/XFileTemplates.h"

namespace xfile {

namespace {

// The three standard template sets, registered as a reader registers them.
CTemplateRegistry StandardTemplates() {
    struct SSet {
        const char* data;
        SIZE_T bytes;
    };
    const SSet sets[] = {{D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES},
                         {XSKINEXP_TEMPLATES, XSKINEXP_TEMPLATE_BYTES},
                         {XEXTENSIONS_TEMPLATES, XEXTENSIONS_TEMPLATE_BYTES}};
    // One document takes all three sets in turn, so their templates share one registry;
    // ParseDocument's results are not checked.
    CXFileDocument document;
    for (const SSet& set : sets) {
        ParseDocument(reinterpret_cast<const std::uint8_t*>(set.data), set.bytes, document);
    }
    return std::move(document.templates);
}

// Same GUID and members: each of the same primitive or template (by name), with the same
// dimensions. Member names and allowed children do not change how data is laid out.
bool SameLayout(const CTemplateRegistry& ours, const STemplate& a, const CTemplateRegistry& theirs,
                const STemplate& b) {
    if (a.guid != b.guid || a.members.size() != b.members.size()) return false;
    for (std::size_t i = 0; i < a.members.size(); ++i) {
        const SMember& x = a.members[i];
        const SMember& y = b.members[i];
        if (x.primitive != y.primitive || x.dimensionCount != y.dimensionCount) return false;
        // Template indices differ between the two registries, so used templates are matched by
        // name.
        if (x.primitive == EPrimitive::None && ours.At(x.templateIndex).name != theirs.At(y.templateIndex).name) {
            return false;
        }
        for (std::uint32_t d = 0; d < x.dimensionCount; ++d) {
            const SDimension& p = a.dimensions[x.firstDimension + d];
            const SDimension& q = b.dimensions[y.firstDimension + d];
            // When fromMember is set, value is a member index, so a size drawn from member 0
            // matches only one drawn from member 0.
            if (p.fromMember != q.fromMember || p.value != q.value) return false;
        }
    }
    return true;
}

}  // namespace

HRESULT CheckStandardTemplatesKept(const char* path) {
    if (path == nullptr) return D3DXFERR_BADVALUE;
    try {
        // Built on the first call; if building throws bad_alloc, the next call tries again.
        static const CTemplateRegistry standard = StandardTemplates();
        CXFileDocument document;
        document.templates = standard;
        if (const HRESULT result = ParseFile(path, document); FAILED(result)) return result;
        for (const std::uint32_t index : document.declaredTemplates) {
            const STemplate& declared = document.templates.At(index);
            const STemplate* known = standard.Find(declared.name);
            // Names that no standard template uses are not checked.
            if (known != nullptr && !SameLayout(document.templates, declared, standard, *known)) {
                return Refuse(D3DXFERR_PARSEERROR,
                              "template " + Printable(declared.name) + " is not the standard one of that name");
            }
        }
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace xfile
