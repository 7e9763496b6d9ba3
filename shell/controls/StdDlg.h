#pragma once
// The base of the program's dialogs. The dialog fills its controls once (InitControls); every use
// of a control arrives in OnControl (id), which also decides whether OK (1) and Cancel (2) may
// end the dialog: they end it only when OnControl leaves them as the current control. Edit
// controls can be number fields with a display kind and a range, changed also by dragging the
// mouse in them; frame controls can be panels that the dialog draws and whose clicks arrive as
// commands; typed keys arrive in OnKey; a 100 ms timer calls OnPoll.
#include "editing/ClickState.h"
#include "platform/ui/Dialog.h"

#include <cstdint>
#include <string>

class CDlgEdit;
class CDlgNumeric;
class CDlgGrid;
class QPainter;
struct TFontSpec;

class CStdDlg : public CDialog
{
public:
    static constexpr int kMaxPanels = 352;
    static constexpr int kMaxNumberFields = 32;

    CStdDlg();
    ~CStdDlg() override;

    // Runs the dialog modally; true when it ended with OK.
    bool RunModal(int16_t templateId);
    void RunControl(int16_t id);

    // Added virtual operations.
    virtual void InitControls() {}
    virtual void OnControl(int16_t id) { m_currentControl = id; }
    virtual void DrawPanel(int16_t id);
    virtual void DrawGridRow(int16_t row, int16_t column) {}
    virtual bool OnKey(int16_t code, int16_t flags) { return false; }
    virtual void OnPoll() {}
    virtual void OnNumberChanged(int16_t value) {}
    virtual void CloseField();
    virtual bool WantsArrowKeys() { return true; }
    virtual int16_t GetScrollPage(int16_t id) { return 1; }
    virtual int16_t GetScrollLine(int16_t id) { return 1; }
    virtual int16_t GetScrollMin(int16_t id);
    virtual int16_t GetScrollMax(int16_t id);
    virtual int16_t GetScrollPos(int16_t id);
    virtual void SetScrollMin(int16_t id, int16_t min);
    virtual void SetScrollMax(int16_t id, int16_t max);
    virtual void SetScrollRange(int16_t id, int16_t min, int16_t max);
    virtual void SetScrollPos(int16_t id, int16_t pos);
    void OnEditChange(int id) override;
    void OnEditKillFocus(int id) override {}

    int16_t GetCurrentField() const { return m_currentControl; }
    bool IsInitialised() const { return m_initialised != 0; }

    // Check boxes and controls.
    bool IsChecked(int16_t id) const { return IsDlgButtonChecked(id) != 0; }
    void SetCheck(int16_t id, int state) { CheckDlgButton(id, state); }
    void ToggleCheck(int16_t id) { CheckDlgButton(id, !IsDlgButtonChecked(id)); }
    void EnableItem(int16_t id, bool enable) { EnableDlgItem(id, enable); }
    void HideItem(int16_t id) { ShowDlgItem(id, false); }
    void ShowItem(int16_t id) { ShowDlgItem(id, true); }
    void GotoItem(int16_t id);
    void SelectItemText(int16_t id);

    // Texts and integers.
    void GetText(int16_t id, char* buffer, int maxLen) const;
    void SetText(int16_t id, const char* text);
    int16_t GetInt(int16_t id, bool* ok, bool isSigned) const;
    void SetInt(int16_t id, int16_t value);
    void SetUInt(int16_t id, int16_t value, bool isSigned);

    // Number fields.
    void SetNumber(int16_t id, int16_t kind, int16_t value, int16_t min, int16_t max,
                   int16_t blank);
    int16_t GetNumber(int16_t id);
    bool IsOutOfRange(int16_t id, int16_t lo, int16_t hi)
    {
        int16_t v = GetNumber(id);
        return v < lo || v > hi;
    }
    int16_t GetNoteField(int16_t id) const;
    void SetNoteField(int16_t id, int16_t pitch);
    int GetTwipsField(int16_t id);
    void SetTwipsField(int16_t id, int value, int min, int max);
    int FindNumberField(int16_t id) const;
    bool DragNumberField(int16_t id, int16_t kind, int16_t min, int16_t max, int16_t blank);

    // Panels and scroll bars.
    void AddPanel(int16_t id, int16_t white);
    void AttachScrollBar(int16_t frameId, int16_t scrollId, int16_t inset);
    void AttachGrid(CDlgGrid& grid, int16_t inset);
    void DrawSample(int16_t id, int16_t style, const char* text);
    void NotifyEdited() {}
    // Repaints a panel now. Panels and samples are drawn through the current artist, in the
    // dialog's client coordinates, between BeginDrawing and EndDrawing.
    void RedrawPanel(int16_t id);

    // Combo boxes and fonts.
    void GetComboText(int16_t id, int16_t index, char* buffer, int size = 256) const;
    int16_t GetComboSel(int16_t id) const { return int16_t(ListGetCurSel(id)); }
    void SetComboSel(int16_t id, int16_t index) { ListSetCurSel(id, index); }
    void ClearCombo(int16_t id) { ListReset(id); }
    void AddComboString(int16_t id, const char* text) { ListAddString(id, text); }
    void DeleteComboString(int16_t id, int16_t index);
    void FitComboDropDown(int16_t id, const QRect* rect);
    void SelectComboNumber(int16_t id, int16_t n);
    void FillFontCombo(int16_t id);
    int16_t GetFontCombo(int16_t id) const;
    void SetFontCombo(int16_t id, int16_t fontIndex);
    int16_t GetSizeCombo(int16_t id) const;
    int16_t GetStyleCombo(int16_t id) const;
    void SetStyleCombo(int16_t id, int16_t style);
    // The font dialog on a text style: face, size and style bits of spec are shown first and
    // replaced by the choice on OK (true). Cancel leaves spec as it was.
    bool ChooseTextFont(TFontSpec& spec);

    // State the base keeps (the members of every dialog).
    bool m_inCommand = false;
    bool m_inChange = false;
    int32_t m_timerId = -1;
    int16_t m_currentControl = -1;
    int16_t m_initialised = 0;
    int16_t m_numberFieldCount = 0;
    int16_t m_panelCount = 0;
    struct TPanel
    {
        int16_t id;
        int16_t white;
    };
    TPanel m_panels[kMaxPanels] = {};
    CDlgEdit* m_numberFields[kMaxNumberFields] = {};
    CWnd* m_cellEditor = nullptr;
    CDlgNumeric* m_fieldEditor = nullptr;
    void* m_context = nullptr;

protected:
    bool OnInitDialog() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    using CDialog::OnCommand;
    bool PreTranslateMessage(TDlgMsg& msg) override;
    void OnTimer(int id) override;
    void OnDestroy() override;
    void OnScrollBar(int id, int code, int pos) override;
    void OnDrawItem(int id, QPainter& painter) override;
    bool HandleWidgetEvent(QWidget* widget, QEvent* event) override;

private:
    struct TSample
    {
        int16_t id;
        int16_t style;
        std::string text;
    };
    void PaintSample(const TSample& sample);

    std::vector<TSample> m_samples;
};
