#pragma once
// The "Engraver Settings" dialog (217) on a score's engraving rules: the layout distances in
// whole staff spaces, the spacing between bar elements in quarter spaces and the line
// thicknesses in quarter points. OK converts what is shown back into the record's units; a field
// whose shown number the user left as it was keeps its stored value, so confirming the dialog
// never changes a value that is not a whole number of shown units. Typed numbers are held to each
// field's range. Cancel leaves the record as it was.
#include "shell/controls/StdDlg.h"

struct TEngraverSettings;

class CEngraverDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 217;

    explicit CEngraverDlg(TEngraverSettings& settings) : m_settings(settings) {}

    // Runs the dialog on the record; true on OK (the record then holds the changes).
    static bool Run(TEngraverSettings& settings);

    void InitControls() override;
    void OnControl(int16_t id) override;

private:
    static constexpr int kFieldCount = 16;

    TEngraverSettings& m_settings;
    char m_shown[kFieldCount][16] = {}; // each field's text as filled
};
