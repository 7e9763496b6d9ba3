/*
 * Lists the items of the cursor's track bar, one row each, with clock, voice, slot and
 * kind-specific values. OnPaint paints into an image the size of the widget and copies it over;
 * DrawList walks the item chain and leaves the parameter columns to DrawDebugParameters, which
 * picks by kind and reads record bytes through DebugField. A chord takes a line for each of its
 * heads, so rows differ in height and the walk carries the baseline along. SetDocument also sets
 * the widget's size from the event count.
 */
#include "shell/DebugView.h"

#include "foundation/Input.h"
#include "foundation/Strings.h"
#include "model/Bar.h"
#include "model/BarItem.h"
#include "model/Score.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/PitchSpeller.h"
#include "notation/RawNote.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PainterDC.h"
#include "editing/Preferences.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The columns' dividing lines and the places values are written at (pixels).
constexpr int kColumnLines[] = {90, 180, 216, 252, 280, 312};
constexpr int kLineRight = 1000;
constexpr int kTypeX = 3;
constexpr int kClockCentre = 112;
constexpr int kHeadOffsetRight = 158;
constexpr int kExprFieldRight = 168;
constexpr int kVoiceCentre = 232;
constexpr int kSlotRight = 276;
constexpr int kStaffRight = 300;
constexpr int kParam1 = 316;
constexpr int kParam2Right = 360;
constexpr int kParam3Right = 390;
constexpr int kParam4Right = 428;
constexpr int kFirstBaseline = 11;

constexpr uint8_t kKindRawNote = 112;
constexpr uint8_t kKindNote = 144;
constexpr uint8_t kKindController = 171;
constexpr uint8_t kKindLastData = 175;
constexpr int kStrFirstController = 5400;
constexpr int kStrFirstExpressionType = 3830;

