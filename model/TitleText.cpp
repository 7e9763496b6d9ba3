#include "model/TitleText.h"

#include "foundation/ByteOrder.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "model/ChunkStream.h"
#include "model/Page.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "notation/FontArray.h"
#include "notation/FontChoices.h"
#include "platform/File.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr int16_t kDefaultLineSize = 12;
constexpr int kPointUnits = 20; // layout units (1/20 point) in a point

// The length of a line's text: it is zero-ended within its field.
int TextLength(const TTitleLine& line)
{
    // The search stops at the end of the field. Text without a zero counts as 63 characters, for
    // which StoredCount gives 64, so Write never takes more than the field holds.
    const void* zero = std::memchr(line.text, 0, sizeof line.text);
    return zero ? int(static_cast<const char*>(zero) - line.text) : int(sizeof line.text) - 1;
}

// A line's style at the page's scale.
void SelectLineFont(CArtist& artist, const TTitleLine& line, CPage& page)
{
    artist.SetFont(line.style.font, page.ScaleSize(line.style.size), line.style.style);
}

// Reads n bytes of the older record from the file, within what the record has left.
void ReadOldBytes(CFile& file, void* buffer, int32_t n, int32_t& left)
{
    // The count is checked against what the record has left before the file is touched, and a file
    // that ends early is refused too. The buffer's size is not known here, so the caller must
    // check it first.
    if (n < 0 || n > left || file.Read(buffer, UINT(n)) != UINT(n))
        RaiseError(kErrBadFormat);
    left -= n;
}

int16_t ReadOldShort(CFile& file, int32_t& left)
{
    unsigned char bytes[2];
    ReadOldBytes(file, bytes, 2, left);
    // The value is put together from its bytes, so the machine's byte order does not matter, and
    // the cast brings back the sign: FE FF becomes -2.
    return int16_t(ReadLittleU16(bytes));
}

} // namespace

void TTitleText::Init(int16_t newKind, int16_t newAlignment)
{
    kind = newKind;
    alignment = newAlignment;
    alternate = 0;
    xOffset = 0;
    yOffset = 0;
    firstPage = 0;
    pageNumberOffset = 0;
    bounds = RECT{};
    ClearLines();
}

void TTitleText::ClearLines()
{
    for (TTitleLine& line : lines) {
        // Zeroing the whole line also sets the style byte to 0 and fills the text with zeros, so a
        // shorter text read in later is already ended.
        std::memset(&line, 0, sizeof line);
        line.style.font = gTextFont.font;
        line.style.size = kDefaultLineSize;
    }
}

void TTitleText::SetText(int n, const char* text)
{
    if (n < 0 || n >= kLines)
        return;
    char* field = lines[n].text;
    // The field is zeroed first and at most 63 characters are copied, so the last byte stays zero
    // however long the text is. A null text leaves the line empty.
    std::memset(field, 0, TTitleLine::kTextSize);
    if (text)
        std::strncpy(field, text, TTitleLine::kTextSize - 1);
}

int TTitleText::StoredCount(int length)
{
    // An even length gets two zeros, an odd one gets one: 6 characters take 8 bytes and 63 take
    // 64, the whole field.
    return length % 2 == 0 ? length + 2 : length + 1;
}

// ---- drawing -----------------------------------------------------------------------------------

