// Turning a point on a page into a place in the score: the nearest staff and the place under the
// point, or the bar, bracket, staff edge, position handle, page text or title block there. Each
// test takes the page from the position record, fills the record and sets the program-wide hit
// result and current system, staff and bar.
#include "model/Score.h"

#include "model/Bar.h"
#include "model/BarHost.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/PageText.h"
#include "model/PageTextArray.h"
#include "model/ScoreContext.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Starting value for the nearest-staff search; a staff this far away or farther can't win.
constexpr int kNoDistance = 32767;
// What the tests return to say which kind of thing was hit; 0 means nothing was.
constexpr int kResultPageText = 1;
constexpr int kResultBar = 2;
constexpr int kResultBracket = 3;
constexpr int kResultHandle = 4;
constexpr int kResultStaffEdge = 6;
constexpr int kResultTitleBlock = 7;
// Handle kinds, also stored in gHitPart on a hit. Lyric verses count up from kFirstLyricHandle, so
// with three verses the kinds are 2, 3 and 4.
constexpr int kChordHandle = 0;
constexpr int kSlashHandle = 1;
constexpr int kFirstLyricHandle = 2;

// Points from the point to the staff: 0 inside its rectangle, else the distance to its middle
// line with the horizontal distance from the system, truncated.
int StaffDistance(const CStaff& staff, int x, int y, int dx)
{
    // The edges count as inside, so a point exactly on the top or bottom coordinate gives 0.
    if (x >= staff.GetLeft() && x <= staff.GetRight() && y >= staff.GetTop() &&
        y <= staff.GetBottom())
        return 0;
    // With the middle line at 120, a point at y 150 and 40 points beside the system gives dy 30,
    // dx 40 and a distance of 50.
    const double dy = double(y) - staff.GetMiddleY();
    return int(std::sqrt(dy * dy + double(dx) * dx));
}

// Fills the record with a system and one of its staves (the staff's index is the track's).
void PlaceOnStaff(CScore& score, TScorePos& position, CLine& line, CStaff& staff)
{
    // The record and gScoreContext are set together so that both name the same system and staff.
    // Bar fields are left to the caller.
    position.line = &line;
    position.lineIndex = line.GetIndex();
    position.staff = &staff;
    position.trackIndex = staff.GetIndex();
    position.track = score.GetTrack(staff.GetIndex());
    gScoreContext.line = &line;
    gScoreContext.staff = &staff;
}

} // namespace

// Finds the nearest visible staff on the page, then lets its system find the place along it. The
// caller must set pageIndex and voice beforehand. When it returns 0 before a staff is chosen, the
// record is unchanged, though the page may already be current.
int CScore::HitTest(int x, int y, TScorePos& position)
{
    CPage* page = GetPage(position.pageIndex);
    if (!page)
        return 0;
    page->MakeCurrent();
    if (page->GetLineCount() == 0 || !page->GetLine(0))
        return 0;
    // The first system's first staff stands in when no staff is visible or near enough, so even a
    // hidden staff can be the answer.
    CLine* bestLine = page->GetLine(0);
    CStaff* bestStaff = bestLine->GetStaff(0);
    int best = kNoDistance;
    // A distance of 0 can't be beaten, so it ends this loop as well as the staff loop inside it.
    for (int n = 0; n < page->GetLineCount() && best != 0; ++n) {
        CLine* line = page->GetLine(n);
        if (!line)
            continue;
        const int left = line->Rec().left;
        const int right = line->Rec().right;
        // Horizontal distance from the system: with edges 100 and 500, x 80 gives 20, x 530 gives
        // 30 and anything between gives 0.
        const int dx = x < left ? left - x : (x > right ? x - right : 0);
        for (int16_t i = 0; i < line->GetStaffCount(); ++i) {
            CStaff* staff = line->GetStaff(i);
            if (!staff->IsVisible())
                continue;
            const int distance = StaffDistance(*staff, x, y, dx);
            // Strictly nearer, so of two staves at equal distance the earlier one on the page is
            // kept.
            if (distance < best) {
                best = distance;
                bestLine = line;
                bestStaff = staff;
                if (distance == 0)
                    break;
            }
        }
    }
    if (!bestStaff)
        return 0;
    position.page = page;
    bestLine->MakeCurrent();
    PlaceOnStaff(*this, position, *bestLine, *bestStaff);
    position.staffStep = int16_t(bestStaff->YToStep(y));
    // The record holds 16 bits; a far-off point is limited to the range, 40000 becoming 32767,
    // where a plain cast would wrap to a negative offset.
    position.staffOffset = int16_t(std::clamp(bestStaff->YToOffset(y), -32768, 32767));
    // Depends on position.track, which PlaceOnStaff has just set; a staff without a track gets 0.
    position.stemDirection =
        int16_t(position.track ? position.track->GetStemDirection(position.voice) : 0);
    return bestLine->FindPosition(x, y, position);
}

