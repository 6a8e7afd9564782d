/* Device contexts and drawing: GDI32's device contexts, their state,
 * clipping, regions, mapping modes, lines, curves, shapes, text and block
 * transfers, and USER32's device contexts of windows and its drawing of
 * rectangles, edges, text and icons. */
#ifndef WINAPI_DC_H
#define WINAPI_DC_H

#include "winapi/types.h"

/* Binary raster operations (SetROP2). */
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
/* R2_COPYPEN draws the pen's colour as it is, and is the mode a new device context starts with. */
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16
/* R2_LAST equals the highest mode, R2_WHITE, so the modes from R2_BLACK at 1 fill the range 1 to
   16 without gaps, and a mode m passed to SetROP2 is in range when 1 <= m <= R2_LAST. */
#define R2_LAST 16

/* Ternary raster operations (BitBlt, StretchBlt, PatBlt). */
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
/* NOMIRRORBITMAP and CAPTUREBLT are high bits ORed onto one of the codes above, not codes of their
   own; SRCCOPY | CAPTUREBLT, for example, is 0x40CC0020. */
#define NOMIRRORBITMAP 0x80000000
#define CAPTUREBLT 0x40000000

/* Background modes. */
#define TRANSPARENT 1
/* TRANSPARENT leaves the background behind text, hatched brushes and styled pens unpainted; OPAQUE
   fills it with the colour from SetBkColor. */
#define OPAQUE 2

/* Text alignment. */
#define TA_NOUPDATECP 0
/* The alignment flags form groups that are ORed together, and the zero in each group
   (TA_NOUPDATECP, TA_LEFT, TA_TOP) is that group's default, so 0 alone means left and top without
   moving the current position. */
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
/* TA_MASK adds the largest value of each group, 24 + 6 + 1 + 256 = 287, whose bits cover every
   flag above, so align & TA_MASK keeps only the alignment bits of a value such as GetTextAlign's
   result. */
#define TA_MASK (TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING)

/* Arc directions and polygon fill modes. */
#define AD_COUNTERCLOCKWISE 1
#define AD_CLOCKWISE 2
#define ALTERNATE 1
/* ALTERNATE and WINDING choose how Polygon and PolyPolygon fill areas that overlap; their values
   repeat those of the arc directions because each pair goes to a different call. */
#define WINDING 2

/* Stretch modes. */
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
/* The STRETCH_ names equal the modes above them, so either name may be passed to SetStretchBltMode
   and compared with what GetStretchBltMode returns. */
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

/* Mapping modes. */
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
/* Only MM_ISOTROPIC and MM_ANISOTROPIC take their scale from SetWindowExtEx and SetViewportExtEx;
   the other modes have fixed units, and in MM_TEXT one logical unit is one pixel with y growing
   downwards. */
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

/* Region types and combinations. */
#define ERROR 0
/* These are the results of CombineRgn, GetRgnBox, OffsetRgn and the clipping calls below, with
   ERROR (0) on failure; RGN_ERROR is the same zero. */
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR
/* RGN_AND to RGN_COPY are CombineRgn's mode argument; with RGN_COPY only the first region is used. */
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

/* The three failure values are all ones in different types: CLR_INVALID for COLORREF results such
   as GetPixel's, GDI_ERROR for integer results and HGDI_ERROR for handle results. */
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL
#define HGDI_ERROR ((HANDLE)(LONG_PTR)-1)

/* Device capabilities (GetDeviceCaps). */
#define DRIVERVERSION 0
/* These are indices for GetDeviceCaps, passed one at a time rather than ORed; TECHNOLOGY returns
   one of the DT_ values below, and the CAPS indices return masks of the RC_, CC_, LC_, PC_, CP_
   and TC_ values. */
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define NUMCOLORS 24
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
/* LOGPIXELSX and LOGPIXELSY give pixels per logical inch, so a 12-point height at 96 is 12 * 96 /
   72 = 16 pixels. */
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define VREFRESH 116
#define DESKTOPVERTRES 117
#define DESKTOPHORZRES 118
#define BLTALIGNMENT 119
#define SHADEBLENDCAPS 120
#define COLORMGMTCAPS 121

