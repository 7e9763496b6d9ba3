/*
 * Drags a mark attached to a note by changing the offsets stored in the mark. The press finds the
 * mark from gHitPart, decides which part of it was caught and hides it; moves then change the
 * fields that suit the kind of mark and m_part, and the feedback draws it at its new place. The
 * drop shows the mark again and requests a redraw of its area. m_note stays null when the press
 * found no note or mark, and the later steps then leave everything alone.
 */
#include "editing/mouse/DragMark.h"

#include "model/Bar.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "notation/DrawingState.h"
#include "notation/Artist.h"
#include "notation/GlyphInfo.h"
#include "notation/NoteMark.h"
#include "notation/RawHead.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kArpeggioResizeChar = 172; // the arpeggio glyph whose lower half changes its extent
constexpr uint8_t kStemDownBit = 0x01;   // bit 0 of the note's byte 18 (the stem byte): stem up

// Stops at the 16-bit limits instead of wrapping round: 32760 + 10 gives 32767.
int16_t Add(int16_t value, int delta)
{
    return int16_t(std::clamp(int(value) + delta, -32768, 32767));
}

bool IsJazzLine(int code)
{
    return (code >= 70 && code <= 75) || code == 80 || code == 81;
}

} // namespace

void CDragMark::BeginItemDrag(TDragInfo& drag)
{
    m_note = nullptr;
    if (!m_item || !m_item->IsRawHead() || !m_bar)
        return;
    auto& note = m_item->As<CRawHead>();
    m_markIndex = gHitPart;
    TNoteMark* mark = note.GetMark(m_markIndex);
    if (!mark)
        return;
    m_note = &note;
    m_noteX = m_bar->PosToX(note.GetPosition());
    note.SetStaffContext();
    RECT bounds{};
    note.GetMarkBounds(m_markIndex, bounds);
    const TGlyphInfo& glyph = GetGlyphInfo(mark->code);
    // On the arpeggio glyph the halves act differently: with bounds from 100 to 140 a press at y
    // 119 sets m_resize to 1 and one at 120 sets it to 0.
    m_resize = glyph.glyph == kArpeggioResizeChar
                   ? uint8_t(drag.start.y < bounds.top + (bounds.bottom - bounds.top) / 2)
                   : 1;
    m_part = kMarkStart;
    if (IsTrillMark(mark->code)) {
        const int width = gCurrentArtist ? gCurrentArtist->GetCharWidth(glyph.glyph) : 0;
        // A press beyond the sign's own width is on the trill line, whose nearer end is judged by
        // the middle of the bounds. With bounds from 0 to 100 and a sign 20 wide, x 15 catches the
        // mark's start, 30 the line's start and 70 its end.
        if (mark->code != kMarkTrillSection && drag.start.x > bounds.left + width)
            m_part = drag.start.x < bounds.left + (bounds.right - bounds.left) / 2 ? kTrillLineStart
                                                                                   : kMarkEnd;
        else if (mark->code == kMarkTrillSection && drag.start.x > bounds.left + width / 2)
            m_part = kMarkEnd;
    } else if (mark->code != kMarkArpeggio) {
        m_part = kWholeMark;
        if (IsJazzLine(mark->code) && gScoreContext.staff) {
            // Either end is caught within half a line spacing both ways. The start is tested first
            // and wins where the two squares overlap; a press elsewhere moves the whole mark.
            const int r = gScoreContext.staff->GetLineSpacing() / 2;
            const POINT at = note.PlaceMark(m_markIndex, m_noteX);
            const POINT end{at.x + note.ToDeviceUnits(mark->extra.jazz.endX),
                            at.y + note.ToDeviceUnits(mark->extra.jazz.endY)};
            if (std::abs(drag.start.x - at.x) <= r && std::abs(drag.start.y - at.y) <= r)
                m_part = kMarkStart;
            else if (std::abs(drag.start.x - end.x) <= r && std::abs(drag.start.y - end.y) <= r)
                m_part = kMarkEnd;
        }
    }
    mark->flags |= kMarkHidden;
}

