/*
 * Reads and changes expression records, each a fixed part with an optional text behind it. Flags
 * and small numbers share the playback and line bytes. The text is read only when the own-text
 * flag is set, and the search for its closing zero is bounded by the record's length. SetText
 * returns a length but leaves the header's as it is, so making room and resizing are the caller's
 * part.
 */
#include "notation/Expression.h"

#include "foundation/Strings.h"
#include "notation/FontChoices.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMaxTextLength = 255;

// The stored text part of n characters: the characters and a zero byte, padded to even length.
int StoredTextLength(int n)
{
    // The result is even and leaves at least one zero: 3 characters take 4 bytes, 4 take 6.
    return n % 2 != 0 ? n + 1 : n + 2;
}

} // namespace

void CExpression::SetLineType(int type)
{
    // Only these three bits are replaced and the rest of the byte survives; a type of 9 is stored
    // as 1.
    Rec().line = static_cast<uint8_t>((Rec().line & ~(7 << kExprLineTypeShift)) |
                                      ((type & 7) << kExprLineTypeShift));
}

void CExpression::SetEndCap(int cap)
{
    Rec().line = static_cast<uint8_t>((Rec().line & ~(7 << kExprEndCapShift)) |
                                      ((cap & 7) << kExprEndCapShift));
}

void CExpression::InitPlayback(int kind, int32_t value)
{
    TExpressionRec& rec = Rec();
    // This byte and the line byte are assigned whole, so bits set earlier are lost.
    rec.playback = static_cast<uint8_t>(((kind & 0x0F) << kExprKindShift) | kExprNew);
    rec.line = static_cast<uint8_t>(1 << kExprLineTypeShift);
    rec.timeOffset = 0;
    rec.playbackValue = value;
    rec.font = TFontSpec{gTextFont.font, kNewFontSize, gTextFont.style, 0};
    rec.y = kNewYOffset;
    rec.endPosition = rec.item.position;
    // A zero as the first character makes the text area read as empty.
    if (Header().length > kFixedLength)
        Bytes()[kFixedLength] = 0;
}

int16_t CExpression::GetTempo() const
{
    return static_cast<int16_t>(Rec().playbackValue & 0xFFFF);
}

// Controller number and value are MIDI data bytes: seven bits each.
uint8_t CExpression::GetControllerNumber() const
{
    // Number and value are the first two bytes in memory: on a little-endian machine 0x4007 gives
    // controller 7 and value 64.
    return Bytes()[offsetof(TExpressionRec, playbackValue)] & 0x7F;
}

uint8_t CExpression::GetControllerValue() const
{
    return Bytes()[offsetof(TExpressionRec, playbackValue) + 1] & 0x7F;
}

std::string CExpression::GetText() const
{
    const int length = Header().length;
    if (!HasOwnText() || length <= kFixedLength)
        return std::string();
    const char* text = reinterpret_cast<const char*>(Bytes() + kFixedLength);
    const std::size_t room = static_cast<std::size_t>(length - kFixedLength);
    const std::size_t n = strnlen(text, room);
    if (n == room)
        return std::string(); // not zero-ended inside the record
    return std::string(text, n);
}

int16_t CExpression::SetText(const std::string& text)
{
    const int n = std::min<int>(static_cast<int>(text.size()), kMaxTextLength);
    if (n == 0) {
        // Only the flag is cleared; the old characters stay in the record.
        Rec().playback &= static_cast<uint8_t>(~kExprOwnText);
        return GetNeededLength();
    }
    const int needed = GetLengthForText(n);
    if (Header().length < needed)
        return Header().length; // the caller makes room first
    std::memcpy(Bytes() + kFixedLength, text.data(), static_cast<std::size_t>(n));
    // Writes the closing zero and the padding: one byte after 3 characters, two after 4.
    std::memset(Bytes() + kFixedLength + n, 0, static_cast<std::size_t>(needed - kFixedLength - n));
    Rec().playback |= kExprOwnText;
    return static_cast<int16_t>(needed);
}

std::string CExpression::GetDisplayText() const
{
    // Own text that cannot be read gives an empty string, not the kind's name.
    if (HasOwnText())
        return GetText();
    const int kind = GetPlaybackKind();
    return kind < kKindCount ? GetResString(kKindNameBase + kind) : std::string();
}

int16_t CExpression::GetLengthForText(int n)
{
    return static_cast<int16_t>(kFixedLength + StoredTextLength(n));
}

int16_t CExpression::GetNeededLength() const
{
    const int length = Header().length;
    if (length < kFixedLength)
        return Header().length;
    if (!HasOwnText())
        return kFixedLength;
    const char* text = reinterpret_cast<const char*>(Bytes() + kFixedLength);
    const std::size_t room = static_cast<std::size_t>(length - kFixedLength);
    const std::size_t n = strnlen(text, room);
    if (n == room)
        return Header().length;
    // Held to the present length: 4 characters and a single zero fill 5 bytes, though
    // GetLengthForText would count 6.
    return static_cast<int16_t>(std::min(length, int(GetLengthForText(int(n)))));
}

bool CExpression::Repair()
{
    const int length = Header().length;
    bool fits = length >= kFixedLength;
    if (fits && HasOwnText()) {
        const std::size_t room = static_cast<std::size_t>(length - kFixedLength);
        // Own text without a zero inside the record has no known end, so the whole expression is
        // marked deleted; an empty text area fails too.
        fits =
            room > 0 && strnlen(reinterpret_cast<const char*>(Bytes() + kFixedLength), room) < room;
    }
    if (!fits)
        MarkDeleted();
    return fits;
}
