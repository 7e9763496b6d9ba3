/*
 * Runs a number field that is changed by dragging vertically or by typing. Both paths end in
 * SetValue, which stores the value and redraws the field at once. TrackDrag makes the field
 * active; if the pointer never moved, it stays active for keys to reach OnKey until Close. The
 * stored value may lie outside the range while digits are being typed, so GetValue is the one that
 * limits it. Fractions are held as scaled integers: with two decimals, 12.57 is 1257.
 */
#include "shell/controls/Numeric.h"

#include "foundation/Input.h"
#include "foundation/Strings.h"
#include "foundation/Ticks.h"
#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "notation/FontChoices.h"
#include "notation/PitchSpeller.h"
#include "platform/gdi/PainterDC.h"
#include "platform/ui/MouseState.h"
#include "platform/ui/Wnd.h"
#include "editing/Preferences.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

CNumeric* ActiveNumeric = nullptr;

namespace {

// Takes an int so that a sum or product is limited before it is narrowed to 16 bits.
int16_t Clamp(int value, int16_t min, int16_t max)
{
    return int16_t(std::max<int>(min, std::min<int>(max, value)));
}

int ScaleOf(int16_t decimals)
{
    return decimals == 1 ? 10 : decimals == 2 ? 100 : 1;
}

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

} // namespace

CNumeric::CNumeric() = default;

CNumeric::~CNumeric()
{
    // The global pointer must not outlive the field it names.
    if (ActiveNumeric == this)
        ActiveNumeric = nullptr;
}

void CNumeric::Create(int16_t value, int16_t min, int16_t max, const QRect& rect,
                      const char* minText)
{
    m_powerOfTwo = m_noteNames = m_active = m_changed = false;
    // Kept apart from the text itself, so an empty but non-null minText shows a blank field at the
    // minimum.
    m_hasMinText = minText != nullptr;
    m_decimals = 0;
    m_value = value;
    m_min = min;
    m_max = max;
    m_typedPos = 0;
    m_savedValue = value;
    m_digitState = 0;
    m_leftMargin = 2;
    m_baselineOffset = 3;
    m_alignment = 1;
    // Clearing the whole array first leaves a terminator behind a text that strncpy cuts short.
    std::memset(m_minText, 0, sizeof(m_minText));
    if (minText)
        std::strncpy(m_minText, minText, sizeof(m_minText) - 1);
    m_rect = rect;
    // The interface face at 9 points, plain.
    m_font = TFontSpec{gUIFont.font, 9, 0, 0};
}

void CNumeric::Draw()
{
    // Inside the owner's drawing context when it has one open; otherwise in one of its own on
    // the surface's backing image.
    if (!gCurrentArtist)
        return;
    std::unique_ptr<CPainterDC> own;
    if (!gCurrentDC) {
        if (!m_surface)
            return;
        // The context made here must be closed with EndDrawing before it is destroyed on return;
        // one opened by the owner is left open.
        own = std::make_unique<CPainterDC>(&m_surface->GetBackingImage());
        BeginDrawing(own.get());
    }
    CArtist& artist = *gCurrentArtist;
    artist.PushFont();
    artist.SetFontSpec(m_font);
    char text[32];
    FormatValue(text);
    // The filled area reaches one pixel beyond the rectangle's width and height.
    RECT fill{m_rect.left(), m_rect.top(), m_rect.left() + m_rect.width() + 1,
              m_rect.top() + m_rect.height() + 1};
    artist.FillRectIndex(fill, m_active ? kColorHighlight : kColorWhite);
    artist.SetTextColorIndex(m_active ? kColorHighlightText : kColorBlack);
    const int left = fill.left;
    const int right = fill.right - 1;
    int width = artist.GetTextExtent(text).cx;
    // Alignment 0 is left, 1 centred, anything else right. Centred, with left 10, right 50 and a
    // text 12 wide: 10 + 20 - 6 = 24.
    int x = m_alignment == 0   ? left + m_leftMargin
            : m_alignment == 1 ? left + (right - left) / 2 - width / 2
                               : right - width;
    int y = m_rect.top() + m_rect.height() - m_baselineOffset;
    artist.SetBackgroundMode(13); // transparent
    if (m_noteNames)
        artist.DrawTextWithAccidentals(x, y, text);
    else
        artist.DrawText(x, y, text);
    artist.SetTextColorIndex(kColorBlack);
    artist.PopFont();
    if (own) {
        EndDrawing();
        m_surface->Invalidate();
    }
}

