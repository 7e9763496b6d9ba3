/*
 * Converts between Windows-1252 bytes and UTF-16 by one table for 0x80-0x9F; the other byte values
 * equal their Unicode numbers. The FromWin1252 overloads end in the one that takes a length.
 */
#include "platform/Text1252.h"

#include <cstring>

namespace {

// Unicode of the bytes 0x80-0x9F.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString FromWin1252(const char* text, int length)
{
    QString out;
    if (!text || length <= 0)
        return out;
    out.reserve(length);
    for (int i = 0; i < length; ++i) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        out += (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

QString FromWin1252(const char* text)
{
    return text ? FromWin1252(text, static_cast<int>(std::strlen(text))) : QString();
}

QString FromWin1252(const std::string& text)
{
    return FromWin1252(text.data(), static_cast<int>(text.size()));
}

std::string ToWin1252(const QString& text)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        char16_t u = c.unicode();
        // 0x80-0x9F is left to the table: 0x81 finds itself there, while U+0080 has no entry and
        // becomes "?".
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += static_cast<char>(u);
            continue;
        }
        char mapped = '?';
        // The position gives the byte: U+2013 stands at index 22, so it becomes 0x96. A character
        // made of two UTF-16 units gives two question marks.
        for (int i = 0; i < 32; ++i) {
            if (kHigh[i] == u) {
                mapped = static_cast<char>(0x80 + i);
                break;
            }
        }
        out += mapped;
    }
    return out;
}
