#pragma once
// The item rectangles of the staves of a score's systems, kept while the systems are flowed onto
// pages. Flowing moves staves up and down and changes nothing drawn on them, yet it asks for the
// same staff's items several times (a system is tried on a page, pushed on to the next one, and
// spaced again when the pages are final), and measuring every item of a staff costs more than the
// rest of the flow. While a memo is open, CLine::GetStaffExtent measures a staff once and
// afterwards moves what it found with the staff.
//
// What holds: an entry is used only for the same system record holding the same bars at the same
// width, and for its staff at the same line spacing and height; anything else is measured again.
// Memos nest; the innermost open one is used. Opened and closed on one thread, as layout runs.
#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CLine;
class CStaff;

class CStaffExtentMemo
{
public:
    CStaffExtentMemo();
    ~CStaffExtentMemo();
    CStaffExtentMemo(const CStaffExtentMemo&) = delete;
    CStaffExtentMemo& operator=(const CStaffExtentMemo&) = delete;

    // The innermost open memo, or null.
    static CStaffExtentMemo* Current();

    // The staff's item rectangles (points, where the staff now lies) appended to rects; false when
    // the memo has none that fit the system and staff as they are.
    bool Find(const CLine& line, const CStaff& staff, std::vector<RECT>& rects) const;
    // Keeps the item rectangles just measured for the staff where it lies now.
    void Store(const CLine& line, const CStaff& staff, const std::vector<RECT>& rects);

private:
    struct TEntry
    {
        const CLine* line = nullptr; // the system record measured
        int16_t firstBar = 0;
        int16_t barCount = 0;
        int32_t left = 0;  // points
        int32_t right = 0; // points
        int16_t barsX = 0; // points
        int lineSpacing = 0;
        int height = 0;   // points: the staff's bottom less its top
        int staffTop = 0; // points: the staff's top when measured
        std::vector<RECT> rects;
    };
    static uint32_t Key(const CLine& line, const CStaff& staff);
    static bool Fits(const TEntry& entry, const CLine& line, const CStaff& staff);

    std::unordered_map<uint32_t, TEntry> m_entries;
    CStaffExtentMemo* m_outer;
};
