/*
 * Places, hit-tests and draws a text that belongs to a page, working on the packed record and the
 * bytes stored behind it. GetBounds turns the stored offsets into a box on the current page of
 * gScoreContext, and HitTest, Draw and DrawRuns build on that box. Draw handles a text of one
 * style itself and passes others to DrawRuns, which reads the same bytes as a CText. Both draw
 * through gCurrentArtist and restore its font at the end. Draw does not ask IsOnPage, so choosing
 * the page is up to its caller.
 */
#include "model/PageText.h"

#include "model/Page.h"
#include "model/ScoreContext.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontSpec.h"
#include "notation/Text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

void CPageText::SetPageMode(int mode)
{
    // The mode is cut to three bits so that it cannot spill into the alignment above it. Mode 4 on
    // placement 0x41 gives 0x61: alignment 1 and the low bit stay.
    Rec().placement = static_cast<uint8_t>((Rec().placement & ~0x38) | ((mode & 7) << 3));
}

void CPageText::SetAlignment(int alignment)
{
    // Bits 0-5 keep their value: alignment 2 on placement 0x61 gives 0xA1.
    Rec().placement = static_cast<uint8_t>((Rec().placement & ~0xC0) | ((alignment & 3) << 6));
}

const char* CPageText::GetText() const
{
    const int length = Header().length;
    const int textLength = Rec().textLength;
    // The characters must fit between the fixed part and the end of the record: a record of 60
    // bytes holds at most 12. A text length of 0 counts as no text.
    if (textLength <= 0 || kRecordLength + textLength > length)
        return nullptr;
    const char* text = reinterpret_cast<const char*>(Bytes() + kRecordLength);
    // Requiring a zero within the text length lets callers walk to the terminator without passing
    // a length along.
    return std::memchr(text, 0, std::size_t(textLength)) ? text : nullptr;
}

bool CPageText::IsOnPage(int pageIndex) const
{
    switch (GetPageMode()) {
    case kPageTextOwnPage:
        return pageIndex == Rec().pageIndex;
    case kPageTextEveryPage:
        return true;
    case kPageTextOddIndex:
        return pageIndex % 2 == 1;
    case kPageTextEvenIndex:
        return pageIndex % 2 == 0;
    case kPageTextFromOwnPage:
        return pageIndex >= Rec().pageIndex;
    // Modes 5 to 7 fit the three-bit field but show the text nowhere.
    default:
        return false;
    }
}

void CPageText::GetBounds(RECT& bounds) const
{
    const CPage* page = gScoreContext.page;
    // Without a current page the box is measured from (0, 0).
    const RECT margins = page ? page->GetMarginRect() : RECT{0, 0, 0, 0};
    const int w = ToDeviceUnits(Rec().width);
    int origin = margins.left;
    switch (GetAlignment()) {
    case kPageTextCentre:
    case 3:
        // Alignment value 3 is treated as centred, here and in DrawRuns. With margins 50 to 550
        // and a width of 100, the origin is 250 when centred and 450 when right-aligned.
        origin = margins.left + (margins.right - margins.left - w) / 2;
        break;
    case kPageTextRight:
        origin = margins.right - w;
        break;
    default:
        break;
    }
    // The stored x is added for every alignment, so it is an offset from the aligned position, not
    // from the paper's edge.
    bounds.left = origin + ToDeviceUnits(Rec().x);
    bounds.right = bounds.left + w;
    // y grows downwards for both anchors, so a text anchored to the bottom margin needs a negative
    // y to stand above it.
    bounds.top = ToDeviceUnits(Rec().y) +
                 (GetAnchorKind() == kPageTextFromBottom ? margins.bottom : margins.top);
    bounds.bottom = bounds.top + ToDeviceUnits(Rec().height);
}

bool CPageText::HitTest(int x, int y) const
{
    const CPage* page = gScoreContext.page;
    if (!page || !IsOnPage(page->GetIndex()))
        return false;
    RECT bounds;
    GetBounds(bounds);
    if (x < bounds.left - 2 || x >= bounds.right + 2 || y < bounds.top - 2 ||
        y >= bounds.bottom + 2)
        return false;
    // The corner is measured from the box before inflation, but the test above has already cut off
    // points beyond it: with right at 100, x counts from 97 to 101. A miss leaves gHitPart as it
    // was.
    const bool corner = std::abs(x - bounds.right) <= 3 && std::abs(y - bounds.bottom) <= 3;
    gHitPart = corner ? 2 : 0;
    return true;
}

void CPageText::Nudge(int horizontalSteps, int verticalSteps)
{
    const CPage* page = gScoreContext.page;
    if (!page)
        return;
    // The offsets change, not the computed box, so alignment and anchor still apply after the
    // move. Each axis steps on its own.
    Rec().x = page->NextDistinctUnits(Rec().x, horizontalSteps);
    Rec().y = page->NextDistinctUnits(Rec().y, verticalSteps);
}