// Polls the pointer until the button is released and returns the stored value. The pointer is put
// back on the anchor after each pass, so every reading is the movement since the last one and the
// screen's edge never stops a drag.
int16_t CNumeric::TrackDrag()
{
    ActiveNumeric = this;
    ForceHideCursor();
    m_savedValue = m_value;
    m_changed = false;
    m_typedPos = 0;
    m_digitState = 0;
    int steps = 0;
    int direction = 0;
    int32_t restDeadline = 0;
    // A narrow range starts with a longer pause between steps, which makes single values easier to
    // hit.
    int pause = (m_max - m_min <= 20) ? 10 : 6;
    int baseSpeed = m_decimals == 2 ? 5 : 10;
    int speed = baseSpeed;
    m_active = true;
    Draw();
    const QPoint start = CMouseState::GetCursorPos();
    const QPoint anchor = start;

    while (CMouseState::IsMouseButtonDown()) {
        QPoint p = CMouseState::GetCursorPos();
        if (p.y() == anchor.y()) {
            // Once the pointer has rested past the deadline, the acceleration gained so far is
            // dropped.
            if (GetTicks() >= restDeadline)
                speed = baseSpeed;
            CMouseState::PumpFor(5);
        } else {
            m_changed = true;
            // Half the distance moved, but at least 1, so that a one-pixel move still counts.
            int dy = std::max(1, std::abs(p.y() - anchor.y()) / 2);
            int newDirection = p.y() < anchor.y() ? 1 : -1;
            if (newDirection != direction)
                steps = 0;
            direction = newDirection;
            int candidate;
            // Doubling never leaves 0, so going up from 0 starts at 1. The limit need not be a
            // power of two: with a maximum of 100, 64 doubles to 128, is limited to 100, and
            // SetValue brings it back to 64.
            if (m_powerOfTwo)
                candidate = direction > 0 ? (m_value == 0 ? 1 : m_value * 2) : m_value / 2;
            else if (m_decimals == 2)
                candidate =
                    (m_value - ((m_value % 5) + 5) % 5) + direction * std::max(5, dy * (speed / 5));
            else
                candidate = m_value + direction * std::max(1, dy * (speed / 10));
            candidate = Clamp(candidate, m_min, m_max);
            // From the third pass in one direction on, the pause shrinks by 2 each time, down to
            // 4.
            if (++steps >= 3)
                pause = std::max(4, pause - 2);
            if (candidate != m_value) {
                SetValue(int16_t(candidate));
                CMouseState::PumpFor(pause * 1000 / 60);
                ++speed;
            }
            restDeadline = GetTicks() + 10;
        }
        CMouseState::SetCursorPos(anchor);
    }

    int16_t result = m_value;
    // A drag finishes the entry; a plain click leaves the field highlighted and active for typing.
    if (m_changed)
        Close();
    else
        Draw();
    ForceShowCursor();
    CMouseState::SetCursorPos(start);
    return result;
}

