#pragma once
// A drop-down list over Qt's combo box: entries by index, sorted when made with CBS_SORT, a
// current selection (-1: none), a font, and two notifications to its owner: CBN_SELENDOK when the
// user makes a choice final and CBN_CLOSEUP when the list closes.
// Made with CBS_DROPDOWN it has an edit field the user types into: its text is the window text,
// the owner hears CBN_EDITCHANGE as the user types, and Enter and Esc in the field reach the owner
// as a dialog's keys do, as the commands IDOK and IDCANCEL (notify (IDOK, BN_CLICKED)).
//
// What holds: the current selection is -1 or the index of an entry; a choice made by the program
// (SetCurSel, SelectString, SetWindowText) sends no notification; the field's text is never put
// into the list.
#include "platform/WinTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/Wnd.h"

#include <QPointer>

#include <functional>
#include <string>

class QComboBox;

constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_SORT = 0x0100;
constexpr unsigned CBN_EDITCHANGE = 5;
constexpr unsigned CBN_CLOSEUP = 8;
constexpr int CB_ERR = -1;

class CComboBox : public CWnd
{
public:
    CComboBox();
    ~CComboBox() override;

    // Makes the list in parent at rect (parent coordinates; its height is that of the open
    // list), shown. false without a parent window.
    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    UINT GetDlgCtrlID() const { return m_id; }
    // The owner's notification handler: (control id, notification code).
    void SetNotify(std::function<void(UINT, unsigned)> notify) { m_notify = std::move(notify); }

    // Adds an entry (Windows-1252) in sorted place or at the end; its index.
    int AddString(const char* text);
    int GetCount() const;
    int GetCurSel() const;
    // Selects index (-1 clears the selection); CB_ERR for a bad index.
    int SetCurSel(int index);
    // Selects the first entry after startAfter (-1: from the top) that begins with prefix, case
    // alike; its index, or CB_ERR with the selection unchanged.
    int SelectString(int startAfter, const char* prefix);
    // The first entry after startAfter (-1: from the top) whose whole text is text, case alike;
    // CB_ERR for none.
    int FindStringExact(int startAfter, const char* text) const;
    std::string GetLBText(int index) const;
    // With an edit field: the field's text; else the selected entry's text ("" with none).
    std::string GetWindowText() const;
    // Puts text (Windows-1252) into the edit field; the selection stays. Nothing without a field.
    void SetWindowText(const char* text);
    bool IsEditable() const;
    bool HasFocus() const;
    // The font of the list: face (Windows-1252) at a point size, plain.
    void SetFont(const std::string& face, int points);
    // The average character width and the character height with external leading of such a font
    // on the screen (pixels).
    static SIZE MeasureFont(const std::string& face, int points);

    QComboBox* GetCombo() const;
    // As the user would: the list closes with entry index chosen (for tests and scripts).
    void ChooseEntry(int index);

private:
    void Notify(UINT id, unsigned code) const
    {
        if (m_notify)
            m_notify(id, code);
    }

    UINT m_id = 0;
    std::function<void(UINT, unsigned)> m_notify;
    // Follows the list's window: its parent may take it down first.
    QPointer<QWidget> m_guard;
};
