// The track's name at the start of each system: the full name on the score's first system, the
// abbreviation on the others, each shown by its own track flag, split into lines at "," and
// centred on a place left of the staff that the name offsets move. Dragging the name moves the
// offsets of the kind of name it is (with Alt, those of every track).
#include "foundation/Input.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/ScoreContextSaver.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/ZinDoc.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontMetrics.h"
#include "platform/MulDiv.h"

#include <algorithm>
#include <string>

namespace {

// The score's track-name style; a new score's while no score is current.
const TFontSpec& NameStyle()
{
    return gScoreContext.score ? gScoreContext.score->TextStyles().trackName
                               : gNewScoreTextStyles.trackName;
}

int LineHeight(CArtist& artist)
{
    TFontMetrics metrics{};
    artist.GetFontMetrics(metrics);
    // At least 1, so a font that reports no height still gives each line a place of its own.
    return std::max(1, metrics.ascent + metrics.descent);
}

int PageUnits(int value)
{
    // Without a current page the value is divided by 20 and cut toward zero: 90 gives 4.
    return gScoreContext.page ? gScoreContext.page->ToDeviceUnits(value) : value / 20;
}

// The lines of a name (at most 31 characters, split at ",").
struct TNameLines
{
    char buffer[kTrackNameSize + 1] = {};
    int count = 0;

    explicit TNameLines(const char* text)
    {
        // Reads kTrackNameSize characters whatever the text's length, so `text` must point at a
        // whole name field. The extra zero byte ends a name that fills the field.
        char bounded[kTrackNameSize + 1] = {};
        std::copy_n(text, kTrackNameSize, bounded);
        count = CTrack::SplitLines(buffer, bounded);
    }
    // The next line after the one at `line`.
    const char* Next(const char* line) const
    {
        // The lines lie one after another in the buffer, each closed by a zero. After the last
        // line the result points past the text, so loops must stop by `count` and not by looking
        // at the character there.
        return line + std::char_traits<char>::length(line) + 1;
    }
};

} // namespace

// The brace is looked up on the score's first line, not the current one, so the answer is the same
// on every system. It takes a brace in bracket slot 0 of this track's staff, clef 0 on this track
// and clef 1 on the next; the last track can never be a top.
bool CTrack::IsBracedPairTop() const
{
    const CScore* score = gScoreContext.score;
    if (!score)
        return false;
    const int16_t index = GetIndex();
    if (index + 1 >= score->GetTrackCount())
        return false;
    const CLine* first = score->GetLineCount() > 0 ? score->GetLine(0) : nullptr;
    const CStaff* staff =
        first && index < first->GetStaffCount() ? first->GetStaff(index) : nullptr;
    const CTrack* next = score->GetTrack(int16_t(index + 1));
    return staff && next && staff->GetBracket(0).kind == kBracketBrace && GetClef() == 0 &&
           next->GetClef() == 1;
}

bool CTrack::ShowsName(bool firstSystem) const
{
    return (Rec().trackFlags & (firstSystem ? kTrackShowName : kTrackShowAbbreviation)) != 0;
}

// Works from the current line and the current artist, so both must be set for the system in
// question. With either missing, a hidden staff or the name's flag off, the rectangle is empty,
// which callers take as nothing to repaint or hit.
RECT CTrack::GetNameRect(bool firstSystem) const
{
    RECT rect{0, 0, 0, 0};
    const CLine* line = gScoreContext.line;
    CArtist* artist = gCurrentArtist;
    const int16_t index = GetIndex();
    if (!line || !artist || index < 0 || index >= line->GetStaffCount() || !ShowsName(firstSystem))
        return rect;
    const CStaff* staff = line->GetStaff(index);
    if (!staff->IsVisible())
        return rect;

    const TNameLines lines(GetNameText(firstSystem));
    artist->PushFont();
    artist->SetFontSpec(NameStyle());
    int width = 0;
    const char* text = lines.buffer;
    for (int n = 0; n < lines.count; ++n, text = lines.Next(text))
        width = std::max<int>(width, artist->GetTextExtent(text).cx);
    const int height = lines.count * LineHeight(*artist);
    artist->PopFont();
    // Measured at the style's own size, then zoomed once as the name is drawn, by the zoom of the
    // document the score belongs to (as its staves are).
    const int zoom = gScoreContext.document && gScoreContext.zoom > 0 ? gScoreContext.zoom : 100;
    // The 2 units of slack are added before zooming: a measured width of 48 becomes 50, and at
    // zoom 150 it becomes 75.
    width = MulDiv(width + 2, zoom, 100);
    const int zoomedHeight = MulDiv(height, zoom, 100);

    int x = line->Rec().left - PageUnits(line->Rec().nameMargin) + PageUnits(GetNameX(firstSystem));
    int y = staff->GetMiddleY() + PageUnits(GetNameY(firstSystem));
    // A braced pair shares one name, centred between its staves: middles at 100 and 180 add 40,
    // which puts it at 140. The name offset is already in y and is kept.
    if (IsBracedPairTop() && index + 1 < line->GetStaffCount())
        y += (line->GetStaff(int16_t(index + 1))->GetMiddleY() - staff->GetMiddleY()) / 2;
    // The odd unit goes to the left and top: a width of 75 around x = 200 runs from 162 to 237.
    rect.left = x - (width + 1) / 2;
    rect.top = y - (zoomedHeight + 1) / 2;
    rect.right = rect.left + width;
    rect.bottom = rect.top + zoomedHeight;
    return rect;
}

