// The Track Bank Select dialog shows the method the patch word's bytes imply, with its bank list
// and instruments button unused; and the grid's in-place name editor.
#include "platform/ui/DialogAnswers.h"
#include "shell/controls/EditBox.h"
#include "shell/dialogs/BankDlg.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// The word from its four bytes in memory order: byte 0 is bits 0-7.
int32_t BankDlgWord(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return int32_t(uint32_t(b0) | uint32_t(b1) << 8 | uint32_t(b2) << 16 | uint32_t(b3) << 24);
}

TEST(BankDlg, TheMethodFollowsTheWordsBytes)
{
    struct Case
    {
        int32_t word;
        int method;
        const char* shown;
    };
    const Case kCases[] = {
        {-1, 0, "Normal"},
        {BankDlgWord(255, 5, 255, 255), 1, "Controller  0"},
        {BankDlgWord(255, 5, 7, 255), 0, "Normal"},
        {BankDlgWord(255, 255, 7, 0), 2, "Controller 32"},
        {BankDlgWord(255, 255, 255, 3), 3, "Patch 100..."},
        {BankDlgWord(255, 255, 255, 255), 0, "Normal"},
        {BankDlgWord(12, 5, 255, 255), 0, "Normal"}, // byte 0 not 255: no bank bytes
    };
    for (const Case& c : kCases) {
        CBankDlg dlg(0, c.word);
        ASSERT_TRUE(dlg.Create(CBankDlg::kTemplateId));
        EXPECT_EQ(dlg.GetMethod(), c.method) << std::hex << c.word;
        char shown[32] = {};
        dlg.GetComboText(CBankDlg::kMethodList, dlg.GetComboSel(CBankDlg::kMethodList), shown,
                         sizeof shown);
        EXPECT_STREQ(shown, c.shown) << std::hex << c.word;
        EXPECT_FALSE(dlg.GetDlgItem(CBankDlg::kBankList)->isEnabled());
        EXPECT_FALSE(dlg.GetDlgItem(CBankDlg::kInstruments)->isEnabled());
        dlg.DestroyWindow();
    }
}

TEST(BankDlg, OkAnswersTrueAndCancelFalse)
{
    for (bool ok : {true, false}) {
        QueueDialogAnswer({256, {{3, "2"}}, ok, "test"});
        EXPECT_EQ(CBankDlg::Run(0, 0, -1), ok);
    }
    ClearDialogAnswers();
}

class EditBoxTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dialog.Create(CBankDlg::kTemplateId));
        // a grid whose visible rows run from y 40 to 100, the edited row at 60-76
        m_box = CEditBox::Open(m_dialog, QRect(10, 60, 80, 16), QRect(10, 40, 200, 60));
        ASSERT_NE(m_box, nullptr);
    }
    void TearDown() override
    {
        if (m_box)
            m_box->Close();
        m_dialog.DestroyWindow();
    }

    CBankDlg m_dialog{0, -1};
    CEditBox* m_box = nullptr;
};

TEST_F(EditBoxTest, ScrolledOutItParksAndBackItKeepsTextAndSelection)
{
    m_box->SetText("Grand Piano");
    m_box->GetEdit()->setSelection(6, 5); // "Piano"
    struct Step
    {
        int dy;
        bool parked;
        int top; // while not parked
    };
    const Step kSteps[] = {
        {-10, false, 50}, {-26, true, 0},  // its bottom reaches the band's top
        {36, false, 60},  {40, true, 0},   // its top reaches the band's bottom
        {-40, false, 60}, {-100, true, 0}, // far out and back in one step
        {100, false, 60},
    };
    for (const Step& step : kSteps) {
        m_box->Scroll(step.dy);
        EXPECT_EQ(m_box->IsParked(), step.parked) << step.dy;
        const QRect at = m_box->GetEdit()->geometry();
        if (step.parked) {
            EXPECT_LT(at.left(), -8000);
        } else {
            EXPECT_EQ(at.topLeft(), QPoint(10, step.top)) << step.dy;
            EXPECT_EQ(at.size(), QSize(80, 16));
        }
    }
    char text[CEditBox::kTextSize];
    m_box->GetText(text);
    EXPECT_STREQ(text, "Grand Piano");
    EXPECT_EQ(m_box->GetEdit()->selectedText(), "Piano");
}

TEST_F(EditBoxTest, TextIsReadIntoThirtyTwoBytesAtMost)
{
    m_box->SetText(std::string(40, 'x').c_str());
    char buffer[CEditBox::kTextSize + 8];
    std::memset(buffer, '#', sizeof buffer);
    m_box->GetText(buffer);
    EXPECT_EQ(std::strlen(buffer), 31u);
    EXPECT_EQ(buffer[CEditBox::kTextSize], '#') << "nothing written past 32 bytes";
    m_box->SetText("");
    m_box->SendChar('A', 0);
    m_box->SendChar('b', 0);
    m_box->GetText(buffer);
    EXPECT_STREQ(buffer, "Ab");
}

} // namespace
