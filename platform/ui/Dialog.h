#pragma once
// A dialog built from a dialog template of resources/ (or one handed in directly): its controls
// are Qt widgets addressed by their numeric ids. Every notification of a control (click,
// selection, edit change) arrives in OnCommand as (id | code << 16, control); OK and Cancel
// (ids 1 and 2) end the dialog only when OnCommand lets them through to OnOK and OnCancel.
// Key and mouse messages of the dialog and its controls pass PreTranslateMessage first.
#include "platform/ui/Wnd.h"

#include <QPointer>

#include <string>
#include <vector>

struct TDialogAnswer;
enum class EDialogAnswerAction;
struct TDlgTemplate;
class CDialogWidget;
class QPainter;

struct TDlgMsg
{
    UINT message = 0; // WM_KEYDOWN, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN
    UINT vk = 0;      // key messages: virtual key
    UINT ch = 0;      // key messages: the character the key makes, 0 for none
    UINT flags = 0;   // key messages: kKeyExtended for the keypad
    QPoint pos;       // mouse messages: dialog client coordinates
    QWidget* target = nullptr;
};

class CDialog : public CWnd
{
public:
    CDialog();
    ~CDialog() override;

    // Runs the dialog of template id modally; the result is IDOK, IDCANCEL or EndDialog's value
    // (-1 when the template does not exist).
    INT_PTR DoModal(UINT templateId);
    INT_PTR DoModal(const TDlgTemplate* dlgTemplate);
    // Creates the dialog modeless and shows it; false when the template does not exist.
    bool Create(UINT templateId, CWnd* parent = nullptr);
    bool Create(const TDlgTemplate* dlgTemplate, CWnd* parent = nullptr);
    // Creates the dialog modeless without showing it or taking the focus (a tool window that is
    // shown later); false when the template does not exist.
    bool CreateHidden(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);
    // The result of the last run; -1 while open.
    int GetResult() const { return m_result; }
    bool IsOpen() const;
    UINT GetTemplateId() const { return m_templateId; }
    // The dialog that runs modally now, or null.
    static CDialog* GetActiveModal();
    // Help on this dialog: its topic in the program's help. The Help button (kCmdHelp) and F1
    // ask for it.
    virtual void OnHelp();

    // A notification from control id (as the controls send them); also how tests press buttons.
    void SendCommand(unsigned id, unsigned code);
    // Test mode: gives the controls an answer's values as a user would, without pressing a
    // button; false (reported to the failure handler) when a value cannot be given.
    bool GiveAnswerValues(const TDialogAnswer& answer);
    // The control that has the focus (the one given it last while the dialog is hidden), 0 none.
    int GetFocusedControlId() const;

    virtual bool OnInitDialog() { return true; }
    // True when the command was handled. The base ends the dialog on IDOK and IDCANCEL.
    virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
    using CWnd::OnCommand;
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // True consumes the message.
    virtual bool PreTranslateMessage(TDlgMsg& msg) { return false; }
    virtual void OnEditChange(int id) {}
    virtual void OnEditKillFocus(int id) {}
    // A scroll bar control was used: code SB_*, pos the thumb position for the thumb codes.
    virtual void OnScrollBar(int id, int code, int pos) {}
    // An owner-drawn frame control must be painted.
    virtual void OnDrawItem(int id, QPainter& painter) {}

    // Controls.
    QWidget* GetDlgItem(int id) const;
    int GetDlgCtrlID(const QWidget* widget) const;
    // The first control (in template order) under point p of the client area, skipping hidden
    // ones; null for the background.
    QWidget* ChildFromPoint(QPoint p) const;
    QRect GetItemRect(int id) const;
    void SetItemRect(int id, const QRect& rect);
    // The dialog's size in pixels; a dialog that hides controls may shrink.
    QSize GetDialogSize() const;
    void SetDialogSize(const QSize& size);
    void SetDlgItemText(int id, const char* text);
    std::string GetDlgItemText(int id) const;
    void CheckDlgButton(int id, int state);
    int IsDlgButtonChecked(int id) const;
    void EnableDlgItem(int id, bool enable);
    void ShowDlgItem(int id, bool show);
    bool IsDlgItemVisible(int id) const;
    void CenterWindow();

    // Lists and combo boxes by id.
    int ListAddString(int id, const char* text);
    int ListGetCount(int id) const;
    int ListGetCurSel(int id) const;
    void ListSetCurSel(int id, int index);
    std::string ListGetText(int id, int index) const;
    void ListDeleteString(int id, int index);
    void ListReset(int id);
    // Whether an entry of a multiple-selection list is selected, and selecting it.
    bool ListGetSel(int id, int index) const;
    void ListSetSel(int id, int index, bool selected);

    // Dialog units to pixels through the dialog font.
    QRect MapDialogRect(int x, int y, int cx, int cy) const;

protected:
    bool HandleWidgetEvent(QWidget* widget, QEvent* event) override;
    // Builds the dialog as a child widget of parent (a page inside another window), shows it and
    // runs OnInitDialog; false when the template does not exist.
    bool CreateEmbedded(const TDlgTemplate* dlgTemplate, QWidget* parent);

private:
    bool Build(const TDlgTemplate* dlgTemplate, CWnd* parent);
    // Test mode: gives the controls the answer's values and presses its button; the dialog has
    // ended afterwards (with Cancel when the answer could not be given).
    void GiveAnswer(const TDialogAnswer& answer);
    void OnScrollAction(int id, int action);

    struct TControl
    {
        int id;
        QWidget* widget;
        int kind;
    };
    bool SetControlValue(const TControl& control, const std::string& value,
                         EDialogAnswerAction action, std::string& why);
    // Test mode: a click on the control, at "X,Y" of its own pixels (its middle for "").
    bool ClickControl(const TControl& control, const std::string& value, std::string& why);
    std::vector<TControl> m_controls;
    CDialogWidget* m_dialog = nullptr;
    UINT m_templateId = 0;
    int m_result = -1;
    int m_baseX = 6, m_baseY = 13;
    // The key press handled last and the widget that had it: Qt hands a key its widget left unused
    // on to the widget's parents as the same event.
    const QEvent* m_lastKey = nullptr;
    QPointer<QWidget> m_lastKeyWidget;
};
