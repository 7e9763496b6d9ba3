/*
 * Reads and draws text items whose characters are followed by tables of variable size: one font
 * spec for a single style, or a run table and a line table. GetTables checks the counts against
 * the record's length and works out the offsets that the other methods use. GetRun and GetLine
 * rely on those offsets without testing them again. The two layout methods need a current artist;
 * they draw the text and report its upper left and lower right points.
 */
#include "notation/Text.h"

#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontMetrics.h"

#include <algorithm>
#include <cstring>

namespace {

// LayoutRuns also puts this in first.y until a run on the first line supplies a real top.
constexpr int kNoIndex = 32767; // "no further line or run"
constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;

// The tables follow text of arbitrary length and may start at an odd address, so the value is
// copied out and not read through a pointer cast.
int16_t LoadTextShort(const unsigned char* p)
{
    int16_t v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// The x where a line of width w starts in the box, by alignment.
int AlignedX(int alignment, const RECT& box, int w)
{
    if (alignment == kTextAlignRight)
        return box.right - w;
    if (alignment == kTextAlignCentre)
        return (box.left + box.right) / 2 - (w + 1) / 2;
    return box.left;
}

} // namespace

// With F for the fixed length, 10 characters, 2 runs and 3 lines give runs at F + 10, the line
// count at F + 28, lines at F + 30 and a needed length of F + 54. On false the tables may be
// partly filled and must not be used.
bool CText::GetTables(TTextTables& tables) const
{
    tables = TTextTables{};
    const int length = Header().length;
    if (length < kFixedLength)
        return false;
    const int n = Rec().textLength;
    if (n < 0 || kFixedLength + n > length)
        return false;
    tables.textLength = n;
    tables.runsOffset = kFixedLength + n;
    if (IsSingleStyle()) {
        tables.needed = tables.runsOffset + int(sizeof(TFontSpec));
        return tables.needed <= length;
    }
    if (tables.runsOffset + 2 > length)
        return false;
    const int runs = LoadTextShort(Bytes() + tables.runsOffset);
    // The last 2 bytes are the line count, which must be known to fit before it is read below.
    if (runs < 0 || tables.runsOffset + 2 + 8 * runs + 2 > length)
        return false;
    tables.runCount = runs;
    const int lineCountOffset = tables.runsOffset + 2 + 8 * runs;
    const int lines = LoadTextShort(Bytes() + lineCountOffset);
    if (lines < 0 || lineCountOffset + 2 + 8 * lines > length)
        return false;
    tables.lineCount = lines;
    tables.linesOffset = lineCountOffset + 2;
    tables.needed = tables.linesOffset + 8 * lines;
    return true;
}

// Spare bytes after the tables are not counted. A record that fails the check keeps its stored
// length.
int16_t CText::GetNeededLength() const
{
    TTextTables tables;
    if (!GetTables(tables))
        return Header().length;
    return static_cast<int16_t>(tables.needed);
}

bool CText::Repair()
{
    TTextTables tables;
    if (!GetTables(tables)) {
        MarkDeleted();
        return false;
    }
    const int n = tables.textLength;
    // The last character gives way to the zero when none is present: 5 bytes "Largo" become
    // "Larg". The length stays the same, so the tables behind the text do not move.
    if (n > 0 && std::memchr(GetString(), 0, std::size_t(n)) == nullptr)
        GetString()[n - 1] = 0;
    return true;
}

std::string CText::GetText() const
{
    TTextTables tables;
    if (!GetTables(tables))
        return std::string();
    const char* characters = GetString();
    return std::string(characters, strnlen(characters, std::size_t(tables.textLength)));
}

// Returns font -1 when no spec fits in the record. The bytes after the text are a spec only in a
// single-style text, so callers must know the style first.
TFontSpec CText::GetSingleFont() const
{
    TFontSpec spec{-1, 0, 0, 0};
    const int at = kFixedLength + TextLength();
    if (at + int(sizeof(TFontSpec)) <= Header().length)
        std::memcpy(&spec, Bytes() + at, sizeof(spec));
    return spec;
}

// Does nothing when the record has no room for the spec. In a text with runs it would overwrite
// the run table.
void CText::SetFontSpec(const TFontSpec& spec)
{
    const int at = kFixedLength + TextLength();
    if (at + int(sizeof(TFontSpec)) <= Header().length)
        std::memcpy(Bytes() + at, &spec, sizeof(spec));
}

// n must be below runCount, and the tables must come from a successful GetTables. The 2 skips the
// run count; GetLine needs no such step, as linesOffset already lies past its count.
TTextRun CText::GetRun(const TTextTables& tables, int n) const
{
    TTextRun run;
    std::memcpy(&run, Bytes() + tables.runsOffset + 2 + 8 * n, sizeof(run));
    return run;
}

TTextLine CText::GetLine(const TTextTables& tables, int n) const
{
    TTextLine line;
    std::memcpy(&line, Bytes() + tables.linesOffset + 8 * n, sizeof(line));
    return line;
}

void CText::LayoutSingleStyle(POINT& first, POINT& last)
{
    CArtist& artist = *gCurrentArtist;
    artist.PushFont();
    RECT box;
    GetBounds(box);
    // The background is erased before the text is drawn, and not during a drag, so the feedback
    // does not blank out what lies under it.
    if (IsOpaque() && !gDragFeedback)
        artist.EraseRect(box);
    SelectFont(GetSingleFont());
    TFontMetrics metrics;
    artist.GetFontMetrics(metrics);
    // Text is drawn from its baseline, so the font must be selected before its ascent is read.
    const int baseline = box.top + metrics.ascent;
    const std::string text = GetText();
    const int w = artist.GetTextExtent(text.c_str()).cx;
    const int x = AlignedX(GetAlignment(), box, w);
    // Line ends inside a single-style text are drawn as they are: it is one line.
    artist.DrawText(x, baseline, text.c_str());
    first = POINT{box.left, box.top};
    last = POINT{x + w, baseline};
    // The lower point includes the descent, except for a rehearsal mark, which ends at the
    // baseline.
    if (GetType() != kTextRehearsal)
        last.y += metrics.descent;
    artist.PopFont();
}

// Walks the characters once, gathering them in segment and drawing it when the line or the font
// changes. Starts in both tables must rise: an entry whose start has been passed is never matched,
// nor are those after it.
void CText::LayoutRuns(POINT& first, POINT& last)
{
    CArtist& artist = *gCurrentArtist;
    TTextTables tables;
    if (!GetTables(tables)) {
        first = last = POINT{0, 0};
        return;
    }
    artist.PushFont();
    RECT box;
    GetBounds(box);
    if (IsOpaque() && !gDragFeedback)
        artist.EraseRect(box);
    int y = box.top;
    first = POINT{box.left, kNoIndex};
    last = POINT{0, 0};

    int lineIndex = 0;
    int nextLine = tables.lineCount > 0 ? GetLine(tables, 0).start : kNoIndex;
    int runIndex = 0;
    int nextRun = tables.runCount > 0 ? GetRun(tables, 0).start : kNoIndex;
    std::string segment;
    TFontMetrics metrics{0, 0, 0, 0};
    int ascent = 0;
    int lineHeight = 0;
    // With a single run the font's own metrics set the height of every line; with more, each line
    // takes its ascent and height from the line table.
    if (tables.runCount == 1) {
        SelectFont(GetRun(tables, 0).font);
        artist.GetFontMetrics(metrics);
        ascent = metrics.ascent;
        lineHeight = metrics.ascent + metrics.descent + metrics.leading;
    }
    // A line table that does not start at character 0 still leaves a defined place to draw.
    int x = box.left;
    int baseline = box.top + ascent;

    // Draws with the font, x and baseline now in force, so it must run before any of them changes.
    // last.x keeps the widest line's end.
    auto flush = [&]() {
        if (segment.empty())
            return;
        artist.DrawText(x, baseline, segment.c_str());
        x += artist.GetTextExtent(segment.c_str()).cx;
        last.x = std::max<int>(last.x, x);
        last.y = baseline;
        segment.clear();
    };

    const char* characters = GetString();
    const int n = tables.textLength;
    for (int i = 0; i < n && characters[i] != 0;) {
        // The previous line was flushed at the bottom of the loop, so x and baseline can move here
        // without misplacing characters.
        if (i == nextLine) {
            const TTextLine line = GetLine(tables, lineIndex);
            x = AlignedX(GetAlignment(), box, ToDeviceUnits(line.width));
            if (tables.runCount > 1) {
                ascent = ToDeviceUnits(line.ascent);
                lineHeight = ToDeviceUnits(line.height);
            }
            baseline = y + ascent;
            y += lineHeight;
            ++lineIndex;
            nextLine = lineIndex < tables.lineCount ? GetLine(tables, lineIndex).start : kNoIndex;
        }
        if (i == nextRun) {
            // Characters gathered so far belong to the old run and must be drawn before the new
            // font is selected.
            flush();
            SelectFont(GetRun(tables, runIndex).font);
            // lineIndex was already raised when the line began, so 1 means the first line. Its
            // tallest run sets the top.
            if (lineIndex == 1) {
                artist.GetFontMetrics(metrics);
                first.y = std::min<int>(first.y, baseline - metrics.ascent);
            }
            ++runIndex;
            nextRun = runIndex < tables.runCount ? GetRun(tables, runIndex).start : kNoIndex;
        }
        if (characters[i] != kCarriageReturn && characters[i] != kLineFeed)
            segment.push_back(characters[i]);
        ++i;
        // For "ab", a carriage return and "cd", with lines at 0 and 3, i reaches 3 after the
        // return is dropped and "ab" is drawn on the first baseline before the next pass moves to
        // the second.
        if (i == nextLine || i >= n || characters[i] == 0)
            flush();
    }
    // No run began on the first line: the text's top is the box's.
    if (first.y == kNoIndex)
        first.y = box.top;
    if (GetType() != kTextRehearsal)
        last.y += metrics.descent;
    artist.PopFont();
}