// A field of an item's record, 0 when the record is too short to hold it.
int DebugField(const CBarItem& item, int offset, int size, bool isSigned)
{
    // The length test keeps the read inside the item's record: in one of 18 bytes, offset 16 with
    // size 2 is read, while offset 18 with size 1 gives 0.
    if (offset < 0 || offset + size > item.Header().length)
        return 0;
    const unsigned char* bytes = item.Bytes() + offset;
    // isSigned matters for single bytes alone; wider fields are read as signed. Those are copied
    // with memcpy because an offset need not be aligned for its type, as with four bytes at 30.
    switch (size) {
    case 1:
        return isSigned ? int(int8_t(bytes[0])) : int(bytes[0]);
    case 2: {
        int16_t value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    default: {
        int32_t value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    }
}

void DebugRight(CArtist& artist, int x, int y, int value)
{
    artist.DrawTextRight(x, y, std::to_string(value).c_str());
}

// The kind-specific values of an item's row (the list's parameter columns).
void DrawDebugParameters(CArtist& artist, CBarItem& item, int y)
{
    const uint8_t kind = item.GetKind();
    // Data events form one range of kinds and are finished here, so they do not reach the switch
    // below.
    if (kind >= kKindFirstData && kind <= kKindLastData) {
        if (kind == kKindController) // named by its first data byte
            artist.DrawText(
                kParam1, y,
                GetResString(kStrFirstController + DebugField(item, 12, 1, false)).c_str());
        DebugRight(artist, kParam4Right, y, item.GetValue());
        return;
    }
    switch (kind) {
    case 33: // bend
    case 34: // barre
        DebugRight(artist, kStaffRight, y, DebugField(item, 16, 2, true));
        break;
    case 16:  // beam
    case 128: // rest
        DebugRight(artist, kStaffRight, y, DebugField(item, 18, 1, true));
        break;
    case 17: // chord symbol
        artist.DrawText(kParam1, y, std::to_string(DebugField(item, 20, 1, false)).c_str());
        break;
    case 18: // clef
        artist.DrawText(kParam1, y, std::to_string(item.GetValue()).c_str());
        break;
    case 20: // dynamic
        DebugRight(artist, kParam1, y, DebugField(item, 17, 1, false));
        break;
    case 37: { // expression
        DebugRight(artist, kExprFieldRight, y, DebugField(item, 28, 2, true));
        // The type is in the upper four bits of the byte: 0x25 gives 2, whose name is string 3832.
        // Type 0 gets no name or value.
        const int type = DebugField(item, 26, 1, false) >> 4;
        if (type != 0) {
            artist.DrawText(kParam1, y, GetResString(kStrFirstExpressionType + type).c_str());
            DebugRight(artist, kParam4Right, y,
                       type == 2 ? DebugField(item, 30, 4, true) : item.GetValue());
        }
        break;
    }
    case 36: // group
    case 27: // slur
    case 30: // tie
    case 31: // tuplet
        DebugRight(artist, kStaffRight, y, item.GetHeadLine(0));
        break;
    case 23: // key signature
        artist.DrawText(kParam1, y, std::to_string(DebugField(item, 14, 1, false)).c_str());
        break;
    case 24: // lyric
        artist.DrawText(kParam1, y, std::to_string(DebugField(item, 26, 2, true)).c_str());
        break;
    case 25: // ottava
        artist.DrawText(kParam1, y, std::to_string(DebugField(item, 20, 2, true)).c_str());
        break;
    case 28: // tempo
        DebugRight(artist, kParam4Right, y, DebugField(item, 18, 2, true));
        break;
    default:
        break;
    }
}

} // namespace

std::string CDebugView::FormatClock(int time, int ticksPerBeat)
{
    if (ticksPerBeat <= 0)
        ticksPerBeat = 1;
    // Beats count from 1 and ticks from 0: time 1000 at 480 ticks a beat is "003:040".
    const int beat = time / ticksPerBeat + 1;
    const int tick = time % ticksPerBeat;
    char text[16];
    // The remainders by 1000 hold each part to three digits, so the text is seven characters long
    // and fits its buffer; beat 1000 shows as 000.
    std::snprintf(text, sizeof text, "%03d:%03d", std::abs(beat) % 1000, std::abs(tick) % 1000);
    return text;
}

void CDebugView::SetDocument(CZinDoc* doc)
{
    Invalidate();
    m_doc = doc;
    // GetTotalSize reads m_doc, so the document is set first.
    if (QWidget* widget = GetWidget())
        widget->resize(GetTotalSize());
}

QSize CDebugView::GetTotalSize() const
{
    CTrkBar* trkBar = m_doc ? m_doc->GetCursor().trkBar : nullptr;
    if (!trkBar)
        return QSize(kListWidth, 600);
    // At least one row high even for a bar without events, since OnPaint draws nothing into an
    // empty size.
    return QSize(kListWidth, std::max(kRowHeight, kRowHeight * trkBar->CountEvents()));
}

void CDebugView::OnPaint(QPainter& painter)
{
    const QSize size = GetWidget() ? GetWidget()->size() : QSize();
    if (size.isEmpty())
        return;
    QImage surface(size, QImage::Format_RGB32);
    surface.fill(Qt::white);
    {
        // The inner scope ends the device context before the image it draws on is copied to the
        // painter.
        CPainterDC dc(&surface);
        DrawList(&dc);
    }
    painter.drawImage(0, 0, surface);
}

void CDebugView::DrawList(CDC* dc)
{
    if (!m_doc || !dc)
        return;
    const TScorePos& cursor = m_doc->GetCursor();
    CTrkBar* trkBar = cursor.trkBar;
    CBar* bar = cursor.bar;
    if (!trkBar || !bar)
        return;
    // Comes after the tests above, so that no early return skips the matching EndDrawing, and
    // before gCurrentArtist, which is used next without a test.
    BeginDrawing(dc);
    CArtist& artist = *gCurrentArtist;
    artist.PushFont();
    artist.SetUIFont();
    dc->SetBkMode(TRANSPARENT);
    const CScore& score = m_doc->GetScore();
    const int ticksPerBeat = bar->GetUnitTicks();
    const int key = cursor.staff ? cursor.staff->GetKey() : 0;
    int y = kFirstBaseline;
    for (CBarItem* item = trkBar->GetItems(); item && !item->IsEnd(); item = item->GetNext()) {
        if (item->IsDeleted() || !score.IsVoiceShown(item->GetVoice()))
            continue;
        const uint8_t kind = item->GetKind();
        const bool dataEvent = kind >= kKindFirstData;
        // Holding Alt leaves out the data events. As with the items skipped above, y does not
        // move, so the list closes up.
        if (dataEvent && gAltDown)
            continue;
        if (item->Rec().flags & kItemSelected)
            artist.SetTextColorIndex(kColorRed);
        char name[32] = {};
        item->GetName(name);
        artist.DrawText(kTypeX, y, name);
        DrawDebugParameters(artist, *item, y);
        artist.DrawTextCentered(kClockCentre, y,
                                FormatClock(item->GetTime(), ticksPerBeat).c_str());
        // Bytes 12 and 13 are read as the slot in other items, but a data event keeps its own data
        // there, such as the controller number, so 0 is written for those.
        DebugRight(artist, kSlotRight, y, dataEvent ? 0 : DebugField(*item, 12, 2, true));
        artist.DrawTextCentered(kVoiceCentre, y, std::to_string(item->GetVoice()).c_str());
        // The baseline of the item's lowest line. With three heads it ends at y + 2 * kHeadHeight,
        // and the grey rule and the next row are placed from there.
        int last = y;
        if (kind == kKindNote || kind == kKindRawNote) {
            CRawNote& chord = item->As<CRawNote>();
            const int heads = chord.GetHeadCount();
            for (int n = 0; n < heads; ++n) {
                const THeadRec head = chord.GetHead(n);
                last = y + n * kHeadHeight;
                // A head's colour follows its own selection and replaces the red set for the whole
                // item.
                artist.SetTextColorIndex((head.shape & kHeadSelected) ? kColorRed : kColorBlack);
                DebugRight(artist, kHeadOffsetRight, last, head.startOffset);
                DebugRight(artist, kStaffRight, last, head.line);
                char pitch[CPitchSpeller::kNameMax] = {};
                CPitchSpeller::GetNoteName(head.pitch, int16_t(key),
                                           int16_t(gPreferences.noteNames), pitch);
                artist.DrawText(kParam1, last, pitch);
                DebugRight(artist, kParam2Right, last, head.velocity);
                DebugRight(artist, kParam3Right, last, head.performance);
                DebugRight(artist, kParam4Right, last, head.duration);
            }
        }
        artist.SetColor(kColorGrey);
        artist.DrawLine(0, last + 2, kLineRight, last + 2);
        y = last + kRowHeight;
        artist.SetTextColorIndex(kColorBlack);
    }
    artist.SetColor(kColorGrey);
    // y already stands one row past the last item, so the lines stop a head height above it.
    for (int x : kColumnLines)
        artist.DrawLine(x, 0, x, y - kHeadHeight);
    artist.SetColor(kColorBlack);
    artist.PopFont();
    EndDrawing();
}
