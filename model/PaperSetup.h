#pragma once
// A sheet of paper with its margins: the score's paper, and the copies the document derives from
// it for the zoomed display and from the printer. Six values in twentieths of a point: width,
// height, and the left, top, right and bottom margins, each a distance from the paper's edge.
// The operations in points divide by 20 (integer division); the "Raw" forms work in twentieths.
#include "platform/gdi/GdiTypes.h"

#include <cstdint>

class CPaperSetup
{
public:
    static constexpr int32_t kTwipsPerPoint = 20;

    // Printable rectangle in points: (left, top, width - right, height - bottom).
    RECT GetMarginRect() const;
    // (0, 0, width, height) in points.
    RECT GetPaperRect() const;
    // The four margins in points (left, top, right, bottom).
    RECT GetMargins() const;
    int32_t GetPrintableWidth() const { return (m_width - m_right - m_left) / kTwipsPerPoint; }
    int32_t GetPrintableHeight() const { return (m_height - m_bottom - m_top) / kTwipsPerPoint; }
    int32_t GetWidth() const { return m_width / kTwipsPerPoint; }
    int32_t GetHeight() const { return m_height / kTwipsPerPoint; }
    int32_t GetTopMargin() const { return m_top / kTwipsPerPoint; }
    int32_t GetLeftMargin() const { return m_left / kTwipsPerPoint; }

    RECT GetMarginRectRaw() const;
    RECT GetPaperRectRaw() const;
    RECT GetMarginsRaw() const;
    void SetMarginsRaw(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetSizeRaw(int32_t width, int32_t height);
    // In points.
    void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void SetSize(int32_t width, int32_t height);

    // The paper and the margin rectangle scaled by 100 / percent (a print scale of 50 doubles the
    // paper); the margins become the distances between the two scaled rectangles. A percent of 0
    // or less changes nothing.
    void Scale(int percent);

    bool operator==(const CPaperSetup& other) const = default;

private:
    int32_t m_width = 0;  // 1/20 point
    int32_t m_height = 0; // 1/20 point
    int32_t m_left = 0;   // 1/20 point from the left edge
    int32_t m_top = 0;    // 1/20 point from the top edge
    int32_t m_right = 0;  // 1/20 point from the right edge
    int32_t m_bottom = 0; // 1/20 point from the bottom edge
};