/* Device technologies. */
#define DT_PLOTTER 0
/* These share the DT_ prefix with the DrawTextA flags below, and DT_PLOTTER equals DT_TOP; the two
   sets go to different calls and must not be mixed. */
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_RASCAMERA 3
#define DT_CHARSTREAM 4
#define DT_METAFILE 5
#define DT_DISPFILE 6

/* Raster capabilities. */
#define RC_BITBLT 1
/* RC_ values are bits tested with &: GetDeviceCaps(dc, RASTERCAPS) & RC_STRETCHBLT is nonzero when
   the device supports StretchBlt. */
#define RC_BANDING 2
#define RC_SCALING 4
#define RC_BITMAP64 8
#define RC_GDI20_OUTPUT 0x0010
#define RC_GDI20_STATE 0x0020
#define RC_SAVEBITMAP 0x0040
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_BIGFONT 0x0400
#define RC_STRETCHBLT 0x0800
#define RC_FLOODFILL 0x1000
#define RC_STRETCHDIB 0x2000
#define RC_OP_DX_OUTPUT 0x4000
#define RC_DEVBITS 0x8000

/* Curve, line, polygon and clipping capabilities. */
#define CC_CIRCLES 1
#define CC_PIE 2
#define CC_CHORD 4
#define CC_ELLIPSES 8
#define CC_WIDE 16
#define CC_STYLED 32
#define CC_WIDESTYLED 64
#define CC_INTERIORS 128
#define CC_ROUNDRECT 256
#define LC_POLYLINE 2
#define LC_WIDE 16
#define LC_STYLED 32
#define LC_WIDESTYLED 64
#define LC_INTERIORS 128
#define PC_POLYGON 1
#define PC_RECTANGLE 2
#define PC_WINDPOLYGON 4
#define PC_SCANLINE 8
#define PC_WIDE 16
#define PC_STYLED 32
#define PC_WIDESTYLED 64
#define PC_INTERIORS 128
/* CLIPCAPS returns one of these CP_ values, with CP_NONE (0) when the device cannot clip. */
#define CP_NONE 0
#define CP_RECTANGLE 1
#define CP_REGION 2
#define TC_CP_STROKE 4
#define TC_RA_ABLE 0x2000

/* DrawTextA. */
#define DT_TOP 0x00000000
/* DT_TOP and DT_LEFT are zero and so the default; DT_VCENTER and DT_BOTTOM take effect only
   together with DT_SINGLELINE. */
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
/* With DT_CALCRECT, DrawTextA draws nothing and instead widens or heightens rect to fit the text. */
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
/* DT_MODIFYSTRING writes the shortened text back into the buffer, which is why DrawTextExA takes
   LPSTR where DrawTextA takes LPCSTR; it has effect only with an ellipsis flag. */
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_NOFULLWIDTHCHARBREAK 0x00080000
#define DT_HIDEPREFIX 0x00100000
#define DT_PREFIXONLY 0x00200000

/* DrawEdge. */
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
/* The composites pair bits: BDR_OUTER sets both outer ones, and each EDGE_ name joins one outer
   and one inner, so EDGE_ETCHED is 0x0002 | 0x0004 = 0x0006. */
