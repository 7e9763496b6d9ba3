#pragma once
// The "Layout Page" dialog (239): systems per page (check box 3 with field 4, 1-64), measures per
// system (check box 5 with field 6, 1-16) and All remaining pages (7). Its settings are
// program-wide and kept from one use to the next; on first use the boxes are on and the fields
// show the score's defaults. OK stores the boxes and both fields.
#include "editing/PageLayoutSettings.h"
#include "shell/controls/StdDlg.h"

#include <cstdint>

class CPageLayoutDlg : public CStdDlg
{
public:
    static constexpr int16_t kTemplateId = 239;
    static constexpr int16_t kSetSystems = 3;
    static constexpr int16_t kSystems = 4;
    static constexpr int16_t kSetBars = 5;
    static constexpr int16_t kBars = 6;
    static constexpr int16_t kAllRemaining = 7;
    static constexpr int16_t kMostSystems = 64;
    static constexpr int16_t kMostBars = 16;

    // defaultSystems, defaultBars: the score's systems per page and bars per system, shown on
    // first use.
    CPageLayoutDlg(int16_t defaultSystems, int16_t defaultBars);

    // Runs the dialog on gPageLayoutSettings; true on OK.
    bool Run();

    void InitControls() override;
    void OnControl(int16_t id) override;

private:
    int16_t m_defaultSystems;
    int16_t m_defaultBars;
};
