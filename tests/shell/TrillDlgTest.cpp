// The Set Trill dialog: its buttons follow the interval, rate and start it is given, and OK
// returns the buttons chosen while Cancel returns nothing.
#include "ModalAnswer.h"

#include "shell/dialogs/TrillDlg.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Plain fields, since the dialog takes the three values separately and the test compares them one
// by one.
struct TTrill
{
    int interval;
    int rate;
    bool auxiliaryFirst;
};

// Walks the ids upwards, so the expected lists must be in ascending order. In the cases below ids
// 3 to 5 stand for intervals 0 to 2, 6 for auxiliaryFirst, 7 to 10 for rates 1 to 4, and 11 for
// rate 0.
std::vector<int> CheckedButtons(const CTrillDlg& dlg)
{
    std::vector<int> checked;
    for (int16_t id = 3; id <= 11; ++id)
        if (dlg.IsChecked(id))
            checked.push_back(id);
    return checked;
}

TEST(TrillDlg, ButtonsShowTheTrillAndOkReturnsTheChoice)
{
    const struct
    {
        TTrill trill;
        std::vector<int> checked;
        std::vector<int> clicks;
        TTrill chosen;
    } kCases[] = {
        {{0, 0, false}, {3, 11}, {5, 7}, {2, 1, false}},
        {{2, 4, true}, {5, 6, 10}, {6, 11}, {2, 0, false}},
        {{1, 2, false}, {4, 8}, {3, 9, 6}, {0, 3, true}},
        {{1, 3, true}, {4, 6, 9}, {}, {1, 3, true}},
        // Values beyond the buttons check none and stay unless a button is chosen.
        {{7, 9, false}, {}, {}, {7, 9, false}},
        {{7, 9, false}, {}, {4}, {1, 9, false}},
    };
    for (const auto& c : kCases) {
        TTrill trill = c.trill;
        // OK writes the choice back into these variables, so they must outlive the dialog. In the
        // second case clicking 6 clears auxiliaryFirst and 11 sets rate 0.
        CTrillDlg dlg(trill.interval, trill.rate, trill.auxiliaryFirst);
        ASSERT_TRUE(dlg.Create(CTrillDlg::kTemplateId));
        EXPECT_EQ(CheckedButtons(dlg), c.checked) << c.trill.interval << "," << c.trill.rate;
        for (int id : c.clicks)
            static_cast<QAbstractButton*>(dlg.GetDlgItem(id))->click();
        static_cast<QAbstractButton*>(dlg.GetDlgItem(IDOK))->click();
        EXPECT_EQ(dlg.GetResult(), IDOK);
        EXPECT_EQ(trill.interval, c.chosen.interval);
        EXPECT_EQ(trill.rate, c.chosen.rate);
        EXPECT_EQ(trill.auxiliaryFirst, c.chosen.auxiliaryFirst);
        dlg.DestroyWindow();
    }
}

TEST(TrillDlg, RunChangesNothingOnCancel)
{
    TTrill trill{1, 2, true};
    // The answer is set before Run, which does not return until its dialog has ended.
    AnswerNextModal(false);
    EXPECT_FALSE(CTrillDlg::Run(trill.interval, trill.rate, trill.auxiliaryFirst));
    AnswerNextModal(true);
    EXPECT_TRUE(CTrillDlg::Run(trill.interval, trill.rate, trill.auxiliaryFirst));
    EXPECT_EQ(trill.interval, 1);
    EXPECT_EQ(trill.rate, 2);
    EXPECT_TRUE(trill.auxiliaryFirst);
}

} // namespace
