/*
 * Works out where a sung syllable stands, then draws it or only reports its box. Place does both
 * in one pass, so text and box come from the same arithmetic. It takes score, bar, staff and
 * track-bar from gScoreContext and the device from gCurrentArtist, which must be set beforehand.
 * FindVerse turns the stored indexes into a verse and syllable, NextNoteX finds the note that
 * centring and the line run to, and DrawContinuation carries a line on to the next system. The
 * first placement with an artist also stores the syllable's width in the verse.
 */
#include "notation/Lyric.h"

#include "foundation/Strings.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/ScoreContext.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "notation/FontMetrics.h"
#include "notation/LyricLine.h"
#include "notation/RawNote.h"
#include "notation/StaffUnits.h"
#include "platform/MulDiv.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kExtenderLabel = 0; // string 9000 + n: the joined verse's extender
constexpr int kJoinerLabel = 2;   // ... and its joiner mark
constexpr int kLinePen = 15;      // 1/20 point: hyphen and extender lines
constexpr int kBoldLinePen = 20;  // ... under a bold font

// Measures in the font selected at the moment, so the caller must select it first. Without an
// artist the width is 0 and the layout still runs.
int TextWidth(const std::string& text)
{
    return gCurrentArtist ? gCurrentArtist->GetTextExtent(text.c_str()).cx : 0;
}

} // namespace

int CLyric::GetRow() const
{
    return std::clamp<int>(Rec().row, 0, kRowCount - 1);
}

CLyricLine* CLyric::FindVerse(TLyricSyllable*& syllable)
{
    syllable = nullptr;
    CScore* score = gScoreContext.score;
    CLyricLine* verse = score ? score->GetLyricLine(Rec().verse) : nullptr;
    if (verse)
        syllable = verse->GetSyllable(Rec().syllable);
    // The context's score must be set before this runs: without it no verse is found, and the item
    // is marked deleted just as for a bad index.
    if (!verse || !syllable || !verse->HasSyllables()) {
        MarkDeleted();
        syllable = nullptr;
        return nullptr;
    }
    return verse;
}

int CLyric::NextNoteX(bool any)
{
    CBar* bar = gScoreContext.bar;
    CTrkBar* store = gScoreContext.trkBar;
    if (!bar)
        return kNoNote;
    CBar* searchBar = bar;
    bool anyPosition = false;
    if (EndsInNextBar()) {
        CBar* next = bar->GetRelativeBar(1);
        if (!next)
            return bar->GetRight(); // the score's last bar
        const TBarScoreLinks* links = CBar::GetScoreLinks();
        store =
            store && links && links->getTrkBar
                ? links->getTrkBar(static_cast<int16_t>(store->GetTrackIndex()), next->GetIndex())
                : nullptr;
        searchBar = next;
        // Positions start again in the next bar, so comparing them with this item's would mean
        // nothing; its first note counts even at position 0.
        anyPosition = true;
    }
    if (!store)
        return kNoNote;
    const int32_t end = store->Items().FindEnd();
    unsigned char* data = store->Items().GetData();
    if (!data || end < 0)
        return kNoNote;
    int32_t offset = 0;
    // From this item on, when it lies in the track-bar searched.
    const unsigned char* self = Bytes();
    // Starting at the item itself saves walking what precedes it. When it lies outside this
    // track-bar, the search starts at 0 and the position test does the sorting.
    if (!anyPosition && self >= data && self < data + end)
        offset = static_cast<int32_t>(self - data);
    const int voice = GetVoice();
    const int16_t position = GetPosition();
    while (offset < end) {
        CBarItem* item = reinterpret_cast<CBarItem*>(data + offset);
        offset += item->Header().length;
        if (item->IsDeleted() || !item->IsNote() || item->GetVoice() != voice)
            continue;
        // Notes at the syllable's own position are passed over too: for a syllable at 24 and notes
        // at 24, 24 and 48, the answer is the x of 48.
        if (!anyPosition && item->GetPosition() <= position)
            continue;
        if (!any && item->As<CRawNote>().HasTie())
            continue;
        return searchBar->PosToX(item->GetPosition());
    }
    return kNoNote;
}