#define BDR_OUTER (BDR_RAISEDOUTER | BDR_SUNKENOUTER)
#define BDR_INNER (BDR_RAISEDINNER | BDR_SUNKENINNER)
#define BDR_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define BDR_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_TOPLEFT (BF_TOP | BF_LEFT)
#define BF_TOPRIGHT (BF_TOP | BF_RIGHT)
#define BF_BOTTOMLEFT (BF_BOTTOM | BF_LEFT)
#define BF_BOTTOMRIGHT (BF_BOTTOM | BF_RIGHT)
/* BF_RECT is 1 | 2 | 4 | 8 = 0x000F; with BF_DIAGONAL the side bits choose the end of a diagonal
   line instead, so BF_DIAGONAL_ENDTOPRIGHT is 0x0016. */
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_DIAGONAL 0x0010
#define BF_DIAGONAL_ENDTOPRIGHT (BF_DIAGONAL | BF_TOP | BF_RIGHT)
#define BF_DIAGONAL_ENDTOPLEFT (BF_DIAGONAL | BF_TOP | BF_LEFT)
#define BF_DIAGONAL_ENDBOTTOMLEFT (BF_DIAGONAL | BF_BOTTOM | BF_LEFT)
#define BF_DIAGONAL_ENDBOTTOMRIGHT (BF_DIAGONAL | BF_BOTTOM | BF_RIGHT)
#define BF_MIDDLE 0x0800
#define BF_SOFT 0x1000
/* BF_ADJUST makes DrawEdge shrink rect to the area left inside the edge, which is why DrawEdge
   takes LPRECT rather than const RECT*. */
#define BF_ADJUST 0x2000
#define BF_FLAT 0x4000
#define BF_MONO 0x8000

/* DrawIconEx. */
#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
/* DI_NORMAL is DI_MASK | DI_IMAGE, both passes of an icon drawn in turn. */
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008
#define DI_NOMIRROR 0x0010

/* GetDCEx. */
#define DCX_WINDOW 0x00000001
/* DCX_ flags go to GetDCEx; only DCX_EXCLUDERGN and DCX_INTERSECTRGN make it use the clip region
   argument. */
#define DCX_CACHE 0x00000002
#define DCX_NORESETATTRS 0x00000004
#define DCX_CLIPCHILDREN 0x00000008
#define DCX_CLIPSIBLINGS 0x00000010
#define DCX_PARENTCLIP 0x00000020
#define DCX_EXCLUDERGN 0x00000040
#define DCX_INTERSECTRGN 0x00000080
#define DCX_EXCLUDEUPDATE 0x00000100
#define DCX_INTERSECTUPDATE 0x00000200
#define DCX_LOCKWINDOWUPDATE 0x00000400
#define DCX_VALIDATE 0x00200000

#ifndef RC_INVOKED

/* Opens the block that WINAPI_END_DECLS closes below, holding the struct and every function
   declaration of this header. */
WINAPI_BEGIN_DECLS

typedef struct tagDRAWTEXTPARAMS {
    /* cbSize must be set to sizeof(DRAWTEXTPARAMS) before DrawTextExA reads the rest;
       uiLengthDrawn is written back with the count of characters processed. */
    UINT cbSize;
    int iTabLength;
    int iLeftMargin;
    int iRightMargin;
    UINT uiLengthDrawn;
} DRAWTEXTPARAMS, *LPDRAWTEXTPARAMS;

/* GDI32: device contexts and their state. */
HDC WINAPI CreateCompatibleDC(HDC dc);
/* Handles from CreateDCA and CreateICA go back through DeleteDC, not ReleaseDC; an information
   context answers queries such as GetDeviceCaps but cannot draw. */
HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR port, const void* initData);
HDC WINAPI CreateICA(LPCSTR driver, LPCSTR device, LPCSTR port, const void* initData);
BOOL WINAPI DeleteDC(HDC dc);
/* SaveDC returns a positive level, 0 on failure; RestoreDC takes that level or a negative count
   back from the top, -1 being the most recent save. */
int WINAPI SaveDC(HDC dc);
BOOL WINAPI RestoreDC(HDC dc, int savedDC);
/* SelectObject returns the object it replaces; selecting that one back before deleting the context
   or the new object keeps no object selected once freed. */
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);
HPALETTE WINAPI SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT WINAPI RealizePalette(HDC dc);
int WINAPI GetDeviceCaps(HDC dc, int index);
HWND WINAPI WindowFromDC(HDC dc);

