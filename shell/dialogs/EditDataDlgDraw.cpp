// The MIDI data editor's three panels: the beat ruler, the value scale and the graph with the
// stroke under way drawn over it. Each is drawn whole from the dialog's state, in client pixels.
#include "shell/dialogs/EditDataDlg.h"

#include "model/Bar.h"
#include "model/ItemArray.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/Data.h"
#include "notation/DrawingState.h"
#include "notation/RawNote.h"
#include "platform/gdi/DC.h"

#include <array>
#include <string>

namespace {

constexpr int kColorGraph = kColorWhite;  // the graph's ground
constexpr int kColorStroke = kColorGreen; // the columns of the stroke under way
constexpr int kColorGrid = kColorSilver;  // value and beat lines
constexpr int kBeatMark = 14;             // pixels
constexpr int kHalfBeatMark = 8;
constexpr int kSubMark = 4;

// RECT's right and bottom lie one past the last pixel, while QRect::right() is left + width - 1.
// Adding width and height keeps the full size: left 10 and width 100 give right 110, where right()
// would give 109.
RECT ToRect(const QRect& rect)
{
    return RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

RECT Inset(const QRect& rect, int by)
{
    RECT r = ToRect(rect);
    return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// The five values the scale names and the graph marks with lines.
std::array<int, 5> ScaleValues(int type)
{
    if (type == CEditDataDlg::kWheel)
        return {0, 4096, 8192, 12288, 16383};
    if (type == CEditDataDlg::kTempo)
        return {0, 100, 200, 300, 400};
    // Data bytes end at 127, so the top line stands there and not at 128, which no event could
    // reach.
    return {0, 32, 64, 96, 127};
}

} // namespace

void CEditDataDlg::DrawPanel(int16_t id)
{
    // The drawing methods called below dereference gCurrentArtist without a test of their own, so
    // this check has to come before the switch.
    if (!gCurrentArtist)
        return;
    switch (id) {
    case kRuler:
        DrawRuler();
        break;
    case kScale:
        DrawScale();
        break;
    case kGraph:
        DrawGraph();
        // The stroke goes on after the graph because DrawGraph starts by filling the whole
        // rectangle and would wipe out anything drawn earlier.
        if (m_stroking)
            DrawStrokeFeedback();
        break;
    default:
        CStdDlg::DrawPanel(id);
        break;
    }
}

// Wheel values are drawn up or down from the centre, 8192, and the other types up from 0. An erase
// stroke is measured from 0 even for the wheel, so its columns stand on the bottom of the scale;
// forStroke asks for that exception.
int CEditDataDlg::GetBaseY(bool forStroke) const
{
    const bool wheel = gMidiDataType == kWheel && !(forStroke && m_strokeTool == kErase);
    return ValueToY(wheel ? 8192 : 0);
}

void CEditDataDlg::DrawRuler()
{
    CArtist& artist = *gCurrentArtist;
    const QRect area = GetItemRect(kRuler);
    const int bottom = area.top() + area.height();
    // Subdivision marks fall every 60 ticks, or every 30 for beats of 30 to 119 ticks. Below 30 it
    // stays 0, and the ruler then shows just the beat numbers, with no marks and no closing line.
    int subdivision = 0;
    if (m_beatTicks >= 120)
        subdivision = 60;
    else if (m_beatTicks >= 30)
        subdivision = 30;
    artist.PushFont();
    artist.SetUIFont();
    artist.SetColor(kColorBlack);
    for (int beat = 0; beat < m_beats; ++beat) {
        const int start = beat * m_beatTicks;
        const int x = TickToX(start);
        artist.DrawTextRight(x - 2, bottom - 6, std::to_string(beat + 1).c_str());
        if (subdivision == 0)
            continue;
        artist.DrawLine(x, bottom, x, bottom - kBeatMark);
        for (int offset = subdivision; offset < m_beatTicks; offset += subdivision) {
            // Offset runs below one beat, so twice the offset divides evenly only at exactly half
            // a beat. With 480 ticks the marks stand at 60 to 420, and 240 gets the longer one
            // since 2 * 240 % 480 is 0.
            const int mark = (2 * offset) % m_beatTicks == 0 ? kHalfBeatMark : kSubMark;
            const int markX = TickToX(start + offset);
            artist.DrawLine(markX, bottom, markX, bottom - mark);
        }
    }
    // The loop marks where beats begin, so the end of the measure needs a line of its own.
    if (subdivision > 0) {
        const int end = TickToX(m_barLength);
        artist.DrawLine(end, bottom, end, bottom - kBeatMark);
    }
    artist.PopFont();
}

void CEditDataDlg::DrawScale()
{
    CArtist& artist = *gCurrentArtist;
    const QRect area = GetItemRect(kScale);
    const int right = area.left() + area.width();
    const bool pan = gMidiDataType == kControl && gMidiDataController == kPanController;
    artist.PushFont();
    artist.SetUIFont();
    artist.SetColor(kColorBlack);
    for (int value : ScaleValues(gMidiDataType)) {
        // Only the printed number is shifted; the height still comes from the raw value. The
        // wheel's 0, 8192 and 16383 read -8192, 0 and 8191, and the pan controller's 0, 64 and 127
        // read -64, 0 and 63.
        int shown = value;
        if (gMidiDataType == kWheel)
            shown = value - 8192;
        else if (pan)
            shown = value - 64;
        artist.DrawTextRight(right - 2, ValueToY(value) + 3, std::to_string(shown).c_str());
    }
    artist.PopFont();
}

void CEditDataDlg::DrawGraph()
{
    CArtist& artist = *gCurrentArtist;
    artist.FillRectIndex(ToRect(m_graph), kColorGraph);
    artist.PushClip();
    // Clipping one pixel inside the rectangle keeps lines that are scrolled or zoomed past the
    // graph off its outermost pixels and the neighbouring panels.
    artist.SetClipRect(Inset(m_graph, 1));
    const int left = m_graph.left();
    const int right = m_graph.left() + m_graph.width();
    const int zeroY = ValueToY(0);

    artist.SetColor(kColorGrid);
    for (int value : ScaleValues(gMidiDataType)) {
        const int y = ValueToY(value);
        artist.DrawLine(left, y, right, y);
    }
    // Runs to m_beats inclusive, so a measure of four beats gets five lines, the last one closing
    // it.
    for (int beat = 0; beat <= m_beats; ++beat) {
        const int x = TickToX(beat * m_beatTicks);
        artist.DrawLine(x, m_graph.top(), x, zeroY);
    }

    artist.SetColor(kColorBlack);
    if (gMidiDataType == kTempo) {
        if (m_bar) {
            // Tempo is a step curve: it starts at the measure's own tempo, runs level to a change,
            // then goes straight up or down to the new value. With 120 at the start and 90 at tick
            // 480, the line stays at 120 until 480, drops, and runs at 90 to the end. The list has
            // to be in time order for the line to move rightwards.
            int y = ValueToY(m_bar->Rec().tempo);
            artist.MoveTo(TickToX(0), y);
            if (CItemArray* list = m_bar->GetItems())
                for (int16_t i = 0; i < list->GetCount(); ++i) {
                    auto* item = static_cast<CBarItem*>(list->GetAt(i));
                    if (!item || item->IsDeleted() || !item->IsTempo())
                        continue;
                    const int x = TickToX(item->Rec().time);
                    artist.LineTo(x, y);
                    y = ValueToY(item->GetValue());
                    artist.LineTo(x, y);
                }
            artist.LineTo(TickToX(m_barLength), y);
        }
    } else if (m_trkBar) {
        for (CBarItem* item = m_trkBar->GetItems(); item && !item->IsEnd();
             item = item->GetNext()) {
            if (item->IsDeleted())
                continue;
            if (gMidiDataType == kVelocity) {
                if (!item->IsNoteOrRawNote())
                    continue;
                const auto& note = item->As<CRawNote>();
                for (int n = 0; n < note.GetHeadCount(); ++n) {
                    const THeadRec head = note.GetHead(n);
                    // Heads of one chord can start at different times, so the line stands at the
                    // head's own tick, not the item's.
                    const int x = TickToX(item->Rec().time + head.startOffset);
                    artist.DrawLine(x, zeroY, x, ValueToY(head.velocity));
                }
            } else if (MatchesType(*item)) {
                const int base = GetBaseY(false);
                int value = item->GetValue();
                // Wheel events hold signed values around the centre, while ValueToY counts from 0,
                // so a stored 0 becomes 8192.
                if (gMidiDataType == kWheel)
                    value += 8192;
                const int x = TickToX(item->Rec().time);
                const int y = ValueToY(value);
                // An event exactly on the base line would give a line of no length, so it gets a
                // one-pixel dash to stay visible.
                if (y == base)
                    artist.DrawLine(x, base, x + 1, base);
                else
                    artist.DrawLine(x, base, x, y);
            }
        }
    }
    artist.PopClip();
}

void CEditDataDlg::DrawStrokeFeedback()
{
    CArtist& artist = *gCurrentArtist;
    artist.PushClip();
    artist.SetClipRect(Inset(m_graph, 1));
    if (m_strokeTool == kLine) {
        if (m_rubberShown && gCurrentDC) {
            // R2_NOT inverts the pixels underneath, which keeps the line visible on any colour.
            // The former mode is put back because later drawing shares this device context.
            const int mode = gCurrentDC->SetROP2(R2_NOT);
            artist.DrawLine(m_left.x, m_left.y, m_right.x, m_right.y);
            gCurrentDC->SetROP2(mode);
        }
    } else {
        artist.SetColor(kColorStroke);
        for (int column = 0; column < kColumns; ++column)
            if (const int y = m_columnValues[std::size_t(column)])
                artist.DrawLine(m_graph.left() + column, y, m_graph.left() + column, m_strokeBase);
        artist.SetColor(kColorBlack);
    }
    artist.PopClip();
}