bool CLyric::Place(TLyricPlacement& p, bool draw)
{
    p = TLyricPlacement{};
    TLyricSyllable* syllable = nullptr;
    CLyricLine* verse = FindVerse(syllable);
    CBar* bar = gScoreContext.bar;
    CStaff* staff = gScoreContext.staff;
    if (!verse || !bar || !staff)
        return false;
    CArtist* artist = gCurrentArtist;
    draw = draw && artist;
    const TLyricRec& rec = Rec();
    const bool joined = verse->Rec().joiner != 0;
    p.half = staff->GetLineSpacing() / 2;
    int x0 = bar->PosToXOffset(rec.item.position, rec.x) + p.half;
    p.y = staff->OffsetToY(staff->Rec().verseLines[GetRow()] + rec.y);

    // The syllable's font, its measures, and its width the first time it is placed.
    if (artist)
        artist->PushFont();
    int fontCount = 0;
    const TLyricFont* fonts = verse->GetFontTable(fontCount);
    const int fontIndex = verse->GetSyllableFontIndex(*syllable);
    SelectFont(fontIndex >= 0 ? TFontSpec(fonts[fontIndex].font) : gTextFont);
    TFontMetrics metrics{0, 0, 0, 0};
    if (artist)
        artist->GetFontMetrics(metrics);
    p.ascent = metrics.ascent;
    p.descent = metrics.descent;
    const std::string characters = verse->GetSyllableText(*syllable);
    // Widths are kept unscaled, so that they hold at every zoom and staff size.
    const int scale = std::max(1, ScaleSize(100));
    // A stored 0 stands for not yet measured. At a scale of 50, a text 30 wide is stored as 60,
    // and scaling that gives 30 back.
    if (syllable->width == 0 && artist)
        syllable->width = ClampShort(MulDiv(TextWidth(characters), 100, scale));

    if (IsCentred()) {
        if (EndsInNextBar()) {
            x0 = bar->GetRight() + staff->ToDeviceUnits(rec.x) - p.half;
        } else {
            int next = NextNoteX(true);
            if (next == kNoNote)
                next = x0;
            // x0 already includes half a line space and gets another here. With x0 100, half 4 and
            // next 151, x0 becomes 104 and then 104 + 48 / 2 = 128.
            x0 += p.half;
            x0 += (next - x0 + 1) / 2;
            x0 += ScaleSize(rec.centreShift);
        }
    }
    p.x = x0;

    // The extender and joiner of the verse's separators.
    char extender[4] = "_";
    char joiner[4] = "";
    if (joined) {
        GetShortLabel(extender, kExtenderLabel);
        GetShortLabel(joiner, kJoinerLabel);
    }
    const std::string extenderText = extender;
    const std::string joinerText = joiner;

    int x = x0;
    if (IsCentred()) {
        const int w = TextWidth(characters);
        p.textLeft = x0 - w / 2;
        if (draw)
            artist->DrawText(p.textLeft, p.y, characters.c_str());
        x = p.textLeft + w;
    } else if (!characters.empty() && !extenderText.empty() && characters[0] == extenderText[0]) {
        // A leading extender character means no text is drawn; x stays at the anchor, and a line
        // appears only when the connector asks for it.
        p.extenderOnly = true;
        p.textLeft = x0;
    } else {
        int width = syllable->width;
        if (width == 0)
            width = MulDiv(TextWidth(extenderText), 100, scale);
        x = x0 - ScaleSize(width / 2);
        p.textLeft = x;
        std::string segment;
        // Draws the characters gathered so far and moves x past them. It measures with the font in
        // force, so it has to run before SelectFont changes that.
        auto flush = [&]() {
            if (segment.empty())
                return;
            int y = p.y;
            // A lone extender in a joined verse is raised by the same amount as lineY: with an
            // ascent of 12 it goes up 5.
            if (joined && segment == extenderText)
                y -= p.ascent / 2 - 1;
            if (draw)
                artist->DrawText(x, y, segment.c_str());
            x += TextWidth(segment);
            segment.clear();
        };
        int nextFont = fontIndex + 1;
        int i = verse->GetSyllableStart(*syllable);
        for (std::size_t k = 0; k < characters.size(); ++k, ++i) {
            bool switched = false;
            // i counts in the verse text, as first does. Entries must be in text order, since only
            // the next one is compared. When several begin at one character, the last wins.
            while (fonts && nextFont < fontCount && fonts[nextFont].first == i) {
                if (!switched)
                    flush();
                SelectFont(fonts[nextFont].font);
                switched = true;
                ++nextFont;
            }
            if (joined && !joinerText.empty() &&
                characters.compare(k, joinerText.size(), joinerText) == 0) {
                // The loop adds the final step itself, hence one less than the mark's length. i
                // must keep pace with k, or later font changes would miss their characters.
                k += joinerText.size() - 1;
                i += static_cast<int>(joinerText.size()) - 1;
                continue;
            }
            segment.push_back(characters[k]);
        }
        flush();
        if (characters.empty())
            x -= p.half;
    }
    p.textEnd = x;

    // The hyphen or extender line.
    if (HasLine()) {
        p.hasLine = true;
        p.lineY = joined ? p.y - (p.ascent / 2 - 1) : p.y;
        if (EndsInNextBar() && bar->IsLastInLine()) {
            p.lineEnd = bar->GetRight();
            p.continues = true;
        } else {
            const int next = NextNoteX(true);
            p.lineEnd = (next != kNoNote ? next : x) + staff->GetLineSpacing();
        }
        TFontSpec current{-1, 0, 0, 0};
        // The font in force is the last one selected for the text, so the end of the syllable
        // decides the line's thickness.
        if (artist)
            artist->GetFont(current);
        p.pen = ScaleSize(current.style == kFontStyleBold ? kBoldLinePen : kLinePen);
        p.lineStart = x + p.half;
        if (draw && p.lineStart < p.lineEnd)
            artist->DrawLineWidth(p.lineStart, p.lineY, p.lineEnd, p.lineY, p.pen);
        if (draw && p.continues)
            DrawContinuation(p);
    }

    // The selection box, which is also the bounds.
    const int w = ScaleSize(syllable->width);
    const int left = IsCentred() ? p.textLeft : x0 - w / 2;
    if (p.hasLine)
        p.box =
            RECT{p.extenderOnly ? x0 + p.half : left, p.y - p.ascent, p.lineEnd, p.y + p.descent};
    else if (p.extenderOnly)
        p.box = RECT{x0, p.y + p.descent, x0, p.y + p.descent};
    else
        p.box = RECT{left, p.y - p.ascent, left + w, p.y + p.descent};
    if (draw && (rec.item.flags & kItemSelected) != 0 && !gPrinting)
        artist->DrawSilverRect(p.box);
    // Pairs with the PushFont above; there must be no return between the two.
    if (artist)
        artist->PopFont();
    return true;
}