/* Each Set call returns the value it replaces, so keeping it and setting it back restores that
   state without SaveDC. */
int WINAPI SetROP2(HDC dc, int rop2);
int WINAPI GetROP2(HDC dc);
int WINAPI SetBkMode(HDC dc, int mode);
int WINAPI GetBkMode(HDC dc);
COLORREF WINAPI SetBkColor(HDC dc, COLORREF colour);
COLORREF WINAPI GetBkColor(HDC dc);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour);
COLORREF WINAPI GetTextColor(HDC dc);
UINT WINAPI SetTextAlign(HDC dc, UINT align);
UINT WINAPI GetTextAlign(HDC dc);
int WINAPI SetArcDirection(HDC dc, int direction);
int WINAPI GetArcDirection(HDC dc);
int WINAPI SetPolyFillMode(HDC dc, int mode);
int WINAPI GetPolyFillMode(HDC dc);
int WINAPI SetStretchBltMode(HDC dc, int mode);
int WINAPI GetStretchBltMode(HDC dc);
BOOL WINAPI SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL WINAPI GetBrushOrgEx(HDC dc, LPPOINT origin);
COLORREF WINAPI SetDCBrushColor(HDC dc, COLORREF colour);
COLORREF WINAPI GetDCBrushColor(HDC dc);
COLORREF WINAPI SetDCPenColor(HDC dc, COLORREF colour);
COLORREF WINAPI GetDCPenColor(HDC dc);
BOOL WINAPI GetCurrentPositionEx(HDC dc, LPPOINT position);
BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);
int WINAPI GetTextFaceA(HDC dc, int count, LPSTR face);

/* Mapping modes and coordinates. */
int WINAPI SetMapMode(HDC dc, int mode);
int WINAPI GetMapMode(HDC dc);
BOOL WINAPI SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL WINAPI GetWindowOrgEx(HDC dc, LPPOINT origin);
BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL WINAPI GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL WINAPI OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
BOOL WINAPI OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
BOOL WINAPI SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous);
BOOL WINAPI GetWindowExtEx(HDC dc, LPSIZE extent);
BOOL WINAPI SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous);
BOOL WINAPI GetViewportExtEx(HDC dc, LPSIZE extent);
/* DPtoLP and LPtoDP convert count points in place through the context's current mapping. */
BOOL WINAPI DPtoLP(HDC dc, LPPOINT points, int count);
BOOL WINAPI LPtoDP(HDC dc, LPPOINT points, int count);

/* Regions and clipping. */
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
HRGN WINAPI CreateRectRgnIndirect(const RECT* rect);
BOOL WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom);
/* CombineRgn writes into a destination region that must already exist; it may be the same region
   as first or second. */
int WINAPI CombineRgn(HRGN destination, HRGN first, HRGN second, int mode);
int WINAPI GetRgnBox(HRGN region, LPRECT rect);
int WINAPI OffsetRgn(HRGN region, int dx, int dy);
BOOL WINAPI PtInRegion(HRGN region, int x, int y);
BOOL WINAPI RectInRegion(HRGN region, const RECT* rect);
BOOL WINAPI EqualRgn(HRGN first, HRGN second);
BOOL WINAPI FillRgn(HDC dc, HRGN region, HBRUSH brush);
int WINAPI SelectClipRgn(HDC dc, HRGN region);
int WINAPI ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int WINAPI GetClipRgn(HDC dc, HRGN region);
int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int WINAPI ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int WINAPI OffsetClipRgn(HDC dc, int dx, int dy);
int WINAPI GetClipBox(HDC dc, LPRECT rect);
BOOL WINAPI PtVisible(HDC dc, int x, int y);
BOOL WINAPI RectVisible(HDC dc, const RECT* rect);

