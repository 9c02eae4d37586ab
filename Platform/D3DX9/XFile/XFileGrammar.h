/*
 * Parses a file's body by recursive descent over the tokens of either lexer, the text one or the
 * binary one. Parse takes the top-level items one at a time: ParseTemplate builds an STemplate and
 * adds it to the document's registry, and ParseObject resolves the object's template, checks that
 * its parent allows it, records an SDataObject and packs its values through ReadInstance,
 * ReadMember and ReadPrimitives into document_.data before ParseChildren reads what it contains.
 * Two vectors are shared across the recursion as stacks: memberValues_ keeps the single integer
 * members of each instance being read, and childStack_ keeps the children found so far. Every
 * failure goes through Fail, which passes Refuse the offset of the last token read. ParseBody
 * resolves references only after the whole body has parsed.
 */
#pragma once
// The grammar of .x files, walked over the tokens of either lexer: template declarations join the
// document's registry, data objects and their values are packed into the document. Only the
// parser's entry points (XFileParser.cpp) include this header.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/D3DX9/XFile/XFileBinaryLexer.h"
#include "Platform/D3DX9/XFile/XFileDocument.h"

// Evaluates the expression once and returns its HRESULT from the enclosing function if it failed.
// The do/while(false) wrapper makes the macro a single statement, so it is safe inside an unbraced
// if/else.
#define XFILE_TRY(expression)                          \
    do {                                               \
        if (const HRESULT tried_ = (expression); FAILED(tried_)) return tried_; \
    } while (false)