void TTitleText::Draw(RECT& rect, CPage& page)
{
    if (IsHeaderFooter()) {
        DrawHeaderFooter(page);
        return;
    }
    CArtist* artist = gCurrentArtist;
    if (!artist)
        return;
    artist->PushFont();
    TFontMetrics metrics[kLines]{};
    bool drawn[kLines]{};
    int width = 0;
    int height = 0;
    bool any = false;
    for (int n = 0; n < kLines; ++n) {
        if (lines[n].text[0] == '\0')
            continue;
        SelectLineFont(*artist, lines[n], page);
        artist->GetFontMetrics(metrics[n]);
        width = std::max<int>(width, artist->GetTextExtent(lines[n].text).cx);
        // The last line's leading counts here but not in the bounds. Two lines of ascent 10,
        // descent 3 and leading 2 give a height of 30, while the bounds end 28 below the top.
        height += metrics[n].ascent + metrics[n].descent + metrics[n].leading;
        drawn[n] = any = true;
    }
    if (!any) {
        artist->PopFont();
        return;
    }
    int y = kind == kTitle       ? rect.top
            : kind == kCopyright ? rect.bottom - height
                                 : (rect.top + rect.bottom) / 2 - height / 2;
    // Half the widest line, rounded up: 101 gives 51. In every alignment x is the centre of the
    // lines, so a left-aligned block has only its widest line at the left side and the others
    // centred over it.
    const int halfWidth = (width + 1) / 2;
    // A point off the rectangle's side at every zoom (a pixel is half a point at 200 percent).
    const int inset = page.ToDeviceUnits(kPointUnits);
    int x = alignment == kAlignCentre  ? (rect.left + rect.right) / 2
            : alignment == kAlignRight ? rect.right - halfWidth - inset
                                       : rect.left + halfWidth + inset;
    x += page.ToDeviceUnits(xOffset);
    y += page.ToDeviceUnits(yOffset);
    bounds = RECT{x - halfWidth, y, x + halfWidth, y};
    for (int n = 0; n < kLines; ++n) {
        if (!drawn[n])
            continue;
        // The first pass left the font of the last filled line selected, so each line selects its
        // own again before it is drawn.
        SelectLineFont(*artist, lines[n], page);
        y += metrics[n].ascent;
        artist->DrawTextCentered(x, y, lines[n].text);
        y += metrics[n].descent;
        bounds.bottom = y;
        y += metrics[n].leading;
    }
    if (kind == kTitle)
        rect.bottom = bounds.bottom;
    artist->PopFont();
}

void TTitleText::ExpandText(int pageIndex, char* buffer, int size) const
{
    if (size <= 0)
        return;
    std::string out;
    const char* text = lines[0].text;
    const int length = TextLength(lines[0]);
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        // At the last character the code is 0, so a closing "#" is copied as it stands. The cast
        // is needed because toupper is undefined for negative character values.
        const char code = i + 1 < length ? char(std::toupper((unsigned char)text[i + 1])) : 0;
        char field[64] = "";
        if (c == '#' && code == 'P')
            std::snprintf(field, sizeof field, "%d", pageIndex + pageNumberOffset + 1);
        else if (c == '#' && code == 'D')
            FormatToday(field);
        else if (c == '#' && code == 'T')
            FormatNow(field);
        else {
            // A "#" before any other letter is ordinary text: it is copied here, and the letter
            // follows on the next turn.
            out += c;
            continue;
        }
        out += field;
        ++i;
    }
    // The text is expanded in full and cut only here, since a two-character code can grow to a
    // whole date or time.
    const std::size_t kept = std::min<std::size_t>(out.size(), std::size_t(size - 1));
    std::memcpy(buffer, out.data(), kept);
    buffer[kept] = '\0';
}

void TTitleText::DrawHeaderFooter(CPage& page)
{
    CArtist* artist = gCurrentArtist;
    const int pageIndex = page.GetIndex();
    if (!artist || lines[0].text[0] == '\0' || pageIndex < firstPage)
        return;
    char text[256];
    ExpandText(pageIndex, text, sizeof text);
    artist->PushFont();
    SelectLineFont(*artist, lines[0], page);
    TFontMetrics metrics{};
    artist->GetFontMetrics(metrics);
    const int width = artist->GetTextExtent(text).cx;
    const RECT margin = page.GetMarginRect();
    // y is the baseline: a header's top touches the upper margin and a footer's bottom the lower
    // one, before the offset moves them.
    int y = IsHeader() ? margin.top + metrics.ascent : margin.bottom - metrics.descent;
    y += page.ToDeviceUnits(yOffset);
    bounds.top = y - metrics.ascent;
    bounds.bottom = y + metrics.descent;
    if (alignment == kAlignCentre) {
        const int x = (margin.left + margin.right) / 2 + page.ToDeviceUnits(xOffset);
        artist->DrawTextCentered(x, y, text);
        bounds.left = x - (width + 1) / 2;
        bounds.right = x + (width + 1) / 2;
    } else {
        bool left = alignment == kAlignLeft;
        // Pages are counted from the first one drawn. With firstPage 2, page index 2 keeps its
        // side, 3 swaps and 4 keeps it again. The x offset is not mirrored: a positive one moves
        // the text to the right on both sides.
        if (alternate != 0 && (pageIndex - firstPage) % 2 != 0)
            left = !left;
        const int inset = page.ToDeviceUnits(kPointUnits);
        if (left) {
            const int x = margin.left + page.ToDeviceUnits(xOffset) + inset;
            artist->DrawText(x, y, text);
            bounds.left = x;
            bounds.right = x + width;
        } else {
            const int x = margin.right + page.ToDeviceUnits(xOffset) - inset;
            artist->DrawTextRight(x, y, text);
            bounds.left = x - width;
            bounds.right = x;
        }
    }
    artist->PopFont();
}