int CScore::HitTestBars(int x, int y, TScorePos& position)
{
    // The hit results are cleared first because gHitItem is copied into the record after a hit and
    // must not come from an earlier test.
    gHitPart = 0;
    gHitPartCode = -1;
    gHitItem = nullptr;
    gHitTrkBar = nullptr;
    // The recorded system is tried first, then its neighbours, since a bar may be hit outside the
    // system nearest to the point. Index 4 gives 4, 3, 5; at index 0 the -1 is rejected by the
    // range check below.
    const int16_t tried[3] = {position.lineIndex, int16_t(position.lineIndex - 1),
                              int16_t(position.lineIndex + 1)};
    for (int16_t lineIndex : tried) {
        CLine* line = lineIndex >= 0 && lineIndex < m_lineCount ? GetLine(lineIndex) : nullptr;
        // A neighbouring index can belong to the previous or next page, where the same coordinates
        // mean another place.
        if (!line || line->Rec().pageIndex != position.pageIndex || line->GetStaffCount() == 0)
            continue;
        line->MakeCurrent();
        for (int n = 0; n < line->Rec().barCount; ++n) {
            CBar* bar = line->GetBar(n);
            // Set before each bar's test, as PlaceOnStaff runs only after a hit. After a miss the
            // context therefore still names the last system tried.
            gScoreContext.staff = line->GetStaff(kFirstVisibleStaff);
            if (!bar || !bar->HitTest(x, y))
                continue;
            CStaff* staff = line->GetStaff(kFirstVisibleStaff);
            position.page = GetPage(position.pageIndex);
            PlaceOnStaff(*this, position, *line, *staff);
            position.bar = bar;
            position.barIndex = bar->GetIndex();
            position.trkBar = GetTrkBar(staff->GetIndex(), bar->GetIndex());
            position.position = 0;
            position.time = 0;
            position.hitObject = gHitItem;
            gScoreContext.bar = bar;
            return kResultBar;
        }
    }
    return 0;
}

// Tests the two ends of the staff first and the bracket second, so where they overlap the staff
// edge wins. It relies on lineIndex, and on staff or trackIndex, from an earlier test.
int CScore::HitTestLineStart(int x, int y, TScorePos& position)
{
    CLine* line = position.lineIndex >= 0 && position.lineIndex < m_lineCount
                      ? GetLine(position.lineIndex)
                      : nullptr;
    if (!line || line->GetStaffCount() == 0)
        return 0;
    line->MakeCurrent();
    CStaff* staff = position.staff ? position.staff : line->GetStaff(position.trackIndex);
    // A quarter of the staff space, at least 1 so that small staves can still be hit. A space of
    // 24 gives 6: with edges 100 and 500, x 100 to 105 and 495 to 500 count.
    const int zone = std::max(line->Rec().staffSpace / 4, 1);
    const bool inHeight = y >= staff->GetTop() && y <= staff->GetBottom();
    const bool atLeft = x >= staff->GetLeft() && x < staff->GetLeft() + zone;
    const bool atRight = x <= staff->GetRight() && x > staff->GetRight() - zone;
    if (inHeight && (atLeft || atRight)) {
        position.position = 0;
        if (staff->HitTest(x, y)) {
            position.hitObject = staff;
            gHitItem = staff;
            return kResultStaffEdge;
        }
    }
    // A negative index means no bracket was hit; otherwise it is the staff whose bracket was.
    const int16_t bracketStaff = int16_t(line->HitTestBracket(x, y));
    if (bracketStaff >= 0) {
        CStaff* hitStaff = line->GetStaff(bracketStaff);
        PlaceOnStaff(*this, position, *line, *hitStaff);
        // No bar is searched for here: the record takes the bar that is already current, which may
        // be null.
        position.bar = gScoreContext.bar;
        position.trkBar =
            gScoreContext.bar ? GetTrkBar(bracketStaff, gScoreContext.bar->GetIndex()) : nullptr;
        return kResultBracket;
    }
    // A track name's area (result 5) is tested once tracks measure their names.
    return 0;
}

