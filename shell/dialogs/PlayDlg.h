#pragma once
// CPlayDlg: the "Expression Playback" dialog (221): what an expression of the library does when
// played - nothing, a tempo (10-500 beats per minute), a patch change or a controller message
// with its value (0-127). Clicking a field or a panel chooses its kind; the patch and the
// controller are chosen from lists, named for port 0 and channel 0. The dialog works on a copy of
// the entry; OK writes the playback of the chosen kind back (None clears the playback data).
#include "notation/ExpressionRecord.h"
#include "shell/controls/StdDlg.h"

class CPlayDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 221;
    static constexpr int16_t kFirstKind = 3; // radio buttons 3-6: none, tempo, patch, controller
    static constexpr int16_t kTempo = 7;
    static constexpr int16_t kPatch = 8;
    static constexpr int16_t kController = 9;
    static constexpr int16_t kValue = 10;

    explicit CPlayDlg(const TExpression& entry);

    // Runs the dialog on a copy of the entry; OK (true) writes it back.
    static bool Run(TExpression& entry);

    void InitControls() override;
    void OnControl(int16_t id) override;
    void DrawPanel(int16_t id) override;

    // The kind a click chose: the radio buttons follow, and the focus goes into the kind's field.
    void SetKind(int kind);
    int GetKind() const { return m_kind; }
    void SetController(uint8_t controller) { m_controller = controller; }
    void SetPatch(int32_t patch) { m_patch = patch; }
    const TExpression& GetEntry() const { return m_entry; }

private:
    void Store();

    TExpression m_entry;
    int m_kind = 0;
    int32_t m_patch = 0;
    uint8_t m_controller = 0;
};