void TTitleText::AddFonts(CFontArray& fonts)
{
    for (int n = 0; n < GetLineCount(); ++n)
        fonts.MapToSystemFont(lines[n].style.font);
}

// ---- storing -----------------------------------------------------------------------------------

void TTitleText::Write(CChunkStream& stream) const
{
    stream.BeginChunk(ChunkTag("TITL"));
    stream.WriteByte(0);
    stream.WriteByte(uint8_t(kind));
    stream.WriteShort(alignment);
    stream.WriteScaledShort(xOffset);
    stream.WriteScaledShort(yOffset);
    // Read decides from the kind whether these three fields follow, so the kind must be stored
    // before them.
    if (IsHeaderFooter()) {
        stream.WriteShort(alternate);
        stream.WriteShort(firstPage);
        stream.WriteShort(pageNumberOffset);
    }
    for (int n = 0; n < GetLineCount(); ++n) {
        const int count = StoredCount(TextLength(lines[n]));
        stream.WriteShort(int16_t(count));
        stream.WriteBytes(lines[n].text, count);
        stream.WriteFontSpec(&lines[n].style);
    }
    stream.EndChunk();
}

void TTitleText::Read(CChunkStream& stream)
{
    stream.ReadChunk(ChunkTag("TITL"));
    TTitleText block = *this;
    stream.ReadByte(); // reserved
    block.kind = stream.ReadByte();
    block.alignment = stream.ReadShort();
    block.xOffset = stream.ReadScaledShort();
    block.yOffset = stream.ReadScaledShort();
    if (block.IsHeaderFooter()) {
        block.alternate = stream.ReadShort();
        block.firstPage = stream.ReadShort();
        block.pageNumberOffset = stream.ReadShort();
    }
    block.ClearLines();
    for (int n = 0; n < block.GetLineCount(); ++n) {
        TTitleLine& line = block.lines[n];
        // Read as unsigned, so a negative count becomes a large one and the single test below
        // refuses it: -1 turns into 65535.
        const int count = uint16_t(stream.ReadShort());
        if (count > TTitleLine::kTextSize)
            RaiseError(kErrBadFormat);
        stream.ReadBytes(line.text, count);
        // The field was zeroed by ClearLines, so this can fail only for a count of 64 whose bytes
        // hold no zero.
        if (!std::memchr(line.text, 0, sizeof line.text))
            RaiseError(kErrBadFormat); // the text must end within its field
        stream.ReadFontSpec(&line.style);
    }
    stream.CloseChunk();
    *this = block;
}

int32_t TTitleText::ReadOld(CFile& file, int32_t limit)
{
    int32_t left = limit;
    TTitleText block = *this;
    // The kind takes two bytes here, where the chunk form stores one.
    block.kind = ReadOldShort(file, left);
    block.alignment = ReadOldShort(file, left);
    block.xOffset = ReadOldShort(file, left);
    block.yOffset = ReadOldShort(file, left);
    if (block.IsHeaderFooter()) {
        block.alternate = ReadOldShort(file, left);
        block.firstPage = ReadOldShort(file, left);
        block.pageNumberOffset = ReadOldShort(file, left);
    }
    block.ClearLines();
    for (int n = 0; n < block.GetLineCount(); ++n) {
        TTitleLine& line = block.lines[n];
        const int count = uint16_t(ReadOldShort(file, left));
        if (count > TTitleLine::kTextSize)
            RaiseError(kErrBadFormat);
        ReadOldBytes(file, line.text, count, left);
        if (!std::memchr(line.text, 0, sizeof line.text))
            RaiseError(kErrBadFormat);
        unsigned char style[sizeof(TFontSpec)];
        ReadOldBytes(file, style, sizeof style, left);
        // The six style bytes are decoded one by one: font in bytes 0 and 1, size in 2 and 3,
        // style in 4. The last byte is dropped.
        line.style.font = int16_t(ReadLittleU16(style));
        line.style.size = int16_t(ReadLittleU16(style + 2));
        line.style.style = style[4];
        line.style.pad = 0;
    }
    *this = block;
    return limit - left;
}