namespace xfile {

// Passed as the parent of top-level objects, which makes ParseObject skip the allowed-child check.
inline constexpr std::uint32_t kNoTemplate = UINT32_MAX;
// Marks a member whose value is not remembered; array members never are.
inline constexpr std::size_t kNoSlot = SIZE_MAX;
// An element count too large to hold in 64 bits.
inline constexpr std::uint64_t kUncountable = UINT64_MAX;

// Ranges each integer primitive accepts: signed or unsigned spellings of the same bits.
inline bool IntegerFits(EPrimitive primitive, std::int64_t value) {
    // Each size takes both its signed and its unsigned range. WORD accepts -32768 to 65535, and
    // BYTE accepts -1, which is stored as 0xFF. DWORD, SDWORD and any other primitive fall to the
    // 32-bit range.
    switch (primitive) {
    case EPrimitive::Word:
    case EPrimitive::SWord: return value >= INT16_MIN && value <= UINT16_MAX;
    case EPrimitive::Char:
    case EPrimitive::UChar:
    case EPrimitive::Byte: return value >= INT8_MIN && value <= UINT8_MAX;
    default: return value >= INT32_MIN && value <= UINT32_MAX;
    }
}

// Leaves WORD, DWORD, CHAR, UCHAR, BYTE, SWORD and SDWORD.
inline bool IsIntegerPrimitive(EPrimitive primitive) {
    return primitive != EPrimitive::None && primitive != EPrimitive::Float && primitive != EPrimitive::Double &&
           primitive != EPrimitive::String && primitive != EPrimitive::Unsupported;
}

// Names and strings reach their users zero-terminated, so a zero byte inside would cut them short
// there (and strings in packed data could no longer be stepped over).
inline bool HasZeroByte(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// A word usable as a name: names, and text words that happen to spell a number or keyword.
inline bool NameText(const SToken& token, std::string_view& name) {
    // A text holding a zero byte is never a name. Integer, Float and Type tokens count as names
    // only when they carry their own spelling, so one with empty text does not.
    if (HasZeroByte(token.text)) return false;
    if (token.kind == EToken::Name || (!token.text.empty() && (token.kind == EToken::Integer || token.kind == EToken::Float ||
                                                               token.kind == EToken::Type))) {
        name = token.text;
        return true;
    }
    return false;
}

template <class TLexer>
class CParser {
public:
    // The template count is taken before this file declares anything, so it is the bound
    // FindTemplate passes to FindInOtherCase.
    CParser(TLexer& lexer, CXFileDocument& document)
        : lexer_(lexer), document_(document), registered_(document.templates.Count()) {}

    // Stray ; and , between top-level items are skipped. Each top-level object starts at depth 1
    // with no parent and is appended to topLevel in file order.
    HRESULT Parse() {
        for (;;) {
            SToken token;
            XFILE_TRY(lexer_.Next(token));
            switch (token.kind) {
            case EToken::End: return S_OK;
            case EToken::Template: XFILE_TRY(ParseTemplate()); break;
            case EToken::Name: {
                std::uint32_t index = 0;
                XFILE_TRY(ParseObject(token.text, 1, kNoTemplate, index));
                document_.topLevel.push_back(index);
                break;
            }
            case EToken::Semicolon:
            case EToken::Comma: break;
            default: return Unexpected("a template or a data object", token);
            }
        }
    }

private:
    // Records why the file cannot be read, found at the token read last.
    HRESULT Fail(std::string reason) const {
        // The offset is that of the token read last, which is usually the one that broke the
        // grammar.
        return Refuse(D3DXFERR_PARSEERROR, std::move(reason), lexer_.TokenOffset());
    }
    HRESULT Unexpected(const std::string& expected, const SToken& found) const {
        return Fail("expected " + expected + ", found " + DescribeToken(found));
    }

    // A template by the name a file gives it. Older exporters spell some standard names in
    // another letter case (TextureFileName): a name that matches no template as spelt is taken
    // as the registered template it matches regardless of case, with a warning; a name the file
    // itself declares must be spelt as declared.
    const STemplate* FindTemplate(std::string_view name, std::uint32_t& index) const {
        // An exact match always wins, so a template the file declares in its own spelling hides
        // any case-folded standard one.
        const STemplate* found = document_.templates.Find(name, &index);
        if (found != nullptr) return found;
        found = document_.templates.FindInOtherCase(name, registered_, &index);
        if (found != nullptr) {
            Warn("template " + Printable(name) + " is read as the standard " + Printable(found->name));
        }
        return found;
    }

    HRESULT Expect(EToken kind, SToken& token) {
        XFILE_TRY(lexer_.Next(token));
        return token.kind == kind ? S_OK : Unexpected(DescribeKind(kind), token);
    }

    // template Name { <GUID> members [restrictions] }
    HRESULT ParseTemplate() {
        // The GUID must come right after {. In the loop, token always holds the next token not yet
        // consumed, and ParseMember refills it. Restrictions may only be followed by semicolons
        // and the closing }.
        STemplate definition;
        SToken token;
        XFILE_TRY(Expect(EToken::Name, token));
        definition.name = token.text;
        XFILE_TRY(Expect(EToken::OBrace, token));
        XFILE_TRY(Expect(EToken::Guid, token));
        definition.guid = token.guid;

        XFILE_TRY(lexer_.Next(token));
        for (;;) {
            switch (token.kind) {
            case EToken::Semicolon:
                XFILE_TRY(lexer_.Next(token));
                break;
            case EToken::CBrace: return AddTemplate(std::move(definition));
            case EToken::OBracket:
                XFILE_TRY(ParseRestrictions(definition));
                do {
                    XFILE_TRY(lexer_.Next(token));
                } while (token.kind == EToken::Semicolon);
                if (token.kind != EToken::CBrace) return Unexpected("} to end template " + Printable(definition.name), token);
                return AddTemplate(std::move(definition));
            case EToken::Array: {
                SToken type;
                XFILE_TRY(lexer_.Next(type));
                // The member type is the token after "array", and isArray lets ParseMember read
                // dimensions.
                XFILE_TRY(ParseMember(definition, type, true, token));
                break;
            }
            case EToken::Type:
            case EToken::Name: {
                // The type token is copied because ParseMember writes the following token into
                // token through its next parameter, which would otherwise overwrite the type while
                // it is still in use.
                const SToken type = token;
                XFILE_TRY(ParseMember(definition, type, false, token));
                break;
            }
            default: return Unexpected("a member or } in template " + Printable(definition.name), token);
            }
        }
    }

    HRESULT AddTemplate(STemplate definition) {
        // The name is copied before the move, since definition is emptied by Add. Any failure of
        // Add is reported as too deep nesting.
        const std::string name = definition.name;
        if (FAILED(document_.templates.Add(std::move(definition)))) {
            return Fail("template " + Printable(name) + " nests templates deeper than " +
                        std::to_string(kMaxTemplateNesting));
        }
        // Add appends, so the new template sits last in the registry, at Count() - 1.
        document_.declaredTemplates.push_back(document_.templates.Count() - 1);
        return S_OK;
    }

    // TYPE [name] [dim]... — leaves the token after the member in next.
    HRESULT ParseMember(STemplate& definition, const SToken& type, bool isArray, SToken& next) {
        // The member's name is optional: a name-like token after the type becomes the name, and
        // any other token is left in next. Dimensions are stored contiguously in the template's
        // shared dimensions vector from firstDimension. For example, "array FLOAT m[4][4]" adds
        // two fixed dimensions of 4, while "[nFaces]" adds one dimension whose value is the index
        // of member nFaces.
        SMember member;
        if (type.kind == EToken::Type) {
            member.primitive = type.primitive;
        } else if (type.kind == EToken::Name) {
            if (FindTemplate(type.text, member.templateIndex) == nullptr) {
                return Fail("unknown template " + Printable(type.text) + " as a member type");
            }
        } else {
            return Unexpected("a member type", type);
        }

        XFILE_TRY(lexer_.Next(next));
        std::string_view name;
        if (NameText(next, name)) {
            member.name = name;
            XFILE_TRY(lexer_.Next(next));
        }

        member.firstDimension = static_cast<std::uint32_t>(definition.dimensions.size());
        while (isArray && next.kind == EToken::OBracket) {
            SDimension dimension;
            SToken size;
            XFILE_TRY(lexer_.Next(size));
            if (size.kind == EToken::Integer) {
                // The lexer's integer is 64-bit; only 0 to UINT32_MAX can be stored as a
                // dimension.
                if (size.integer < 0 || size.integer > UINT32_MAX) {
                    return Fail("array size " + DescribeToken(size) + " is out of range");
                }
                dimension.value = static_cast<std::uint32_t>(size.integer);
            } else if (size.kind == EToken::Name) {
                XFILE_TRY(FindSizeMember(definition, size.text, dimension.value));
                dimension.fromMember = true;
            } else {
                return Unexpected("an array size", size);
            }
            definition.dimensions.push_back(dimension);
            ++member.dimensionCount;
            XFILE_TRY(Expect(EToken::CBracket, size));
            XFILE_TRY(lexer_.Next(next));
        }
        if (isArray && member.dimensionCount == 0) return Fail("array " + Printable(member.name) + " without a size");
        definition.members.push_back(std::move(member));
        return S_OK;
    }

    // An array size names an earlier single integer member of the same template.
    HRESULT FindSizeMember(const STemplate& definition, std::string_view name, std::uint32_t& index) const {
        // Only members already pushed are searched, so the size member must come before the array.
        // Names are compared exactly.
        for (std::uint32_t i = 0; i < definition.members.size(); ++i) {
            const SMember& member = definition.members[i];
            if (member.name == name) {
                if (member.dimensionCount != 0 || !IsIntegerPrimitive(member.primitive)) {
                    return Fail("array size " + Printable(name) + " is not a single integer member");
                }
                index = i;
                return S_OK;
            }
        }
        return Fail("array size " + Printable(name) + " names no earlier member of template " + Printable(definition.name));
    }

    // After "[": "...]" (open) or "Name [<GUID>], ...]" (restricted).
    HRESULT ParseRestrictions(STemplate& definition) {
        // Any run of dots opens the template. Otherwise the first token must already be a name, so
        // "[ ]" is refused. Each allowed name may carry a GUID, and entries are separated by
        // commas.
        SToken token;
        XFILE_TRY(lexer_.Next(token));
        if (token.kind == EToken::Dot) {
            while (token.kind == EToken::Dot) XFILE_TRY(lexer_.Next(token));
            definition.restriction = ERestriction::Open;
            return token.kind == EToken::CBracket ? S_OK : Unexpected("]", token);
        }
        definition.restriction = ERestriction::Restricted;
        for (;;) {
            SAllowedChild allowed;
            std::string_view name;
            if (!NameText(token, name)) return Unexpected("the name of a template allowed as a child", token);
            allowed.name = name;
            XFILE_TRY(lexer_.Next(token));
            if (token.kind == EToken::Guid) {
                allowed.hasGuid = true;
                allowed.guid = token.guid;
                XFILE_TRY(lexer_.Next(token));
            }
            definition.allowed.push_back(std::move(allowed));
            if (token.kind == EToken::CBracket) return S_OK;
            if (token.kind != EToken::Comma) return Unexpected(", or ]", token);
            XFILE_TRY(lexer_.Next(token));
        }
    }

    std::uint32_t AppendName(std::string_view name) {
        // Objects store a name as a 32-bit offset and length into one shared string, so growth
        // past 4 GiB is thrown as an allocation failure rather than truncated.
        if (name.size() > UINT32_MAX || document_.names.size() > UINT32_MAX - name.size()) throw std::bad_alloc();
        const auto offset = static_cast<std::uint32_t>(document_.names.size());
        document_.names.append(name);
        return offset;
    }

    // Names the object when a name comes next; leaves the token after it in next.
    HRESULT ReadOptionalName(SDataObject& object, SToken& next) {
        XFILE_TRY(lexer_.Next(next));
        std::string_view name;
        if (!NameText(next, name)) return S_OK;
        object.nameOffset = AppendName(name);
        object.nameLength = static_cast<std::uint32_t>(name.size());
        return lexer_.Next(next);
    }

    // Identifier [name] { [<GUID>] values children }
    HRESULT ParseObject(std::string_view templateName, unsigned depth, std::uint32_t parentTemplate, std::uint32_t& index) {
        // Top-level objects have depth 1, so the 257th nested level is refused before anything is
        // recorded.
        if (depth > kMaxObjectNesting) return Fail("nesting deeper than " + std::to_string(kMaxObjectNesting));
        std::uint32_t templateIndex = 0;
        const STemplate* definition = FindTemplate(templateName, templateIndex);
        if (definition == nullptr) return Fail("unknown template " + Printable(templateName));
        if (parentTemplate != kNoTemplate &&
            !document_.templates.AllowsChild(document_.templates.At(parentTemplate), *definition)) {
            return Fail(Printable(definition->name) + " is not allowed inside " +
                        Printable(document_.templates.At(parentTemplate).name));
        }

        SDataObject object;
        object.type = definition->guid;
        object.templateIndex = templateIndex;
        SToken token;
        XFILE_TRY(ReadOptionalName(object, token));
        if (token.kind != EToken::OBrace) return Unexpected("{ after " + Printable(definition->name), token);
        object.hasId = lexer_.TryGuid(object.id);
        // The object is pushed before its values and children are read, so a parent's index is
        // below its descendants'. Later writes go through index, not a reference, because
        // push_back in nested calls may reallocate objects.
        object.dataOffset = document_.data.Size();

        index = static_cast<std::uint32_t>(document_.objects.size());
        document_.objects.push_back(object);
        XFILE_TRY(ReadInstance(templateIndex));
        XFILE_TRY(lexer_.EndOfValues());
        document_.objects[index].dataSize = document_.data.Size() - object.dataOffset;
        return ParseChildren(index, templateIndex, depth);
    }

    HRESULT ParseChildren(std::uint32_t index, std::uint32_t templateIndex, unsigned depth) {
        // childStack_ is shared by the whole recursion. Nested calls push their own children above
        // this call's, then copy them out and shrink the stack back, so the entries from base on
        // are exactly this object's children, in file order. The children's links therefore reach
        // childLinks before their parent's. For A { B { C } }, [C] is stored first, then [B].
        const std::size_t base = childStack_.size();
        for (;;) {
            SToken token;
            XFILE_TRY(lexer_.Next(token));
            std::uint32_t child = 0;
            if (token.kind == EToken::CBrace) break;
            if (token.kind == EToken::Semicolon || token.kind == EToken::Comma) continue;
            if (token.kind == EToken::OBrace) {
                XFILE_TRY(ParseReference(templateIndex, child));
            } else if (token.kind == EToken::Name) {
                XFILE_TRY(ParseObject(token.text, depth + 1, templateIndex, child));
            } else {
                return Unexpected("a data object, a reference or } in " + document_.Label(document_.objects[index]),
                                  token);
            }
            childStack_.push_back(child);
        }
        SDataObject& object = document_.objects[index];
        object.firstChild = static_cast<std::uint32_t>(document_.childLinks.size());
        object.childCount = static_cast<std::uint32_t>(childStack_.size() - base);
        document_.childLinks.insert(document_.childLinks.end(), childStack_.begin() + static_cast<std::ptrdiff_t>(base),
                                     childStack_.end());
        childStack_.resize(base);
        return S_OK;
    }

    // After "{": Name, <GUID> or both, then "}". Resolved once the whole file is read.
    HRESULT ParseReference(std::uint32_t parentTemplate, std::uint32_t& index) {
        SDataObject reference;
        reference.isReference = true;
        // A reference holds the enclosing object's template index rather than one of its own,
        // since its target is not known yet.
        reference.templateIndex = parentTemplate;
        SToken token;
        XFILE_TRY(ReadOptionalName(reference, token));
        if (token.kind == EToken::Guid) {
            reference.hasId = true;
            reference.id = token.guid;
            XFILE_TRY(lexer_.Next(token));
        }
        if (token.kind != EToken::CBrace) return Unexpected("} to end the reference", token);
        // A reference must name something; "{ }" is refused. Like objects, references take a slot
        // in objects, but they hold no packed data.
        if (reference.nameLength == 0 && !reference.hasId) return Fail("a reference { } that names nothing");
        index = static_cast<std::uint32_t>(document_.objects.size());
        document_.objects.push_back(reference);
        return S_OK;
    }

    // Reads one instance of a template into packed data. Single integer members are remembered so
    // that later arrays can be sized by them.
    HRESULT ReadInstance(std::uint32_t templateIndex) {
        // memberValues_ works as a stack: each instance takes one slot per member above base, and
        // nested instances of template members push and pop above it, so base + i stays valid. A
        // dimension sized by a member reads the value stored earlier in this same instance. For
        // example, nFaces = 3 and [nFaces][2] give count 6. A product that overflows 64 bits is
        // refused as too large.
        const STemplate& definition = document_.templates.At(templateIndex);
        const std::size_t base = memberValues_.size();
        memberValues_.resize(base + definition.members.size(), 0);
        for (std::size_t i = 0; i < definition.members.size(); ++i) {
            const SMember& member = definition.members[i];
            std::uint64_t count = 1;
            for (std::uint32_t d = 0; d < member.dimensionCount; ++d) {
                const SDimension& dimension = definition.dimensions[member.firstDimension + d];
                const std::int64_t size = dimension.fromMember ? memberValues_[base + dimension.value] : dimension.value;
                if (size < 0 || (size != 0 && count > UINT64_MAX / static_cast<std::uint64_t>(size))) {
                    return RefuseCount(kUncountable, &member);
                }
                count *= static_cast<std::uint64_t>(size);
            }
            XFILE_TRY(ReadMember(member, count, member.dimensionCount == 0 ? base + i : kNoSlot));
        }
        memberValues_.resize(base);
        return S_OK;
    }

    // Rejects counts the remaining input cannot possibly hold before anything is allocated; the
    // elements are those of an array member, or of a counted list without one.
    HRESULT CheckCount(std::uint64_t count, std::uint64_t valuesPerElement, const SMember* member) const {
        // Every value takes at least kMinimumValueBytes of input, so count times the values per
        // element must fit in what remains. The test divides instead of multiplying, so it cannot
        // overflow. With 500 values available and 3 per element, 166 elements pass and 167 are
        // refused. A valuesPerElement of 0 counts as 1.
        if (count == 0) return S_OK;
        const std::uint64_t values = valuesPerElement == 0 ? 1 : valuesPerElement;
        const std::uint64_t available = lexer_.RemainingBytes() / TLexer::kMinimumValueBytes;
        if (values <= available && count <= available / values) return S_OK;
        return RefuseCount(count, member);
    }

    // The reasons of failures met while reading values, kept out of the loops that read them.
    [[gnu::cold, gnu::noinline]] HRESULT RefuseCount(std::uint64_t count, const SMember* member) const {
        const std::string what = member != nullptr ? "array " + Printable(member->name) : "a list";
        if (count == kUncountable) return Fail(what + " is too large");
        return Fail(what + " of " + std::to_string(count) + " elements is longer than the rest of the data");
    }
    [[gnu::cold, gnu::noinline]] HRESULT RefuseValue(std::int64_t value, const SMember& member) const {
        return Fail(std::to_string(value) + " does not fit " + KeywordOf(member.primitive) + " " + Printable(member.name));
    }

    HRESULT ReadMember(const SMember& member, std::uint64_t count, std::size_t slot) {
        if (member.primitive != EPrimitive::None) return ReadPrimitives(member, count, slot);
        const STemplate& used = document_.templates.At(member.templateIndex);
        XFILE_TRY(CheckCount(count, used.minimumValues, &member));
        // The cast is bounded by the check above. Templates that flatten to all floats or all
        // DWORDs are read in one call, 4 bytes per value. Counted-DWORD templates take the run
        // path, and the rest are read instance by instance.
        const std::size_t values = static_cast<std::size_t>(count) * used.flatValues;
        if (used.flatKind == EFlatKind::Floats) return lexer_.ReadFloats(document_.data.Append(values * 4), values);
        if (used.flatKind == EFlatKind::DWords) return lexer_.ReadDWords(document_.data.Append(values * 4), values);
        if (used.countedDWords) return ReadCountedRuns(count);
        for (std::uint64_t i = 0; i < count; ++i) XFILE_TRY(ReadInstance(member.templateIndex));
        return S_OK;
    }

    // Binary lists hold runs in the packed form already: as many as lie wholly in the open list
    // are copied in one piece, the others read one by one.
    HRESULT ReadCountedRuns(std::uint64_t runs) {
        while (runs != 0) {
            // Only the binary lexer has a bulk path. It returns bytes already in packed form and
            // how many runs they cover; the remaining runs are read one at a time, and the loop
            // then tries the bulk path again.
            if constexpr (std::is_same_v<TLexer, CBinaryLexer>) {
                const auto whole = lexer_.TakeCountedRuns(runs);
                if (whole.size != 0) std::memcpy(document_.data.Append(whole.size), whole.bytes, whole.size);
                runs -= whole.runs;
                if (runs == 0) break;
            }
            XFILE_TRY(ReadCountedDWords());
            --runs;
        }
        return S_OK;
    }

    // The shape of mesh faces, read without the general member machinery: a count, then as many
    // DWORDs.
    HRESULT ReadCountedDWords() {
        // Packs the count as a DWORD followed by that many DWORDs, the same layout the bulk copy
        // produces: a count of 3 appends 16 bytes.
        std::int64_t count = 0;
        XFILE_TRY(lexer_.ReadInteger(count));
        if (count < 0 || count > UINT32_MAX) return Fail("count " + std::to_string(count) + " is out of range");
        XFILE_TRY(CheckCount(static_cast<std::uint64_t>(count), 1, nullptr));
        const auto n = static_cast<std::size_t>(count);
        std::uint8_t* packed = document_.data.Append(4 + 4 * n);
        const auto count32 = static_cast<std::uint32_t>(count);
        std::memcpy(packed, &count32, 4);
        return lexer_.ReadDWords(packed + 4, n);
    }

    HRESULT ReadPrimitives(const SMember& member, std::uint64_t count, std::size_t slot) {
        const EPrimitive primitive = member.primitive;
        // The check runs before Append, so a huge claimed count is refused before any memory is
        // taken. DWORD arrays are read in bulk, while a single DWORD goes through ReadIntegers so
        // that its value is remembered for sizing later arrays.
        XFILE_TRY(CheckCount(count, 1, &member));
        const auto n = static_cast<std::size_t>(count);
        switch (primitive) {
        case EPrimitive::Float: return lexer_.ReadFloats(document_.data.Append(n * 4), n);
        case EPrimitive::DWord:
        case EPrimitive::SDWord:
            if (slot == kNoSlot) return lexer_.ReadDWords(document_.data.Append(n * 4), n);
            return ReadIntegers(member, n, slot);
        case EPrimitive::Word:
        case EPrimitive::SWord:
        case EPrimitive::Char:
        case EPrimitive::UChar:
        case EPrimitive::Byte: return ReadIntegers(member, n, slot);
        case EPrimitive::Double:
            for (std::size_t i = 0; i < n; ++i) {
                double value = 0;
                XFILE_TRY(lexer_.ReadFloat(value));
                std::memcpy(document_.data.Append(8), &value, 8);
            }
            return S_OK;
        case EPrimitive::String:
            for (std::size_t i = 0; i < n; ++i) {
                std::string_view text;
                XFILE_TRY(lexer_.ReadString(text));
                if (HasZeroByte(text)) return Fail("string " + Printable(member.name) + " holds a zero byte");
                // Each string is packed inline as its bytes and a terminating zero, taking
                // text.size() + 1 bytes.
                std::uint8_t* at = document_.data.Append(text.size() + 1);
                std::memcpy(at, text.data(), text.size());
                at[text.size()] = 0;
            }
            return S_OK;
        default: return Fail("member " + Printable(member.name) + " is of a type the reader cannot read");
        }
    }

    HRESULT ReadIntegers(const SMember& member, std::size_t count, std::size_t slot) {
        const EPrimitive primitive = member.primitive;
        const unsigned bytes = PackedSize(primitive);
        for (std::size_t i = 0; i < count; ++i) {
            std::int64_t value = 0;
            XFILE_TRY(lexer_.ReadInteger(value));
            // Binary lists hold 32-bit patterns: a negative CHAR or SWORD arrives as its DWORD.
            if (bytes < 4 && value > INT32_MAX && value <= UINT32_MAX) value -= std::int64_t{1} << 32;
            if (!IntegerFits(primitive, value)) return RefuseValue(value, member);
            // Sizes are unsigned however the member is spelt: keep the value as its bits read.
            const auto bits = static_cast<std::uint32_t>(value);
            // The remembered value is masked to the member's width: an SWORD of -1 is kept as
            // 65535, so an array sized by it claims 65535 elements, which CheckCount then tests.
            if (slot != kNoSlot) memberValues_[slot] = bytes == 4 ? bits : bits & ((1u << (8 * bytes)) - 1);
            std::memcpy(document_.data.Append(bytes), &bits, bytes);  // little-endian: low bytes first
        }
        return S_OK;
    }

    TLexer& lexer_;
    CXFileDocument& document_;
    const std::uint32_t registered_;  // templates known before the file's own declarations
    // One slot per member of each instance being read, nested instances stacked above their
    // parents.
    std::vector<std::int64_t> memberValues_;
    // Child indices collected by ParseChildren calls at every nesting level, each call's own
    // entries lying above those of its ancestors.
    std::vector<std::uint32_t> childStack_;
};

template <class TLexer>
HRESULT ParseBody(TLexer& lexer, CXFileDocument& document) {
    // ResolveReferences runs only after Parse has succeeded, once every object of the body is in
    // document.objects.
    CParser<TLexer> parser(lexer, document);
    XFILE_TRY(parser.Parse());
    return document.ResolveReferences();
}

}  // namespace xfile
