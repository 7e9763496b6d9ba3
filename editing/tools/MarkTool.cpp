#include "editing/tools/MarkTool.h"

#include "editing/ToolState.h"
#include "model/Bar.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "notation/GlyphInfo.h"
#include "notation/NoteMark.h"
#include "notation/RawHead.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kOrnamentsTool = 906;
constexpr int kGraphicsTool = 909;
constexpr int kSymbolButton = 5;     // the graphics palette's symbol button
constexpr int kOpenStringButton = 7; // the ornaments palette's open string
// A trill section's line starts this far right of the trill sign (1/20 point) and ends an
// eighth of the bar after the note (1/1024 of the bar).
constexpr int16_t kTrillLineStart = 240;
constexpr int16_t kTrillLineLength = 128;
// The arpeggio's direction: bits 4-5 of its flags.
constexpr uint8_t kArpeggioDirection = 0x30;
constexpr uint8_t kArpeggioDown = 0x10;
constexpr uint8_t kArpeggioUp = 0x20;
constexpr uint8_t kStemDownBit = 0x01; // bit 0 of the note's stem byte

int16_t MarkToolAdd(int16_t value, int delta)
{
    return int16_t(std::clamp(int(value) + delta, -32768, 32767));
}

} // namespace

int CMarkTool::MarkCode(int toolId, int button, int entryMode, int& subIndex)
{
    subIndex = entryMode;
    if (toolId == kGraphicsTool && button == kSymbolButton) {
        subIndex = 0;
        return kMarkSymbol;
    }
    if (toolId == kOrnamentsTool) {
        if (button == kOpenStringButton)
            return kMarkOpenString;
        if (button > kOpenStringButton)
            return button - 1;
    }
    return button;
}

CRawHead* CMarkTool::Note() const
{
    return m_item && m_item->IsRawHead() ? &m_item->As<CRawHead>() : nullptr;
}

void CMarkTool::CreateItem()
{
    m_editingTrill = 0;
    m_trillIndex = -1;
    m_mark = nullptr;
    CRawHead* note = Note();
    if (!note)
        return;
    int subIndex = 0;
    const int code = MarkCode(gToolId, gToolButton, gEntryMode, subIndex);
    m_mark = reinterpret_cast<TNoteMark*>(m_scratch);
    std::memset(m_mark, 0, sizeof(TNoteMark));
    note->InitMark(*m_mark, code, subIndex);
    note->SetStaffContext();
    if (code != kMarkTrillSection)
        return;
    // A trill without its line takes the line instead of a second sign.
    for (int n = 0; n < note->GetMarkCount(); ++n) {
        TNoteMark* trill = note->GetMark(n);
        if (!trill)
            break;
        if (trill->code > kMarkMinorTrill || (trill->flags & kMarkLine) != 0)
            continue;
        // Its present image goes before the changed one is drawn.
        m_mark = trill;
        m_trillIndex = n;
        m_editingTrill = 1;
        const bool erased = gFeedbackErased;
        gFeedbackErased = true;
        DrawFeedback(m_drag);
        gFeedbackErased = erased;
        trill->flags |= kMarkLine;
        trill->extra.trill.startX = kTrillLineStart;
        trill->extra.trill.endPos = MarkToolAdd(note->GetPosition(), kTrillLineLength);
        break;
    }
}

void CMarkTool::DragItem(TDragInfo& drag)
{
    CRawHead* note = Note();
    if (!note || !m_mark)
        return;
    TNoteMark& mark = *m_mark;
    const int dy = drag.unitDeltaY;
    if (IsTrillMark(mark.code)) {
        if (drag.positionDelta != 0) {
            mark.flags |= kMarkLine;
            mark.extra.trill.endPos =
                int16_t(std::max(0, int(mark.extra.trill.endPos) + drag.positionDelta));
        }
    } else if (IsJazzMark(mark.code)) {
        mark.x = MarkToolAdd(mark.x, drag.unitDeltaX);
        const bool down =
            GetGlyphInfo(mark.code).kind == 0 && (note->Rec().stem & kStemDownBit) != 0;
        mark.y = MarkToolAdd(mark.y, down ? dy : -dy);
    } else if ((mark.flags & kMarkAbove) != 0) {
        // Measured from the note's bottom line: past it, the mark goes to the other side.
        if (drag.step < note->GetBottomLine() - 1) {
            mark.flags ^= kMarkFlipped;
            mark.y = 0;
        } else {
            mark.y = MarkToolAdd(mark.y, -dy);
        }
    } else if (drag.step > note->GetTopLine() + 1) {
        mark.flags ^= kMarkFlipped;
        mark.y = 0;
    } else {
        mark.y = MarkToolAdd(mark.y, dy);
    }
    // An arpeggio keeps the direction of its first vertical movement.
    if (mark.code == kMarkArpeggio && (mark.flags & kArpeggioDirection) == 0) {
        if (dy > 0)
            mark.flags |= kArpeggioDown;
        else if (dy < 0)
            mark.flags |= kArpeggioUp;
    }
}

void CMarkTool::DrawItemFeedback(TDragInfo&)
{
    CRawHead* note = Note();
    CArtist* artist = gCurrentArtist;
    if (!note || !m_mark || !artist || !m_bar)
        return;
    if (m_staff)
        artist->SetMusicFont(m_staff->GetStaffHeight());
    artist->SetFontFace(gItemMusicFont.font);
    note->SetStaffContext();
    const int x = m_bar->PosToX(note->GetPosition());
    if (m_editingTrill) {
        note->DrawMark(m_trillIndex, x);
        return;
    }
    // The note draws the new mark as one of its own, on a copy that holds it after the others.
    const int length = note->Header().length;
    const int markLength = m_mark->length;
    if (length <= 0 || markLength <= 0 || length + markLength > int(sizeof m_shown))
        return;
    std::memcpy(m_shown, note->Bytes(), std::size_t(length));
    std::memset(m_shown + length, 0, std::size_t(markLength));
    auto& shown = *reinterpret_cast<CRawHead*>(m_shown);
    shown.Header().length = int16_t(length + markLength);
    if (!shown.AddMark(*m_mark))
        return;
    shown.DrawMark(shown.GetMarkCount() - 1, x);
}

CBarItem* CMarkTool::CommitItem()
{
    CRawHead* note = Note();
    if (note && m_mark) {
        if (m_trkBar)
            m_trkBar->MakeCurrent();
        if (m_editingTrill) {
            NotePlaced();
            note->Invalidate();
            if (m_trkBar)
                AddTrkBarUpdateRect(*m_trkBar);
        } else if (CRawHead* marked = note->AddMark(*m_mark)) {
            NotePlaced();
            m_item = marked;
            marked->SetStaffContext();
            RECT bounds{};
            marked->GetMarkBounds(marked->GetMarkCount() - 1, bounds);
            AddUpdateRect(bounds, m_pageIndex);
        }
    }
    m_item = nullptr;
    m_mark = nullptr;
    return nullptr;
}