// Returns false only for the four codes that end the entry, which keep the value as typed; every
// other key counts as taken, even when it changes nothing.
bool CNumeric::OnKey(int16_t code, int16_t flags)
{
    if (code == 3 || code == 9 || code == 13 || code == 27) {
        Close();
        return false;
    }
    int newValue = m_value;
    if (code == '-' && m_value > m_min) {
        newValue = m_value - 1;
    } else if (code == '+' && m_value < m_max) {
        newValue = m_value + 1;
    } else if (code == '-' || code == '+') {
        // at a limit: taken, nothing changes
    } else if (m_noteNames) {
        char name[CPitchSpeller::kNameMax];
        CPitchSpeller::GetNoteName(m_value, 0, gPreferences.noteNames, name);
        std::string text = name;
        // The scan starts behind the first character, so the letter B is not mistaken for a flat
        // sign. For "F#4", p is 1 and octaveStart is 2.
        size_t p = 1;
        while (p < text.size() && text[p] != '#' && text[p] != 'b' && text[p] != '-' &&
               !IsDigit(text[p]))
            ++p;
        size_t octaveStart = p < text.size() && (text[p] == '#' || text[p] == 'b') ? p + 1 : p;
        bool edited = false;
        int upper = (code >= 'a' && code <= 'z') ? code - 32 : code;
        if (upper >= 'A' && upper <= 'G') {
            // Counts letters from C: C gives 0, A gives 5, B gives 6.
            int16_t letter = int16_t(((upper - 'C') % 7 + 7) % 7);
            char letterName[CPitchSpeller::kNameMax];
            CPitchSpeller::FormatName(letter, CPitchSpeller::kNone, CPitchSpeller::kLetterNames,
                                      letterName);
            // The new letter drops the accidental and keeps the octave: D typed on "F#4" gives
            // "D4".
            text = letterName + text.substr(octaveStart);
            edited = true;
        } else if (code == '#') {
            if (p >= text.size() || (text[p] != '#' && text[p] != 'b'))
                text.insert(p, 1, '#');
            else
                text[p] = '#';
            edited = true;
        } else if (IsDigit(code)) {
            // One digit replaces the whole octave number, with its minus sign if there is one.
            text = text.substr(0, octaveStart) + char(code);
            m_typedPos = int16_t(octaveStart + 1);
            edited = true;
        }
        if (edited)
            newValue = CPitchSpeller::ParseNoteName(text.c_str(), gPreferences.noteNames);
    } else {
        const int scale = ScaleOf(m_decimals);
        if (code == '.') {
            if (m_decimals > 0) {
                // The digit state is 0 before typing and counts integer digits upwards; -1 means
                // the point was typed, -2 one decimal, -3 two. With two decimals, typing 12.57
                // passes through 100, 1200, 1200, 1250 and 1257.
                m_digitState = -1;
                newValue = m_value - m_value % scale;
            }
        } else if (IsDigit(code)) {
            int d = code - '0';
            // When one digit covers the whole range, it replaces the value directly and no typing
            // state is needed.
            if (m_min >= 0 && m_max <= 9) {
                if (d >= m_min && d <= m_max)
                    newValue = d;
            } else if (m_digitState < 0) {
                if (m_digitState == -1) {
                    newValue = m_decimals == 1 ? m_value - m_value % 10 + d
                                               : m_value - m_value % 100 + 10 * d;
                    m_digitState = -2;
                } else if (m_digitState == -2 && m_decimals == 2) {
                    newValue = m_value - m_value % 10 + d;
                    m_digitState = -3;
                }
                newValue = std::max<int>(newValue, m_min);
            } else {
                // The first digit replaces the old value and later ones are appended. A digit that
                // would pass the maximum is ignored: with 127, typing 8 after 12 leaves 12. A
                // value below the minimum is let through, as more digits may follow.
                newValue = m_digitState == 0 ? d * scale : ((m_value / scale) * 10 + d) * scale;
                if (newValue > m_max)
                    newValue = m_value;
                else
                    ++m_digitState;
            }
        } else if (code == 8) {
            // Steps back through the states of typing: 1257 becomes 1250, then 1200, then 100 when
            // the last integer digit goes.
            if (m_digitState == -3) {
                newValue = m_value - m_value % 10;
                m_digitState = -2;
            } else if (m_digitState == -2) {
                newValue = m_value - m_value % scale;
                m_digitState = -1;
            } else if (m_digitState == -1 || m_digitState > 0) {
                // With decimals, Backspace before the decimals removes the last integer digit.
                newValue = ((m_value / scale) / 10) * scale;
                if (newValue < m_min) {
                    newValue = m_savedValue;
                    m_digitState = 0;
                } else if (m_digitState == -1) {
                    m_digitState = 1;
                }
            } else {
                newValue = m_savedValue;
            }
        }
    }
    // Limits to what 16 bits hold, not to the field's own range.
    if (newValue != m_value)
        SetValue(int16_t(Clamp(newValue, -32768, 32767)));
    return true;
}

void CNumeric::Close()
{
    // The flag is cleared before drawing, so the highlight disappears.
    m_active = false;
    if (ActiveNumeric == this)
        ActiveNumeric = nullptr;
    Draw();
}

int16_t CNumeric::GetValue()
{
    return Clamp(m_value, m_min, m_max);
}

char* CNumeric::FormatValue(char* buffer)
{
    m_savedValue = m_value;
    if (m_value == m_min && m_hasMinText)
        std::snprintf(buffer, 32, "%s", m_minText);
    else if (m_noteNames)
        CPitchSpeller::GetNoteName(m_value, 0, gPreferences.noteNames, buffer);
    else if (m_decimals == 1 || m_decimals == 2)
        FormatFixed(m_value, m_decimals, buffer);
    else
        std::snprintf(buffer, 32, "%d", int(m_value));
    return buffer;
}

void CNumeric::SetValue(int16_t value)
{
    // Rounds down to a power of two: 100 becomes 64; zero and negative values become 0.
    if (m_powerOfTwo) {
        int power = 0;
        if (value > 0) {
            power = 1;
            while (power * 2 <= value)
                power *= 2;
        }
        value = int16_t(power);
    }
    m_value = value;
    Draw();
}

// Neither limits the value nor redraws; the caller has to call Draw to show the change.
void CNumeric::SetRange(int16_t value, int16_t min, int16_t max)
{
    m_value = value;
    m_min = min;
    m_max = max;
}
