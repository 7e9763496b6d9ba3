#pragma once
// The "Respace Staves" dialog (240): the distances between staves (field 3), systems (4) and
// groups of staves (5) in staff spaces, 1-99 each, and the check boxes Avoid Collisions (6), Fill
// to Bottom of Page (7) and All remaining pages (8). Its settings are program-wide and kept from
// one use to the next; OK stores them.
#include "shell/controls/StdDlg.h"

#include <cstdint>

struct TRespaceSettings
{
    int16_t staffDistance = 0;  // 1/120 staff space (page units); 0 until first used
    int16_t systemDistance = 0; // 1/120 staff space
    int16_t groupDistance = 0;  // 1/120 staff space
    uint8_t avoidCollisions = 0;
    uint8_t fillPage = 0;
    uint8_t allRemaining = 0;
};
extern TRespaceSettings gRespaceSettings;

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