void CDragMark::MoveOnSide(TDragInfo& drag, TNoteMark& mark, CRawHead& note)
{
    // The offset is counted in opposite directions above and below the note. A pointer more than
    // one step past the note's far side flips the mark and clears the offset: with the bottom line
    // at -4, step -5 still moves the mark and -6 flips it.
    if (note.IsMarkAbove(m_markIndex)) {
        if (drag.step < note.GetBottomLine() - 1) {
            mark.flags ^= kMarkFlipped;
            mark.y = 0;
        } else {
            mark.y = Add(mark.y, -drag.unitDeltaY);
        }
    } else if (drag.step > note.GetTopLine() + 1) {
        mark.flags ^= kMarkFlipped;
        mark.y = 0;
    } else {
        mark.y = Add(mark.y, drag.unitDeltaY);
    }
}

void CDragMark::DragItem(TDragInfo& drag)
{
    if (!m_note)
        return;
    TNoteMark* mark = m_note->GetMark(m_markIndex);
    if (!mark)
        return;
    const int dx = drag.unitDeltaX;
    const int dy = drag.unitDeltaY;
    if (IsJazzMark(mark->code)) {
        if (m_part == kWholeMark) {
            mark->x = Add(mark->x, dx);
            const bool down =
                GetGlyphInfo(mark->code).kind == 0 && (m_note->Rec().stem & kStemDownBit) != 0;
            mark->y = Add(mark->y, down ? dy : -dy);
        } else if (m_part == kMarkStart) {
            mark->x = Add(mark->x, dx);
            mark->y = Add(mark->y, -dy);
            // The end is stored relative to the start, so it takes the opposite change and stays
            // in place. Vertically both values lose dy, because y and endY count in opposite
            // directions.
            mark->extra.jazz.endX = Add(mark->extra.jazz.endX, -dx);
            mark->extra.jazz.endY = Add(mark->extra.jazz.endY, -dy);
        } else if (m_part == kMarkEnd) {
            mark->extra.jazz.endX = Add(mark->extra.jazz.endX, dx);
            mark->extra.jazz.endY = Add(mark->extra.jazz.endY, dy);
        }
        return;
    }
    if (m_part == kWholeMark) {
        mark->x = Add(mark->x, dx);
        MoveOnSide(drag, *mark, *m_note);
        return;
    }
    if (drag.horizontal) {
        if (m_part == kMarkStart) {
            mark->x = Add(mark->x, dx);
        } else if (m_part == kTrillLineStart) {
            mark->extra.trill.startX = Add(mark->extra.trill.startX, dx);
        } else if (m_part == kMarkEnd) {
            mark->extra.trill.endPos = Add(mark->extra.trill.endPos, drag.positionDelta);
            // The line never ends before its note in the note's own bar.
            if (mark->extra.trill.barOffset == 0 &&
                mark->extra.trill.endPos < m_note->GetPosition())
                mark->extra.trill.endPos = m_note->GetPosition();
        }
        return;
    }
    if (mark->code == kMarkArpeggio) {
        // With m_resize set the mark's offset changes and its length stays; otherwise the length
        // changes and stops at 0.
        if (m_resize)
            mark->y = Add(mark->y, dy);
        else
            mark->extra.arpeggio.length =
                int16_t(std::max(0, int(mark->extra.arpeggio.length) + dy));
        return;
    }
    // A trill held by its start does not match here and goes on to MoveOnSide, so it can still
    // change sides.
    if (IsTrillMark(mark->code) && (m_part == kTrillLineStart || m_part == kMarkEnd)) {
        mark->extra.trill.offsetY = Add(mark->extra.trill.offsetY, dy);
        return;
    }
    MoveOnSide(drag, *mark, *m_note);
}

void CDragMark::DrawItemFeedback(TDragInfo&)
{
    if (!m_note)
        return;
    TNoteMark* mark = m_note->GetMark(m_markIndex);
    if (!mark)
        return;
    m_note->SetStaffContext();
    const uint8_t flags = mark->flags;
    // The mark is unhidden just for this call of DrawMark. Putting the flags back keeps it hidden
    // from other drawing while the drag lasts.
    mark->flags &= uint8_t(~kMarkHidden);
    m_note->DrawMark(m_markIndex, m_noteX);
    mark->flags = flags;
}

void CDragMark::DragItemEnd(TDragInfo&)
{
    if (m_note) {
        if (TNoteMark* mark = m_note->GetMark(m_markIndex)) {
            mark->flags &= uint8_t(~kMarkHidden);
            m_note->SetStaffContext();
            RECT bounds{};
            m_note->GetMarkBounds(m_markIndex, bounds);
            AddUpdateRect(bounds, m_pageIndex);
        }
    }
    m_item = nullptr;
    m_note = nullptr;
}
