#include "3DEngine/IrrlichtFont.h"

#include <irrlicht.h>

#include <utility>

#include "3DEngine/IrrlichtPaths.h"
#include "Mora-Engine/CMoraException.h"
#include "Mora-Engine/MoraTypes.h"

namespace mora {

namespace {

// Where text of `extent` pixels starts when `anchor` is its near edge (0), centre (1) or far edge (2).
int AlignedStart(int anchor, int extent, int alignment, const char* invalidMessage) {
    switch (alignment) {
        case 0: return anchor;
        case 1: return anchor - extent / 2;
        case 2: return anchor - extent;
        default: MORA_THROW(invalidMessage);
    }
}

}  // namespace

CIrrlichtFont::CIrrlichtFont(irr::gui::IGUIFont* font) : font_(font) {}

int CIrrlichtFont::GetTextWidth(const std::string& text) {
    return static_cast<int>(font_->getDimension(irrlicht_paths::ToWide(text).c_str()).Width);
}

int CIrrlichtFont::GetTextHeight(const std::string& text) {
    return static_cast<int>(font_->getDimension(irrlicht_paths::ToWide(text).c_str()).Height);
}

void CIrrlichtFont::Draw(const std::string& text, int x, int y, std::uint32_t colour, int horizontalAlign, int verticalAlign) {
    queue_.push_back({text, x, y, colour, horizontalAlign, verticalAlign});
}

void CIrrlichtFont::Flush() {
    std::vector<SDrawRequest> pending;
    pending.swap(queue_);
    for (const SDrawRequest& request : pending) DrawRequest(request);
}

void CIrrlichtFont::DrawRequest(const SDrawRequest& request) {
    const irr::core::stringw text = irrlicht_paths::ToWide(request.text);
    const irr::core::dimension2du size = font_->getDimension(text.c_str());
    const int width = static_cast<int>(size.Width);
    const int height = static_cast<int>(size.Height);
    const int left = AlignedStart(request.x, width, request.horizontalAlign, "Invalid horizontal alignment");
    const int top = AlignedStart(request.y, height, request.verticalAlign, "Invalid vertical alignment");
    font_->draw(text, irr::core::recti(left, top, left + width, top + height), irr::video::SColor(request.colour));
}

}  // namespace mora
