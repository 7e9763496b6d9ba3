#pragma once
// The in-place editor of a name in a dialog's grid: a borderless one-line edit over the cell, in
// the dialog's font, above the other controls and with the keyboard focus. It moves with the
// grid as it scrolls and is parked far off-screen while its row is out of the grid's visible
// band, keeping its text and selection. The dialog owns it and ends it with Close.
#include "platform/WinTypes.h"

#include <QLineEdit>
#include <QPointer>
#include <QRect>

class CDialog;

class CEditBox
{
public:
    static constexpr int kTextSize = 32; // GetText's buffer: 31 characters and the zero
    static constexpr int kParkOffset = 9000;

    // Opens a box over the cell (dialog client coordinates); band is the grid's visible rows.
    static CEditBox* Open(CDialog& dialog, const QRect& cell, const QRect& band);

    void SetText(const char* text);
    void SelectAll();
    // Puts the caret at the character under dialog x, or after the last one when x lies outside
    // the box.
    void SetCaretAt(int x);
    // At most 31 characters and the terminating zero into a buffer of kTextSize bytes.
    void GetText(char* buffer) const;
    // Focuses the box and types the key's character into it (8 Backspace, 127 Delete, 28-31 the
    // arrows, 13 Enter).
    void SendChar(UINT key, UINT flags);
    // The grid scrolled by dy pixels (positive: its contents moved down).
    void Scroll(int dy);
    // Collapses the selection, hides the box, repaints what was under it and deletes the box.
    void Close();

    bool IsParked() const;
    QLineEdit* GetEdit() const { return m_edit.data(); }

private:
    CEditBox(QLineEdit* edit, const QRect& band) : m_edit(edit), m_band(band) {}
    ~CEditBox() = default;

    QPointer<QLineEdit> m_edit; // null once the dialog's window has gone
    QRect m_band;
};
