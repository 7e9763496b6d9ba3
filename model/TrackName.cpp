// The track's name at the start of each system: the full name on the score's first system, the
// abbreviation on the others, each shown by its own track flag, split into lines at "," and
// centred on a place left of the staff that the name offsets move.
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/Track.h"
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
    return std::max(1, metrics.ascent + metrics.descent);
}

int PageUnits(int value)
{
    return gScoreContext.page ? gScoreContext.page->ToDeviceUnits(value) : value / 20;
}

// The lines of a name (at most 31 characters, split at ",").
struct TNameLines
{
    char buffer[kTrackNameSize + 1] = {};
    int count = 0;

    explicit TNameLines(const char* text)
    {
        char bounded[kTrackNameSize + 1] = {};
        std::copy_n(text, kTrackNameSize, bounded);
        count = CTrack::SplitLines(buffer, bounded);
    }
    // The next line after the one at `line`.
    const char* Next(const char* line) const
    {
        return line + std::char_traits<char>::length(line) + 1;
    }
};

} // namespace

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
    // Measured at the style's own size, then zoomed once as the name is drawn.
    const int zoom = gScoreContext.zoom > 0 ? gScoreContext.zoom : 100;
    width = MulDiv(width + 2, zoom, 100);
    const int zoomedHeight = MulDiv(height, zoom, 100);

    int x = line->Rec().left - PageUnits(line->Rec().nameMargin) + PageUnits(GetNameX(firstSystem));
    int y = staff->GetMiddleY() + PageUnits(GetNameY(firstSystem));
    if (IsBracedPairTop() && index + 1 < line->GetStaffCount())
        y += (line->GetStaff(int16_t(index + 1))->GetMiddleY() - staff->GetMiddleY()) / 2;
    rect.left = x - (width + 1) / 2;
    rect.top = y - (zoomedHeight + 1) / 2;
    rect.right = rect.left + width;
    rect.bottom = rect.top + zoomedHeight;
    return rect;
}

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
    y -= (lines.count - 1) * lineHeight / 2;
    for (int n = 0; n < lines.count; ++n, text = lines.Next(text), y += lineHeight)
        artist->DrawTextCentered(x, y, text);
    artist->PopFont();
}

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
