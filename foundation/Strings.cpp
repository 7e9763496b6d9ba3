/*
 * Fetches string-table texts and converts numbers, dates and characters to and from text in
 * buffers the caller supplies. The resource readers go through ResText, which turns a missing text
 * into "", so they need no null test. GetPresetField finds its line that way and leaves the
 * splitting to CopyField. FormatFixed and ParseFixed treat a number as a 16-bit integer scaled by
 * its decimals, and both date functions share FormatLocalTime.
 */
#include "foundation/Strings.h"

#include "foundation/Units.h"
#include "platform/ResourceStrings.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <locale.h>

char gDecimalPoint[4] = ".";

namespace {

constexpr int kFirstPresetString = 5300;
constexpr int kFirstShortLabel = 9000;
constexpr int kMetricLabel = 3600;
constexpr int kInchLabel = 3601;

const char* ResText(int id, int* length)
{
    const char* text = FindResourceString(static_cast<uint16_t>(id), length);
    return text ? text : "";
}

} // namespace

char* LoadResString(int16_t id, char* buffer)
{
    int length = 0;
    // The cast restores ids above 32767: -25536 is looked up as 40000.
    const char* text = ResText(static_cast<uint16_t>(id), &length);
    // One byte more than the length, to bring the terminating zero along.
    std::memcpy(buffer, text, static_cast<std::size_t>(length) + 1);
    return buffer;
}

std::string GetResString(int id)
{
    if (id < 0 || id > 0xFFFF)
        return std::string();
    int length = 0;
    const char* text = ResText(id, &length);
    return std::string(text, static_cast<std::size_t>(length));
}

char* LoadResStringTail(int16_t id, char* buffer)
{
    buffer[0] = '\0';
    const char* text = ResText(static_cast<uint16_t>(id), nullptr);
    const char* newline = std::strchr(text, '\n');
    std::strcpy(buffer, newline ? newline + 1 : text);
    return buffer;
}

void GetShortLabel(char* buffer, int n)
{
    int length = 0;
    const char* text = ResText(kFirstShortLabel + n, &length);
    int copied = length < 2 ? length : 2;
    std::memcpy(buffer, text, static_cast<std::size_t>(copied));
    buffer[copied] = '\0';
}

bool GetPresetField(int preset, int field, char* buffer, std::size_t bufferSize)
{
    if (bufferSize == 0)
        return false;
    buffer[0] = '\0';
    const char* text = ResText(kFirstPresetString + preset, nullptr);
    if (*text == '\0')
        return false;
    CopyField(text, field, buffer, bufferSize);
    return true;
}

void CopyField(const char* text, int field, char* buffer, std::size_t bufferSize)
{
    if (bufferSize == 0)
        return;
    const char* p = text;
    // Each round steps past one colon. In "a:b:c" field 1 starts at "b"; for field 5 the pointer
    // reaches the final zero, the loop ends and the result is empty.
    for (int i = 0; i < field && *p; ++i) {
        const char* colon = std::strchr(p, ':');
        p = colon ? colon + 1 : p + std::strlen(p);
    }
    std::size_t n = 0;
    while (p[n] && p[n] != ':' && n + 1 < bufferSize) {
        buffer[n] = p[n];
        ++n;
    }
    buffer[n] = '\0';
}

const char* GetUnitLabel()
{
    // Shared by all callers: the next call overwrites the text, so a label that must outlast a
    // change of units has to be copied.
    static char label[16];
    int length = 0;
    const char* text = ResText(UsesMetricUnits() ? kMetricLabel : kInchLabel, &length);
    std::snprintf(label, sizeof label, "%s", text);
    return label;
}

char* IntToText(int16_t value, char* buffer)
{
    // Seven bytes hold the longest case, "-32768" and its zero.
    std::snprintf(buffer, 7, "%d", value);
    return buffer;
}

char* AppendInt(char* buffer, int16_t value)
{
    IntToText(value, buffer + std::strlen(buffer));
    return buffer;
}

char* FormatFixed(int16_t value, int16_t decimals, char* buffer)
{
    int magnitude = value < 0 ? -int(value) : int(value);
    // The sign is kept apart because the whole part can be 0: -50 with 2 decimals gives "-0.50",
    // where -50 / 100 alone would lose the minus.
    const char* sign = value < 0 ? "-" : "";
    if (decimals == 2)
        std::snprintf(buffer, 12, "%s%d%s%02d", sign, magnitude / 100, gDecimalPoint,
            magnitude % 100);
    else
        std::snprintf(buffer, 12, "%s%d%s%d", sign, magnitude / 10, gDecimalPoint, magnitude % 10);
    return buffer;
}

int16_t ParseFixed(const char* text, int16_t decimals)
{
    const char* p = text;
    while (*p == '0')
        ++p;
    int32_t value = 0;
    int remaining = decimals;
    bool inFraction = false;
    // Integer digits are read whatever the decimals; in the fraction only as many as asked.
    for (; *p && !(inFraction && remaining <= 0); ++p) {
        if (*p >= '0' && *p <= '9') {
            value = value * 10 + (*p - '0');
            // Capping after every digit also keeps the 32-bit value from overflowing, as it never
            // exceeds 32767 * 10 + 9 before the cap.
            if (value > 32767)
                value = 32767;
            if (inFraction)
                --remaining;
        } else if (*p == '.') {
            inFraction = true;
        } else {
            break;
        }
    }
    // Pads decimals the text did not give: "12.5" with 2 decimals arrives as 125 with one
    // remaining and becomes 1250; "12" becomes 1200.
    for (; remaining > 0; --remaining) {
        value *= 10;
        if (value > 32767)
            value = 32767;
    }
    return static_cast<int16_t>(value);
}

namespace {

char* FormatLocalTime(const char* format, char* buffer)
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // Created on the first call and kept for the run. If it cannot be made, or the text does not
    // fit in 64 bytes, the result is "".
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (cLocale == static_cast<locale_t>(0) || strftime_l(buffer, 64, format, &local, cLocale) == 0)
        buffer[0] = '\0';
    return buffer;
}

} // namespace

char* FormatToday(char* buffer)
{
    return FormatLocalTime("%A, %B %d, %Y", buffer);
}

char* FormatNow(char* buffer)
{
    return FormatLocalTime("%I:%M%p", buffer);
}

int CopyMbChar(const char* src, char* dst)
{
    dst[0] = src[0];
    // An empty text also returns 1, so a caller that steps by the result must test for the end
    // itself.
    if (src[0] == '\0')
        return 1;
    dst[1] = '\0';
    return 1;
}

bool IsMbSpace(const char* text)
{
    unsigned char c = static_cast<unsigned char>(text[0]);
    return c == ' ' || (c >= '\t' && c <= '\r');
}
