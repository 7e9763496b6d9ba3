// The "Harp Pedal Settings" dialog's panel: seven pedals 12 pixels apart (one gap more after the
// third), set flat, natural or sharp by a click more than 6 above, within 6 of, or 6 or more below
// the centre line, the pedal being the first whose bar reaches the click.
#include "model/BarItem.h"
#include "notation/HarpPed.h"
#include "shell/Assembly.h"
#include "shell/dialogs/HarpDlg.h"

#include <gtest/gtest.h>

namespace {

TEST(HarpDlg, APanelClickSetsThePedalItReachesByItsHeight)
{
    CAssembly assembly;
    THarpPedRec record{};
    CHarpPed& harp = reinterpret_cast<CBarItem*>(&record)->As<CHarpPed>();
    CHarpDlg dialog(harp);
    ASSERT_TRUE(dialog.Create(CHarpDlg::kTemplateId));
    struct Case
    {
        int pedal; // whose natural bar the click is measured from
        int dx, dy;
        int setPedal;
        int setting;
    };
    const Case kCases[] = {
        {0, 0, -7, 0, -1},  {0, 0, -6, 0, 0}, {0, 0, 5, 0, 0},
        {0, 0, 6, 0, 1},    {0, 6, 0, 0, 0},  {0, 7, -9, 1, -1}, // just right of D's reach: C
        {2, 8, 9, 3, 1},    // in the divider's gap: E, the next pedal
        {6, 10, -8, 6, -1}, // right of the last: A
    };
    for (const Case& c : kCases) {
        for (int8_t& state : record.states)
            state = 0;
        dialog.ClickPanel(dialog.PedalPoint(c.pedal, 0) + QPoint(c.dx, c.dy));
        for (int pedal = 0; pedal < CHarpPed::kPedals; ++pedal)
            EXPECT_EQ(record.states[pedal], pedal == c.setPedal ? c.setting : 0)
                << "from pedal " << c.pedal << " by " << c.dx << "," << c.dy << ": pedal " << pedal;
    }
    // The pedals stand 12 apart, with one more after the third.
    EXPECT_EQ(dialog.PedalPoint(1, 0).x() - dialog.PedalPoint(0, 0).x(), 12);
    EXPECT_EQ(dialog.PedalPoint(3, 0).x() - dialog.PedalPoint(2, 0).x(), 24);
    EXPECT_EQ(dialog.PedalPoint(0, -1).y() - dialog.PedalPoint(0, 1).y(), -24);
    dialog.DestroyWindow();
}

} // namespace
