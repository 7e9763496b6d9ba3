#pragma once
// The "Modify Notes" dialog (250): the operation (combo box 3) and the target (combo box 4), and
// the amount: quarters and ticks (number fields 5 and 6) for a duration that is set, added or
// limited, else one value (number field 7), a percentage for Scale and Legato. Button 8 shows
// and toggles the sign of an added amount. Legato applies to durations only: while it is chosen
// the target list holds only "Duration", and while a velocity is the target Legato is not
// offered. Every pair of operation and target keeps its own amount (TModifyMemory).
#include "editing/notes/ModifySettings.h"
#include "shell/controls/StdDlg.h"

class CModifyDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 250;
    static constexpr int16_t kOperation = 3;
    static constexpr int16_t kTarget = 4;
    static constexpr int16_t kQuarters = 5;
    static constexpr int16_t kUnits = 6;
    static constexpr int16_t kValue = 7;
    static constexpr int16_t kSign = 8;
    static constexpr int16_t kSeparator = 9;
    static constexpr int16_t kQuartersLabel = 10;
    static constexpr int16_t kUnitsLabel = 11;

    // Runs the dialog on the memory; true (and the memory changed) on OK.
    static bool Run(TModifyMemory& memory);

    void InitControls() override;
    void OnControl(int16_t id) override;

private:
    // Rebuilds both lists for the current pair and shows its amount.
    void FillLists();
    void LoadFields();
    void StoreFields();

    TModifyMemory m_work;
};
