#pragma once
// String-table access and the small text helpers: integers, fixed-point numbers, dates and the
// program's single-byte (Windows-1252) characters.
#include <cstddef>
#include <cstdint>
#include <string>

// The decimal-point text of fixed-point numbers; "." unless the application sets another.
extern char gDecimalPoint[4];

// Copies string `id` into buffer, which must hold the whole text; an id without text gives "".
// Ids above 32767 arrive as negative values and are read as their unsigned 16-bit number.
char* LoadResString(int16_t id, char* buffer);
// String `id` as a std::string ("" for an id without text).
std::string GetResString(int id);
// Empties buffer, then copies the part of string `id` after its first newline, or the whole text
// when it has none.
char* LoadResStringTail(int16_t id, char* buffer);
// The first two bytes of string 9000 + n (the lyric separators "_", "-", "^"), zero-terminated;
// buffer holds at least 3 bytes.
void GetShortLabel(char* buffer, int n);
// Field `field` (0 the first) of the colon-separated preset line 5300 + preset, at most
// bufferSize - 1 bytes and always terminated; "" past the last field. True when the preset line
// exists and is not empty.
bool GetPresetField(int preset, int field, char* buffer, std::size_t bufferSize);
// The field step of GetPresetField on any colon-separated text.
void CopyField(const char* text, int field, char* buffer, std::size_t bufferSize);
template <std::size_t N>
bool GetPresetField(int preset, int field, char (&buffer)[N])
{
    return GetPresetField(preset, field, buffer, N);
}
// "cm." when the metric preference is on, else "in.", in a program-wide 16-byte buffer.
const char* GetUnitLabel();

// Decimal text of a 16-bit value (buffer of at least 7 bytes).
char* IntToText(int16_t value, char* buffer);
// Appends the decimal text of value to the zero-terminated text in buffer.
char* AppendInt(char* buffer, int16_t value);
// value / 100 with two decimals (decimals 2), else value / 10 with one: 1250, 2 -> "12.50";
// 125, 1 -> "12.5". Negative values get a leading "-". Buffer of at least 12 bytes.
char* FormatFixed(int16_t value, int16_t decimals, char* buffer);
// Reads a fixed-point number without sign: "12.5" with 2 decimals gives 1250. Digits beyond the
// requested decimals are ignored, any other character ends the number; the result saturates at
// 32767.
int16_t ParseFixed(const char* text, int16_t decimals);

// The local date as "Tuesday, March 05, 2024" and the local time as "09:41AM", with English
// names whatever the process locale; buffer of at least 64 bytes.
char* FormatToday(char* buffer);
char* FormatNow(char* buffer);

// The program's texts are single bytes: every character is one byte long.
// Copies one character from src to dst and terminates dst; returns its length (at least 1).
int CopyMbChar(const char* src, char* dst);
// True when the first character of text is a space character (space, tab, newline, ...).
bool IsMbSpace(const char* text);