// The single-style form: one text style for the whole text, each line of the text (lines end
// at carriage returns or line feeds) drawn one line height under the one before. A text of
// several styles is drawn by its style runs and line table.
void CPageText::Draw()
{
    CArtist* artist = gCurrentArtist;
    const char* text = GetText();
    if (!artist || !text)
        return;
    RECT bounds;
    GetBounds(bounds);
    if (!IsSingleStyle()) {
        DrawRuns(bounds);
        return;
    }
    artist->PushFont();
    const int textLength = Rec().textLength;
    // The font record follows the characters directly, at byte 58 for a text length of 10. It is
    // copied out because that position need not be aligned. If the record ends too early, the
    // artist's current font is used.
    if (IsSingleStyle() && kRecordLength + textLength + int(sizeof(TFontSpec)) <= Header().length) {
        TFontSpec spec;
        std::memcpy(&spec, Bytes() + kRecordLength + textLength, sizeof(spec));
        artist->SetFontSpecZoomed(spec);
    }
    TFontMetrics metrics{};
    artist->GetFontMetrics(metrics);
    // At least 1, so that lines still advance when the metrics are zero.
    const int lineHeight = std::max(1, metrics.ascent + metrics.descent + metrics.leading);
    int y = bounds.top + metrics.ascent;
    std::string line;
    for (const char* p = text;; ++p) {
        if (*p == 0 || *p == '\r' || *p == '\n') {
            // An empty line draws nothing but still takes up its height below.
            if (!line.empty())
                artist->DrawText(bounds.left, y, line.c_str());
            line.clear();
            // The terminator is tested after drawing, so a last line without a line break is not
            // lost.
            if (*p == 0)
                break;
            // A carriage return with a line feed is one break: in "a\r\n\r\nb" the b stands two
            // line heights below the a.
            if (*p == '\r' && p[1] == '\n')
                ++p;
            y += lineHeight;
            continue;
        }
        line += *p;
    }
    artist->PopFont();
}

// The record is the text item's: its run table gives the fonts, its line table where each line
// starts, how wide and how high it is. Each line stands in the box by the text's alignment.
void CPageText::DrawRuns(const RECT& bounds)
{
    CArtist& artist = *gCurrentArtist;
    const CText& text = As<CText>();
    TTextTables tables;
    if (!text.GetTables(tables) || tables.runCount <= 0)
        return;
    artist.PushFont();
    const char* characters = text.GetString();
    int runIndex = 0;
    int lineIndex = -1;
    int x = bounds.left;
    int y = bounds.top;
    int baseline = bounds.top;
    std::string segment;
    // Draws the pending characters and moves x past them, so the next run continues on the same
    // line. It must run before a font change or a new line, because it measures with the current
    // font and uses the current x and baseline.
    auto flush = [&]() {
        if (segment.empty())
            return;
        artist.DrawText(x, baseline, segment.c_str());
        x += artist.GetTextExtent(segment.c_str()).cx;
        segment.clear();
    };
    // On entry y is the top of this line; on exit it is the top of the next. Lines must therefore
    // be started in order, each once.
    auto startLine = [&](int index) {
        const TTextLine line = text.GetLine(tables, index);
        const int width = ToDeviceUnits(line.width);
        switch (GetAlignment()) {
        case kPageTextCentre:
        case 3:
            x = bounds.left + (bounds.right - bounds.left - width) / 2;
            break;
        case kPageTextRight:
            x = bounds.right - width;
            break;
        default:
            x = bounds.left;
            break;
        }
        baseline = y + ToDeviceUnits(line.ascent);
        y += ToDeviceUnits(line.height);
    };
    if (tables.lineCount <= 0 || text.GetLine(tables, 0).start != 0) {
        // Without a line at the first character the text starts at the box's corner.
        TFontMetrics metrics{};
        artist.SetFontSpecZoomed(text.GetRun(tables, 0).font);
        artist.GetFontMetrics(metrics);
        baseline = y + metrics.ascent;
    }
    for (int i = 0; i < tables.textLength && characters[i] != 0; ++i) {
        // Only the next line is compared, and by exact start, so the starts must rise strictly;
        // one that is passed over would hold back all later lines.
        if (lineIndex + 1 < tables.lineCount && text.GetLine(tables, lineIndex + 1).start == i) {
            flush();
            startLine(++lineIndex);
        }
        // Catches up with every run that starts at or before this character. When several share a
        // start, the last one sets the font.
        while (runIndex < tables.runCount && text.GetRun(tables, runIndex).start <= i) {
            flush();
            artist.SetFontSpecZoomed(text.GetRun(tables, runIndex).font);
            ++runIndex;
        }
        // Break characters are not drawn; the line table alone decides where a new line begins.
        if (characters[i] != '\r' && characters[i] != '\n')
            segment.push_back(characters[i]);
    }
    // The last segment still needs its run's font, so it is drawn before the font is restored.
    flush();
    artist.PopFont();
}
