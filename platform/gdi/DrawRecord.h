#pragma once
// One primitive as the recording device context keeps it: what was drawn, where (device units),
// with which character codes and font, which pen, brush and colours, and in which mix mode or
// raster operation.
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"

struct TDrawRecord
{
    enum EKind
    {
        kLine,       // points: from, to
        kPolyline,   // points
        kBezier,     // points: start, then controls and ends
        kArc,        // rect; points: start radial, end radial
        kRectangle,  // rect
        kEllipse,    // rect
        kRoundRect,  // rect; extra: corner width and height
        kPolygon,    // points
        kFillRect,   // rect (one record per rectangle), fillColor
        kInvertRect, // rect
        kPatBlt,     // rect, rop
        kText,       // points: the reference point; text, align, font
        kPath,       // points: every point of the path; stroke/fill flags in extra
        kBlit,       // rect: target; sourceRect; rop
        kScroll,     // rect; extra: dx, dy
        kPixel,      // points; fillColor
    };

    EKind kind = kLine;
    std::vector<POINT> points;
    RECT rect{};
    RECT sourceRect{};
    std::string text;     // the bytes as given (music-font codes are 0-255)
    UINT align = 0;       // text alignment bits
    UINT textOptions = 0; // ExtTextOut options
    LOGFONT font{};       // the selected font
    LOGPEN pen{};         // the selected pen (width in device units)
    LOGBRUSH brush{};     // the selected brush
    COLORREF textColor = 0;
    COLORREF bkColor = 0;
    COLORREF fillColor = 0; // FillRect / FillSolidRect / SetPixel colour
    int bkMode = 0;
    int rop2 = 0;  // the mix mode when drawn
    DWORD rop = 0; // the raster operation of blits
    int extra[2] = {0, 0};
    bool clipped = false;   // a clip region was in force
    RECT clipBox{};         // its bounds (device units)
    bool offscreen = false; // drawn into a memory device context
};
