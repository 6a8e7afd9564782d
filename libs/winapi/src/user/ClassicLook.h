// The layer's one look, shared by the frame, the menus and the standard
// controls: the classic 3-D edges in the system colours, the glyphs of
// check boxes, radio buttons, arrows and caption buttons, and engraved
// text. Everything draws through the device context it is given, in its
// coordinates, at 96 dpi.
#pragma once

#include <windows.h>

#include <string_view>

namespace winapi::look {

inline void fill(HDC dc, const RECT& area, int colourIndex)
{
    FillRect(dc, &area, GetSysColorBrush(colourIndex));
}

// A one-pixel frame: top and left in one colour, right and bottom in the
// other. The rectangle shrinks by the frame.
void bevel(HDC dc, RECT& area, int topLeft, int bottomRight);

// An etched line around the area: a shadow line with a highlight line
// one pixel below and to the right of it.
void etchedFrame(HDC dc, const RECT& area);

// A push button's frame: raised, or pushed in, with the dark outer line of
// the default button. The rectangle becomes the face inside it.
void pushButtonFrame(HDC dc, RECT& area, bool pushed, bool isDefault);

// The 13-pixel box of a check box and the round mark of a radio button;
// `check` is BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE. A pushed or
// disabled box shows the face colour inside.
void checkBoxGlyph(HDC dc, const RECT& box, int check, bool pushed, bool enabled);
void radioGlyph(HDC dc, const RECT& box, bool checked, bool pushed, bool enabled);
// The tick of a check box or a checked menu item, 7 pixels wide, centred.
void tick(HDC dc, const RECT& area, COLORREF colour);

enum class Direction { Up, Down, Left, Right };
// A solid arrow head centred in the area, `size` pixels along its base.
void arrow(HDC dc, const RECT& area, Direction direction, int size, COLORREF colour);

// A scroll bar's arrow button, the striped track and the raised thumb.
void scrollArrowButton(HDC dc, const RECT& area, Direction direction, bool pushed, bool enabled);
void scrollTrack(HDC dc, const RECT& area);
void scrollThumb(HDC dc, const RECT& area);

enum class CaptionButton { Close, Minimise, Maximise, Restore, Help };
void captionButton(HDC dc, const RECT& area, CaptionButton kind, bool pushed, bool enabled);

// Text the way a disabled control shows it: a highlight line a pixel down
// and to the right under the text in the shadow colour. Takes DrawTextA's
// format; leaves the text colour and background mode as it found them.
void engravedText(HDC dc, std::string_view text, RECT area, UINT format);

// Text in the given colour on a transparent background, through DrawTextA.
void text(HDC dc, std::string_view text, RECT area, UINT format, COLORREF colour);

}