/* Pixels, lines and curves. */
COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF colour);
/* SetPixel returns the colour actually set, which may be the nearest the device has, or
   CLR_INVALID; SetPixelV returns only success. */
BOOL WINAPI SetPixelV(HDC dc, int x, int y, COLORREF colour);
COLORREF WINAPI GetPixel(HDC dc, int x, int y);
BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous);
/* LineTo draws from the current position up to but not including (x, y) and moves the current
   position there; MoveToEx only moves it. */
BOOL WINAPI LineTo(HDC dc, int x, int y);
BOOL WINAPI Polyline(HDC dc, const POINT* points, int count);
BOOL WINAPI PolylineTo(HDC dc, const POINT* points, DWORD count);
/* PolyBezier needs 1 + 3n points, so 7 points draw two curves; PolyBezierTo starts at the current
   position and takes 3n. */
BOOL WINAPI PolyBezier(HDC dc, const POINT* points, DWORD count);
BOOL WINAPI PolyBezierTo(HDC dc, const POINT* points, DWORD count);
BOOL WINAPI Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL WINAPI ArcTo(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL WINAPI AngleArc(HDC dc, int x, int y, DWORD radius, FLOAT startAngle, FLOAT sweepAngle);

/* Shapes. */
BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);
/* The shapes are outlined with the selected pen and filled with the selected brush. */
BOOL WINAPI RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL WINAPI Chord(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
BOOL WINAPI Pie(HDC dc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
BOOL WINAPI Polygon(HDC dc, const POINT* points, int count);
BOOL WINAPI PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons);

/* Text. */
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
/* length counts characters without a terminator; dx, when given, holds the advance of each
   character. */
BOOL WINAPI ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
    const INT* dx);
BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size);
/* GetTextExtentPointA is the older form of GetTextExtentPoint32A, with the same arguments. */
BOOL WINAPI GetTextExtentPointA(HDC dc, LPCSTR text, int length, LPSIZE size);

/* Block transfers. */
BOOL WINAPI BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop);
BOOL WINAPI StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSource, int ySource,
    int widthSource, int heightSource, DWORD rop);
BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);

/* ExtTextOutA options. */
#define ETO_OPAQUE 0x0002
/* ETO_OPAQUE fills rect with the background colour and ETO_CLIPPED clips the text to rect; without
   either, rect is not used. */
#define ETO_CLIPPED 0x0004

/* USER32: device contexts of windows and drawing. */
HDC WINAPI GetDC(HWND window);
/* Contexts from GetDC, GetDCEx and GetWindowDC are handed back with ReleaseDC for the same window,
   not DeleteDC. */
HDC WINAPI GetDCEx(HWND window, HRGN clip, DWORD flags);
HDC WINAPI GetWindowDC(HWND window);
int WINAPI ReleaseDC(HWND window, HDC dc);
/* FillRect and FrameRect use the brush argument rather than the selected one, and leave out the
   right and bottom edges of rect. */
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int WINAPI FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL WINAPI InvertRect(HDC dc, const RECT* rect);
BOOL WINAPI DrawFocusRect(HDC dc, const RECT* rect);
BOOL WINAPI DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
/* A length of -1 makes DrawTextA read up to the terminating nul; it returns the height of the text
   drawn, 0 on failure. */
int WINAPI DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format);
int WINAPI DrawTextExA(HDC dc, LPSTR text, int length, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params);
BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL WINAPI DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerFree,
    UINT flags);

WINAPI_END_DECLS

#define CreateDC CreateDCA
#define CreateIC CreateICA
#define TextOut TextOutA
#define ExtTextOut ExtTextOutA
#define GetTextExtentPoint32 GetTextExtentPoint32A
#define GetTextExtentPoint GetTextExtentPointA
#define GetTextMetrics GetTextMetricsA
#define GetTextFace GetTextFaceA
#define DrawText DrawTextA
#define DrawTextEx DrawTextExA

#endif /* RC_INVOKED */
#endif /* WINAPI_DC_H */