// Takes the place before any name offset and adds the offsets itself, so a caller that had added
// them already would move the name twice.
void CTrack::DrawName(int x, int y, bool firstSystem) const
{
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    x += PageUnits(GetNameX(firstSystem));
    y += PageUnits(GetNameY(firstSystem));
    const TNameLines lines(GetNameText(firstSystem));
    artist->PushFont();
    artist->SetFontSpecZoomed(NameStyle());
    const int lineHeight = LineHeight(*artist);
    const char* text = lines.buffer;
    // Moves the first line up by half the distance between the first and last lines: three lines
    // of height 20 start 20 above y and end 20 below it.
    y -= (lines.count - 1) * lineHeight / 2;
    for (int n = 0; n < lines.count; ++n, text = lines.Next(text), y += lineHeight)
        artist->DrawTextCentered(x, y, text);
    artist->PopFont();
}

// The flag test passes when either name is shown; GetNameRect then checks the flag for this system
// and returns an empty rectangle if it is off. The right and bottom edges are exclusive, so an
// empty rectangle is never hit.
bool CTrack::HitTestName(int x, int y) const
{
    const CLine* line = gScoreContext.line;
    const int16_t index = GetIndex();
    if (!line || index < 0 || index >= line->GetStaffCount() || !line->GetStaff(index)->IsVisible())
        return false;
    if (!(Rec().trackFlags & (kTrackShowName | kTrackShowAbbreviation)))
        return false;
    const bool firstSystem = line->GetIndex() == 0;
    if (GetNameText(firstSystem)[0] == 0)
        return false;
    const RECT rect = GetNameRect(firstSystem);
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// ---- dragging the name --------------------------------------------------------------------------

namespace {

bool IsFirstSystem(const CLine* line)
{
    // Without a current line the full name is taken as the one being dragged.
    return !line || line->GetIndex() == 0;
}

int16_t Moved(int16_t value, int by)
{
    // The sum is made in int and held at the limits of int16_t: 32760 moved by 20 stops at 32767
    // where a plain cast would wrap to a negative offset.
    return static_cast<int16_t>(std::clamp(value + by, -32768, 32767));
}

// The offsets of the full name or of the abbreviation.
void MoveName(TTrackRec& rec, bool firstSystem, int dx, int dy)
{
    if (firstSystem) {
        rec.nameX = Moved(rec.nameX, dx);
        rec.nameY = Moved(rec.nameY, dy);
    } else {
        rec.abbreviationX = Moved(rec.abbreviationX, dx);
        rec.abbreviationY = Moved(rec.abbreviationY, dy);
    }
}

} // namespace

// Moves this track's own offsets at once and adds the step to the running totals, from which
// EndNameDrag later moves the other tracks.
void CTrack::DragNameBy(int dx, int dy)
{
    MoveName(Rec(), IsFirstSystem(gScoreContext.line), dx, dy);
    gItemDragOffsets.horizontal = Moved(gItemDragOffsets.horizontal, dx);
    gItemDragOffsets.vertical = Moved(gItemDragOffsets.vertical, dy);
}

void CTrack::DrawDraggedName() const
{
    const CLine* line = gScoreContext.line;
    const int16_t index = GetIndex();
    if (!line || index < 0 || index >= line->GetStaffCount())
        return;
    const bool firstSystem = IsFirstSystem(line);
    const CStaff* staff = line->GetStaff(index);
    const int x = line->Rec().left - PageUnits(line->Rec().nameMargin);
    int y = staff->GetMiddleY();
    // Here y is still the bare staff middle, so this gives the same midpoint as GetNameRect;
    // DrawName adds the offsets.
    if (IsBracedPairTop() && index + 1 < line->GetStaffCount())
        y += (line->GetStaff(int16_t(index + 1))->GetMiddleY() - y) / 2;
    // The record has already been moved, so this is the rectangle of the new place, the one
    // DrawName is about to fill.
    const RECT rect = GetNameRect(firstSystem);
    if (CZinDoc* document = gScoreContext.document; document && !IsRectEmpty(rect))
        document->AddDirtyRect(line->Rec().pageIndex, rect);
    DrawName(x, y, firstSystem);
}

void CTrack::EndNameDrag(bool moved)
{
    CScore* score = gScoreContext.score;
    if (!score)
        return;
    const bool everyTrack = gAltDown;
    if (moved && everyTrack) {
        const bool firstSystem = IsFirstSystem(gScoreContext.line);
        // The dragged track is left out because DragNameBy has moved it step by step; adding the
        // totals again would double its move.
        for (int16_t t = 0; t < score->GetTrackCount(); ++t)
            if (t != GetIndex())
                MoveName(score->GetTrack(t)->Rec(), firstSystem, gItemDragOffsets.horizontal,
                         gItemDragOffsets.vertical);
    }
    CZinDoc* document = gScoreContext.document;
    if (!document)
        return;
    // GetNameRect reads the current line, so the loop has to make each line current in turn. The
    // saver is declared before the first change so that its scope spans them all.
    CScoreContextSaver saver;
    for (int16_t l = 0; l < score->GetLineCount(); ++l) {
        CLine* line = score->GetLine(l);
        line->MakeCurrent();
        for (int16_t t = 0; t < score->GetTrackCount(); ++t) {
            if (!everyTrack && t != GetIndex())
                continue;
            const RECT rect = score->GetTrack(t)->GetNameRect(l == 0);
            if (!IsRectEmpty(rect))
                document->AddDirtyRect(line->Rec().pageIndex, rect);
        }
    }
}
