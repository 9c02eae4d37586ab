#pragma once
// A font face at one pixel size: found through fontconfig, loaded and rasterised with FreeType.
// Families the engine names are mapped to installed look-alikes ("Arial" to Liberation Sans,
// "Comic Sans" to Comic Neue); any family that is not installed falls back to a sans face.

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/D3D9/D3D9Types.h"

namespace d3dx9 {

// A rasterised glyph: coverage 0..255, rows top to bottom, placed relative to the pen on the
// baseline (left: right of the pen; top: up from the baseline).
struct SGlyphImage {
    UINT width = 0;
    UINT height = 0;
    INT pitch = 0;
    const std::uint8_t* coverage = nullptr;
    INT left = 0;
    INT top = 0;
    INT advance = 0;  // whole pixels to the next pen position
};

class CFontFace {
public:
    // The closest installed face; null when no face at all can be loaded. A positive height is the
    // cell (ascent plus descent), a negative one the em size, both in pixels. Weights of 600 and up
    // ask for a bold face, and embolden a family that has none.
    static std::unique_ptr<CFontFace> Open(const std::string& family, INT height, UINT weight, bool italic);
    ~CFontFace();
    CFontFace(const CFontFace&) = delete;
    CFontFace& operator=(const CFontFace&) = delete;

    // Pixels from the top of a line to its baseline, and from one line to the next.
    INT Ascent() const { return ascent_; }
    INT LineHeight() const { return lineHeight_; }

    // The face's own family and style names ("Liberation Sans", "Bold"), and whether it is
    // thickened because the family has no face as bold as asked.
    std::string Family() const;
    std::string Style() const;
    bool Emboldened() const { return embolden_; }

    // Rasterises the character of a Windows-1252 byte; false when the face has no glyph for it
    // (control bytes never have one). The image is valid until the next call.
    bool Render(std::uint8_t character, SGlyphImage& image);

private:
    struct SLibrary;
    static std::shared_ptr<SLibrary> AcquireLibrary();
    CFontFace(std::shared_ptr<SLibrary> library, void* face, bool embolden);
    void SetMetrics(INT height);
    // Loads the outline of a byte's glyph into the face's slot, thickened when the face is
    // emboldened by *extra (26.6 pixels, also added to the advance).
    bool LoadOutline(std::uint8_t character, long* extra);

    std::shared_ptr<SLibrary> library_;
    void* face_;  // FT_Face, kept out of this header
    bool embolden_;
    INT ascent_ = 0;
    INT lineHeight_ = 0;
};

// The Unicode character of a Windows-1252 byte, 0 for control bytes and the five unassigned ones.
std::uint32_t CodePointOf(std::uint8_t character);

}  // namespace d3dx9
