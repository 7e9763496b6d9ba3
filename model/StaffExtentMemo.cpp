/*
 * Remembers item rectangles under a system and staff index, then checks the recorded geometry
 * before reusing them. The constructor links each memo to the one open before it and the
 * destructor restores that one, so memos must close in reverse order of opening.
 */
#include "model/StaffExtentMemo.h"

#include "model/Line.h"
#include "model/Staff.h"

namespace {

CStaffExtentMemo* gOpenMemo = nullptr;

} // namespace

CStaffExtentMemo::CStaffExtentMemo() : m_outer(gOpenMemo)
{
    gOpenMemo = this;
}

CStaffExtentMemo::~CStaffExtentMemo()
{
    gOpenMemo = m_outer;
}

CStaffExtentMemo* CStaffExtentMemo::Current()
{
    return gOpenMemo;
}

uint32_t CStaffExtentMemo::Key(const CLine& line, const CStaff& staff)
{
    // The casts through uint16_t keep a negative index from spreading into the other half. System
    // 2, staff 3 gives 0x00020003.
    return (uint32_t(uint16_t(line.GetIndex())) << 16) | uint16_t(staff.GetIndex());
}

bool CStaffExtentMemo::Fits(const TEntry& entry, const CLine& line, const CStaff& staff)
{
    const TLineRec& rec = line.Rec();
    return entry.line == &line && entry.firstBar == rec.firstBar &&
           entry.barCount == rec.barCount && entry.left == rec.left && entry.right == rec.right &&
           entry.barsX == rec.barsX && entry.lineSpacing == staff.GetLineSpacing() &&
           entry.height == staff.GetBottom() - staff.GetTop();
}

bool CStaffExtentMemo::Find(const CLine& line, const CStaff& staff, std::vector<RECT>& rects) const
{
    const auto found = m_entries.find(Key(line, staff));
    if (found == m_entries.end() || !Fits(found->second, line, staff))
        return false;
    // A staff measured at top 100 and now at 140 has its rectangles moved down by 40; a miss
    // leaves rects untouched.
    const int dy = staff.GetTop() - found->second.staffTop;
    for (RECT r : found->second.rects) {
        r.top += dy;
        r.bottom += dy;
        rects.push_back(r);
    }
    return true;
}

void CStaffExtentMemo::Store(const CLine& line, const CStaff& staff, const std::vector<RECT>& rects)
{
    const TLineRec& rec = line.Rec();
    // An entry already under this key is overwritten, so outdated measurements do not pile up.
    TEntry& entry = m_entries[Key(line, staff)];
    entry.line = &line;
    entry.firstBar = rec.firstBar;
    entry.barCount = rec.barCount;
    entry.left = rec.left;
    entry.right = rec.right;
    entry.barsX = rec.barsX;
    entry.lineSpacing = staff.GetLineSpacing();
    entry.height = staff.GetBottom() - staff.GetTop();
    entry.staffTop = staff.GetTop();
    entry.rects = rects;
}
