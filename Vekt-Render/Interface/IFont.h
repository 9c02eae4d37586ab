#pragma once
// Screen text in one face and pixel height, made and owned by the texture manager.

#include <string>

namespace vekt {

class IFont {
public:
    virtual ~IFont() = default;

    // Draws `text` at (x, y) in pixels, in the colour (red, green, blue, alpha in 0..1), aligned
    // horizontally (0 left, 1 centre, 2 right of x) and vertically (0 top, 1 middle, 2 bottom at
    // y). Returns the height of the drawn text.
    virtual int Draw(const std::string& text, int x, int y, const float colour[4], int horizontalAlign,
                     int verticalAlign) = 0;
    // The size the text would take, in pixels; either out-value may be null.
    virtual void MeasureText(const std::string& text, int* width, int* height) = 0;
};

}  // namespace vekt
