#pragma once
// The program's number field: a value between a minimum and a maximum, shown as text in a
// rectangle of its owner (a dialog, a grid cell, a pane). It has no window: the owner draws it and
// passes mouse presses (TrackDrag) and typed keys (OnKey) to it. Dragging up raises the value;
// a click without movement makes it the ActiveNumeric, which takes typed digits, '+', '-', the
// decimal point, Backspace and note letters until Enter, Tab, Escape or the owner closes it.
// At most one field of the whole program is active.
#include "notation/FontSpec.h"

#include <QRect>

#include <cstdint>

class CWnd;

class CNumeric
{
public:
    CNumeric();
    virtual ~CNumeric();

    // (Re)initialises every member; minText may be null.
    virtual void Create(int16_t value, int16_t min, int16_t max, const QRect& rect,
                        const char* minText);
    virtual void Draw();
    // Runs a mouse drag while a button is held; returns the value.
    virtual int16_t TrackDrag();
    // A typed character or key code; false when the owner should handle it too.
    virtual bool OnKey(int16_t code, int16_t flags);
    virtual void Close();
    // The value clamped to min..max.
    virtual int16_t GetValue();
    // The text of the value (buffer of at least 32 bytes).
    virtual char* FormatValue(char* buffer);
    virtual void SetValue(int16_t value);
    virtual void SetRange(int16_t value, int16_t min, int16_t max);

    // The font the text is drawn with.
    void SetFont(const TFontSpec& spec) { m_font = spec; }
    // Where the base Draw paints when its owner has no drawing context open: the backing image
    // of window (null: nowhere).
    void SetSurface(CWnd* window) { m_surface = window; }

    bool m_powerOfTwo = false; // drag doubles and halves; SetValue rounds down to a power of two
    bool m_noteNames = false;  // the value is a pitch shown and typed as a note name
    bool m_active = false;     // being edited: drawn highlighted, takes typed keys
    bool m_changed = false;    // the pointer moved vertically during the last drag
    bool m_hasMinText = false;
    int16_t m_decimals = 0; // 0 integer, 1 tenths, 2 hundredths
    int16_t m_value = 0;
    int16_t m_min = 0;
    int16_t m_max = 0;
    int16_t m_typedPos = 0;       // where the last typed octave digit of a note name ended
    int16_t m_savedValue = 0;     // the value when editing began
    int16_t m_digitState = 0;     // 0 nothing typed, n > 0 digits typed, -1 point, -2/-3 decimals
    int16_t m_leftMargin = 2;     // pixels
    int16_t m_baselineOffset = 3; // pixels from the bottom up to the baseline
    int16_t m_alignment = 1;      // 0 left, 1 centred, 2 right
    char m_minText[32] = {};
    QRect m_rect;     // in the owner's drawing coordinates
    TFontSpec m_font; // interface face, 9 points, plain

protected:
    CWnd* m_surface = nullptr;
};

// The field that takes typed keys, or null.
extern CNumeric* ActiveNumeric;
