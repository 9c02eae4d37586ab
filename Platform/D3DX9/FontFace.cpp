#include "Platform/D3DX9/FontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cctype>
#include <cmath>

namespace d3dx9 {

// FreeType, and a fontconfig configuration of our own rather than the process-wide one, so that
// everything both hold goes with the last face.
struct CFontFace::SLibrary {
    FT_Library library = nullptr;
    FcConfig* fonts = nullptr;
    ~SLibrary() {
        if (library != nullptr) FT_Done_FreeType(library);
        if (fonts != nullptr) FcConfigDestroy(fonts);
    }
};

namespace {

// Windows-1252 bytes 0x80 to 0x9F; 0 marks the unassigned ones.
constexpr std::uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The installed look-alike of a family Windows programs name.
std::string InstalledFamily(const std::string& family) {
    const std::string name = Lowered(family);
    if (name == "arial") return "Liberation Sans";
    if (name == "comic sans" || name == "comic sans ms") return "Comic Neue";
    return family;
}

struct SFaceFile {
    std::string path;
    int index = 0;
    bool embolden = false;
};

// The face fontconfig matches best for the family, falling back to a sans face.
bool FindFaceFile(FcConfig* fonts, const std::string& family, UINT weight, bool italic, SFaceFile& found) {
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return false;
    if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    const int wanted = FcWeightFromOpenType(weight == 0 ? 400 : static_cast<int>(std::min<UINT>(weight, 1000)));
    FcPatternAddInteger(pattern, FC_WEIGHT, wanted);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(fonts, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(fonts, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return false;
    FcChar8* file = nullptr;
    int index = 0, matchedWeight = FC_WEIGHT_REGULAR;
    FcBool embolden = FcFalse;
    const bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr;
    if (ok) {
        found.path = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
        FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
        found.index = index;
        // A bold weight asked of a family without a bold face: thicken the regular one.
        found.embolden = embolden == FcTrue || (wanted >= FC_WEIGHT_DEMIBOLD && matchedWeight < FC_WEIGHT_DEMIBOLD);
    }
    FcPatternDestroy(match);
    return ok;
}

FT_Face Face(void* face) { return static_cast<FT_Face>(face); }

}  // namespace

std::shared_ptr<CFontFace::SLibrary> CFontFace::AcquireLibrary() {
    // One set for every face alive; it goes with the last of them.
    static std::weak_ptr<SLibrary> shared;
    if (auto library = shared.lock()) return library;
    auto library = std::make_shared<SLibrary>();
    if (FT_Init_FreeType(&library->library) != 0) {
        library->library = nullptr;
        return nullptr;
    }
    library->fonts = FcInitLoadConfigAndFonts();
    if (library->fonts == nullptr) return nullptr;
    shared = library;
    return library;
}

std::uint32_t CodePointOf(std::uint8_t character) {
    if (character < 0x20 || character == 0x7F) return 0;
    if (character >= 0x80 && character < 0xA0) return kHighControls[character - 0x80];
    return character;
}

std::unique_ptr<CFontFace> CFontFace::Open(const std::string& family, INT height, UINT weight, bool italic) {
    if (height == 0) return nullptr;
    std::shared_ptr<SLibrary> library = AcquireLibrary();
    if (library == nullptr) return nullptr;
    // The family asked for, then any sans face.
    for (const std::string& candidate : {InstalledFamily(family), std::string()}) {
        SFaceFile file;
        if (!FindFaceFile(library->fonts, candidate, weight, italic, file)) continue;
        FT_Face face = nullptr;
        if (FT_New_Face(library->library, file.path.c_str(), file.index, &face) != 0) continue;
        FT_Size_RequestRec request{};
        request.type = height > 0 ? FT_SIZE_REQUEST_TYPE_REAL_DIM : FT_SIZE_REQUEST_TYPE_NOMINAL;
        request.height = static_cast<FT_Long>(std::abs(static_cast<long>(height))) * 64;
        if (!FT_IS_SCALABLE(face) || FT_Request_Size(face, &request) != 0) {
            FT_Done_Face(face);
            continue;
        }
        std::unique_ptr<CFontFace> opened(new CFontFace(library, face, file.embolden));
        opened->SetMetrics(height);
        return opened;
    }
    return nullptr;
}

CFontFace::CFontFace(std::shared_ptr<SLibrary> library, void* face, bool embolden)
    : library_(std::move(library)), face_(face), embolden_(embolden) {}

CFontFace::~CFontFace() { FT_Done_Face(Face(face_)); }

std::string CFontFace::Family() const {
    const char* name = Face(face_)->family_name;
    return name != nullptr ? name : "";
}

std::string CFontFace::Style() const {
    const char* name = Face(face_)->style_name;
    return name != nullptr ? name : "";
}

void CFontFace::SetMetrics(INT height) {
    const FT_Face face = Face(face_);
    const FT_Size_Metrics& metrics = face->size->metrics;
    const INT ascender = static_cast<INT>((metrics.ascender + 32) >> 6);
    const INT descender = static_cast<INT>((-metrics.descender + 32) >> 6);
    if (height < 0) {
        // The em size asked: the line is the face's own.
        lineHeight_ = std::max(1, ascender + descender);
        ascent_ = std::clamp(ascender, 0, lineHeight_);
        return;
    }
    // The cell asked, shared between ascent and descent as the face's design shares it, moved
    // where that would cut the printable characters off at the top or the bottom of the line
    // (hinting rounds their extents outwards). A line too short for both keeps the tops.
    lineHeight_ = height;
    const double design = static_cast<double>(face->ascender) - static_cast<double>(face->descender);
    const double share = design > 0 ? static_cast<double>(face->ascender) / design : 0.8;
    ascent_ = std::clamp(static_cast<INT>(std::lround(height * share)), 0, lineHeight_);
    INT above = 0, below = 0;
    for (int character = 0x21; character < 0x7F; ++character) {
        long extra = 0;
        if (!LoadOutline(static_cast<std::uint8_t>(character), &extra)) continue;
        FT_BBox box{};
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        above = std::max(above, static_cast<INT>((box.yMax + 63) >> 6));
        below = std::max(below, static_cast<INT>((-box.yMin + 63) >> 6));
    }
    const INT lowest = std::min(above, lineHeight_);
    ascent_ = std::clamp(ascent_, lowest, std::max(lowest, lineHeight_ - below));
}

bool CFontFace::LoadOutline(std::uint8_t character, long* extra) {
    *extra = 0;
    const std::uint32_t codePoint = CodePointOf(character);
    if (codePoint == 0) return false;
    FT_Face face = Face(face_);
    const FT_UInt index = FT_Get_Char_Index(face, codePoint);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    if (embolden_) {
        // About a 24th of the em, rounded to whole pixels so the pen stays on the grid.
        *extra = ((FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24) + 32) & ~63;
        FT_Outline_EmboldenXY(&slot->outline, *extra, *extra / 2);
    }
    return true;
}

bool CFontFace::Render(std::uint8_t character, SGlyphImage& image) {
    long extra = 0;
    if (!LoadOutline(character, &extra)) return false;
    FT_GlyphSlot slot = Face(face_)->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY ||
        slot->bitmap.pitch < 0) {
        return false;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    image.width = bitmap.width;
    image.height = bitmap.rows;
    image.pitch = bitmap.pitch;
    image.coverage = bitmap.buffer;
    image.left = slot->bitmap_left;
    image.top = slot->bitmap_top;
    image.advance = static_cast<INT>((slot->advance.x + extra + 32) >> 6);
    return true;
}

}  // namespace d3dx9
