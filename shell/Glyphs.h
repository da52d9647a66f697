// The tool buttons' 24 x 24 glyphs (own artwork) and the product picture, drawn from their
// SVGs for the screen's device pixel ratio (sharp at 150 % and 200 %, not scaled up from 1x).
#pragma once

#include <QIcon>
#include <QPixmap>

namespace harvix::shell {

enum class TGlyph {
    OpenFile = 0, // open folder with a green arrow
    Extract = 1,  // sheet with a magnifying glass
    Webpage = 2,  // globe
    Copy = 3,     // two sheets
    Save = 4,     // floppy disk
    Paste = 5,    // clipboard with a sheet
    Stop = 6,     // red disc with a white cross
    Language = 7, // green book
    About = 8,    // blue diamond with a letter i
    Help = 9,     // blue disc with a question mark
};
inline constexpr int GlyphCount = 10;
inline constexpr int GlyphSize = 24;

// The glyph at Index of the image lists; a disabled button shows the very same picture.
QIcon GlyphIcon(int Index);
// GlyphSize x GlyphSize logical pixels, drawn at Ratio device pixels per pixel.
QPixmap GlyphPixmap(int Index, qreal Ratio = 1.0);

// The product picture, Size x Size logical pixels at Ratio, transparent background.
QPixmap ProductPicture(int Size, qreal Ratio = 1.0);
// The product picture at any size, for the window icon.
QIcon ProductIcon();

} // namespace harvix::shell
