#pragma once
// The "Respace Staves" dialog (240): the distances between staves (field 3), systems (4) and
// groups of staves (5) in staff spaces, 1-99 each, and the check boxes Avoid Collisions (6), Fill
// to Bottom of Page (7) and All remaining pages (8). Its settings are program-wide and kept from
// one use to the next; OK stores them.
#include "editing/RespaceSettings.h"
#include "shell/controls/StdDlg.h"

#include <cstdint>

class CRespaceDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 240;
    static constexpr int16_t kStaves = 3;
    static constexpr int16_t kSystems = 4;
    static constexpr int16_t kGroups = 5;
    static constexpr int16_t kAvoidCollisions = 6;
    static constexpr int16_t kFillPage = 7;
    static constexpr int16_t kAllRemaining = 8;
    static constexpr int16_t kUnitsPerSpace = 120;

    // Runs the dialog on gRespaceSettings; true on OK.
    static bool Run();

    void InitControls() override;
    void OnControl(int16_t id) override;
};
