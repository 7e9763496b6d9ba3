#pragma once
// CNoteSize: the note-value panel (dialog 225 "Insert"), a modeless dialog that says how long an
// entered note is written (its size: one of 14 cells, whole to sixty-fourth, plain or dotted,
// possibly in an n:m tuplet, or any number of ticks typed in), how long it sounds (a constant
// duration, the size less a constant gap, or a percentage of the size) and how loud it is
// (a constant velocity or as played). The step-input window derives from it and adds its own
// controls; the application keeps one plain panel, hidden.
//
// What holds: size = baseSize, or baseSize x m / n with the tuplet on, kept within 1-32767;
// sizeCell is the cell nearest to baseSize; duration is always the one the duration mode gives
// for the current size (UpdateDuration runs after every change of either); the buttons show
// sizeCell and the current mode's constCell or gapCell.
#include "shell/controls/StdDlg.h"
#include "shell/dialogs/NSBtn.h"

#include <QPoint>

#include <cstdint>
#include <string>

class CNoteSize : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 225;
    static constexpr int16_t kCellBitmap = 118;
    static constexpr int16_t kCellCount = 14; // 0-6 whole to sixty-fourth, 7-13 the same dotted
    static constexpr int16_t kDottedCell = 7;
    static constexpr int16_t kDurationMenu = 137;
    static constexpr int16_t kVelocityMenu = 138;
    static constexpr int16_t kMaxTicks = 2880;

    // Controls of the template.
    static constexpr int16_t kSizeButton = 7;
    static constexpr int16_t kSizeField = 8;
    static constexpr int16_t kTupletBox = 9;
    static constexpr int16_t kTupletNField = 10;
    static constexpr int16_t kTupletMField = 11;
    static constexpr int16_t kDurationModeText = 13;
    static constexpr int16_t kDurationButton = 14;
    static constexpr int16_t kEqualsText = 15;
    static constexpr int16_t kDurationField = 16;
    static constexpr int16_t kUnitsText = 17;
    static constexpr int16_t kPercentField = 18;
    static constexpr int16_t kPercentText = 19;
    static constexpr int16_t kPercentDuration = 20;
    static constexpr int16_t kVelocityModeText = 26;
    static constexpr int16_t kVelocityField = 27;
    // A button's control id is its placeholder's + 1000.
    static constexpr int16_t kButtonIdOffset = 1000;

    // Commands: a control's id + 21100.
    static constexpr UINT kCommandBase = 21100;
    static constexpr UINT kCmdSizeCell = 21107;
    static constexpr UINT kCmdTuplet = 21109;
    static constexpr UINT kCmdDurationMode = 21113;
    static constexpr UINT kCmdDurationCell = 21114;
    static constexpr UINT kCmdVelocityMode = 21126;

    // Duration modes (the items of menu 137) and velocity modes (menu 138).
    static constexpr int16_t kDurationConstant = 0;
    static constexpr int16_t kDurationConstantGap = 1;
    static constexpr int16_t kDurationPercent = 2;
    static constexpr int16_t kVelocityConstant = 0;
    static constexpr int16_t kVelocityAsPlayed = 1;

    // owner: the window the panel floats over (none for a window of its own).
    explicit CNoteSize(CWnd* owner = nullptr);
    ~CNoteSize() override;

    // Ticks of a cell (480 to the quarter); 0 for a cell outside 0-13.
    static int16_t CellTicks(int16_t cell);
    // The cell whose ticks are nearest; of two equally near the lower-numbered.
    static int16_t NearestCell(int16_t ticks);
    // Registers the cell pictures (bitmap 118) once.
    static void RegisterCellPictures();

    // Creates the window (hidden), sets its controls up and shows the current choice.
    virtual void Refresh();
    // Creates the modeless dialog, centred and hidden; false when it cannot be made.
    virtual bool Create();
    virtual void Setup();
    virtual void Show();
    virtual void Hide();
    // The panel's commands (21107, 21109, 21113, 21114, 21126); others go along the route.
    bool OnCommand(UINT id) override;
    // A typed key: note values ("1", "2", "4", "8", "6", "5"), the dot ("."), whole bars ("0")
    // and the tuplet ("3", "t"). False for every other key and while the panel is hidden.
    virtual bool HandleKey(int16_t key);
    // -1 opens the cell popup under the size button.
    virtual void SetSizeCell(int16_t cell);
    virtual void SetTuplet(bool on);
    // ticks: the new size before the tuplet, or -1 for the size of the current cell.
    virtual void UpdateSize(int16_t ticks);
    // -1 opens the cell popup under the duration button.
    virtual void SetDurationCell(int16_t cell);
    // -1 opens menu 137 under the mode text.
    virtual void SetDurationMode(int16_t mode);
    virtual void UpdateDuration();
    // -1 opens menu 138 under the mode text.
    virtual void SetVelocityMode(int16_t mode);
    // A value typed into number field id.
    virtual void OnNumber(int16_t id, int16_t value);

    bool IsVisible() const { return IsWindowVisible(); }
    // Lays a picture button over control id (hidden), with command and the 16-pixel pictures of
    // bitmapId, showing image 0.
    void ReplaceWithButton(CNSBtn& button, int16_t controlId, UINT command, int16_t bitmapId);

    void OnControl(int16_t id) override;
    bool OnKey(int16_t code, int16_t flags) override;
    void OnEditKillFocus(int id) override;

    const CNSBtn& GetSizeButton() const { return m_sizeButton; }
    const CNSBtn& GetDurationButton() const { return m_durationButton; }

    // The choice, as the step-input window reads it.
    uint8_t m_tupletOn = 0;
    uint8_t m_barStep = 0;      // steps by whole bars and writes whole notes
    uint8_t m_isStepWindow = 0; // the step-input window: Constant duration and velocity modes
    int16_t m_sizeCell = 2;
    int16_t m_baseSize;    // ticks before the tuplet
    int16_t m_size;        // ticks after the tuplet
    int16_t m_tupletN = 3; // n notes in the time of m
    int16_t m_tupletM = 2;
    int16_t m_gapCell = 4;
    int16_t m_gapTicks;
    int16_t m_constCell = 2;
    int16_t m_constTicks;
    int16_t m_duration = 0; // the sounding duration in ticks
    int16_t m_velocity = 64;
    int16_t m_percent = 90;
    uint8_t m_durationMode = kDurationPercent;
    uint8_t m_velocityMode = kVelocityConstant;
    CNSBtn m_sizeButton;
    CNSBtn m_durationButton;

protected:
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override { Hide(); }

    // The screen point at the bottom-left corner of control id, where its popups open.
    QPoint BelowControl(int16_t id) const;
    // The 14-cell popup under control id with cell preselected; false when nothing was chosen.
    bool PickCell(int16_t controlId, int16_t& cell);
    // The text of item `mode` of menu 137 or 138.
    static std::string ModeText(int16_t menuId, int16_t mode);

private:
    // Shows a number field's value without taking it as typed (the field being typed into keeps
    // the user's text).
    void ShowNumber(int16_t id, int16_t value, int16_t min, int16_t max);
    // Shows again the value kept for number field id.
    void ShowStoredNumber(int16_t id);
    void ShowDurationRow();

    CWnd* m_ownerWindow;
    int16_t m_typingField = 0; // the number field whose typed text is being taken
};