int CScore::HitTestHandles(int x, int y, TScorePos& position)
{
    const TScorePos* cursor = GetBarHost().GetCursor();
    if (!cursor)
        return 0;
    // Only one family of handles is tested, lyrics before chords before slashes. With lyric
    // handles on but no verses the list stays empty and nothing is hit.
    std::vector<int> kinds;
    if (cursor->lyricHandles) {
        const int verses = CountVerses();
        for (int kind = kFirstLyricHandle; kind <= verses + 1; ++kind)
            kinds.push_back(kind);
    } else if (cursor->chordHandles) {
        kinds.push_back(kChordHandle);
    } else if (cursor->slashHandles) {
        kinds.push_back(kSlashHandle);
    } else {
        return 0;
    }
    CPage* page = GetPage(position.pageIndex);
    if (!page)
        return 0;
    for (int n = 0; n < page->GetLineCount(); ++n) {
        CLine* line = page->GetLine(n);
        if (!line)
            continue;
        for (int16_t i = 0; i < line->GetStaffCount(); ++i) {
            CStaff* staff = line->GetStaff(i);
            if (!staff->IsVisible())
                continue;
            for (int kind : kinds) {
                if (!staff->HitTestHandle(x, y, kind))
                    continue;
                gHitPart = int16_t(kind);
                position.position = 0;
                position.hitObject = staff;
                gHitItem = staff;
                position.page = page;
                PlaceOnStaff(*this, position, *line, *staff);
                // When no bar lies at x the handle still counts as hit: bar and trkBar become null
                // while barIndex keeps its earlier value.
                CBar* bar = line->FindBarAt(x);
                position.bar = bar;
                position.barIndex = bar ? bar->GetIndex() : position.barIndex;
                position.trkBar = bar ? GetTrkBar(i, bar->GetIndex()) : nullptr;
                return kResultHandle;
            }
        }
    }
    return 0;
}

int CScore::HitTestPageTexts(int x, int y, TScorePos& position)
{
    CPage* page = GetPage(position.pageIndex);
    if (!page)
        return 0;
    page->MakeCurrent();
    // The first match in array order wins. Deleted texts still occupy their index, so they have to
    // be skipped here.
    for (int16_t i = 0; i < GetPageTextCount(); ++i) {
        CPageText* text = GetPageText(i);
        if (!text || text->IsDeleted() || !text->HitTest(x, y))
            continue;
        position.hitObject = text;
        gHitItem = text;
        return kResultPageText;
    }
    // Title blocks are looked for on the first page only, and after the page texts, so a text
    // lying over a block is the one hit.
    if (page->GetIndex() == 0) {
        const int block = GetBarHost().HitTestTitleBlocks(*page, x, y);
        if (block >= 0) {
            // A title block is identified by its number alone; the item is cleared so that an
            // earlier hit isn't taken for it.
            gHitPart = int16_t(block);
            position.hitObject = nullptr;
            gHitItem = nullptr;
            return kResultTitleBlock;
        }
    }
    return 0;
}