// The line goes on on the next system, at this staff's verse line there, from the next bar's
// start to its first note - unless that system starts a new page.
void CLyric::DrawContinuation(const TLyricPlacement& p)
{
    CBar* bar = gScoreContext.bar;
    CStaff* staff = gScoreContext.staff;
    const TBarScoreLinks* links = CBar::GetScoreLinks();
    if (!bar || !staff || !links || !links->getLine)
        return;
    CLine* nextLine = links->getLine(bar->GetLineIndex() + 1);
    CBar* nextBar = bar->GetRelativeBar(1);
    if (!nextLine || !nextBar || (nextLine->Rec().systemFlags & kLineFirstOnPage) != 0)
        return;
    // Place gets here only with bit 2 set, so the search covers the next bar and the x belongs to
    // the next system.
    const int next = NextNoteX(true);
    CStaff* nextStaff = nextLine->GetStaff(staff->GetIndex());
    if (next == kNoNote || !nextStaff)
        return;
    // p.y belongs to this system's staff, so the height is worked out afresh from the next
    // system's staff, with the same row and offset.
    const int y = nextStaff->OffsetToY(nextStaff->Rec().verseLines[GetRow()] + Rec().y);
    // gCurrentArtist is not tested, since Place calls this only when drawing, which needs an
    // artist.
    gCurrentArtist->DrawLineWidth(nextBar->GetLeft(), y, next + staff->GetLineSpacing(), y, p.pen);
}
