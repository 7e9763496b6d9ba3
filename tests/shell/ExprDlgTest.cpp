// The Expression dialog: what it shows of a record, how choosing a kind of playback and its
// value changes the record, what OK stores, and that Edit changes the caller's record only on OK.
#include "FontListScope.h"
#include "ModalAnswer.h"

#include "model/PatchNames.h"
#include "notation/ExpressionRecord.h"
#include "shell/dialogs/ExprDlg.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Checks the dialog on records built by Tempo, which sets text, font, both flags, line type and
// end cap to values the tests can recognise. The fixture opens the dialog without a modal loop,
// operates its controls by number and reads the dialog's own copy through GetRecord. That copy
// follows choices at once, whereas Edit passes it to the caller only when the dialog ends with OK.
// Patch names come from a global provider, which one test replaces while its dialog is created.
TExpression Tempo(int16_t bpm)
{
    TExpression record{};
    record.kind = 1;
    record.flags =
        kExprExtractAll | kExprPrintText | (2 << kExprLineTypeShift) | (3 << kExprEndCapShift);
    record.font = 1;
    record.size = 14;
    record.style = kFontStyleItalic;
    std::strcpy(record.text, "rit.");
    record.SetTempo(bpm);
    return record;
}

bool SameBytes(const TExpression& a, const TExpression& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct ExprDlgFixture : testing::Test
{
    // Records store a font as an index into the font list, so a fixed list makes index 1 mean the
    // same on each machine. Being declared before dlg, it is also destroyed after it.
    CFontListScope fonts{{"DejaVu Sans", "DejaVu Serif"}};
    std::unique_ptr<CExprDlg> dlg;

    // Covers tests that leave their window open. The pointer stays set when a test has destroyed
    // the window itself, so DestroyWindow may run twice on one dialog.
    void TearDown() override
    {
        if (dlg)
            dlg->DestroyWindow();
    }
    void Open(const TExpression& record, int32_t patch = -1, bool lineOptions = true)
    {
        dlg = std::make_unique<CExprDlg>(record, int16_t(0), int16_t(0), patch, lineOptions);
        ASSERT_TRUE(dlg->Create(CExprDlg::kTemplateId));
    }
    void Click(int id) { static_cast<QAbstractButton*>(dlg->GetDlgItem(id))->click(); }
    // Setting a combo box's selection from code sends no notification, so the one a user's choice
    // would cause is sent by hand; the dialog reacts to that.
    void Choose(int16_t id, int16_t index)
    {
        dlg->SetComboSel(id, index);
        dlg->SendCommand(unsigned(id), CBN_SELCHANGE);
    }
    std::string Text(int id) { return dlg->GetDlgItemText(id); }
    const TExpression& Record() { return dlg->GetRecord(); }
};

TEST_F(ExprDlgFixture, ShowsTheRecord)
{
    Open(Tempo(90));
    EXPECT_EQ(dlg->GetWidget()->windowTitle().toStdString(), "Expression");
    EXPECT_EQ(Text(7), "rit.");
    EXPECT_EQ(dlg->GetFontCombo(3), 1);
    EXPECT_EQ(dlg->GetSizeCombo(4), 14);
    EXPECT_EQ(dlg->GetStyleCombo(6), 2);
    EXPECT_EQ(dlg->GetComboSel(10), 2); // dotted
    EXPECT_EQ(dlg->GetComboSel(11), 3); // up and down
    EXPECT_TRUE(dlg->IsChecked(8));
    EXPECT_TRUE(dlg->IsChecked(9));
    EXPECT_TRUE(dlg->IsChecked(13));
    EXPECT_EQ(Text(16), "90");
    EXPECT_EQ(dlg->ListGetCount(17), 128);
    EXPECT_EQ(dlg->ListGetText(17, 0), "Acoustic grand piano");
    EXPECT_EQ(dlg->ListGetCount(18), 128);
    EXPECT_EQ(Text(19), "0");
    // Kind 1 is a tempo, so only the tempo field is enabled; the patch list, controller list and
    // controller value wait for their own kinds.
    const struct
    {
        int id;
        bool enabled;
    } kEnabled[] = {{16, true}, {17, false}, {18, false}, {19, false}};
    for (const auto& c : kEnabled)
        EXPECT_EQ(dlg->GetDlgItem(c.id)->isEnabled(), c.enabled) << c.id;
}

TEST_F(ExprDlgFixture, WithoutLineOptionsTheirControlsAreHidden)
{
    Open(Tempo(90), -1, false);
    // Among these are the line type (10) and the end cap (11). Control 8 is not a line option and
    // stays visible.
    for (int16_t id : {9, 10, 11, 20, 21})
        EXPECT_FALSE(dlg->IsDlgItemVisible(id)) << id;
    EXPECT_TRUE(dlg->IsDlgItemVisible(8));
}

TEST_F(ExprDlgFixture, ControllerRecordShowsItsControllerAndValue)
{
    TExpression record = Tempo(0);
    record.kind = 3;
    record.SetController(7, 100);
    Open(record);
    EXPECT_EQ(dlg->GetComboSel(18), 7);
    EXPECT_EQ(dlg->ListGetText(18, 7), "Volume"); // the box gives no number of its own
    EXPECT_EQ(Text(19), "100");
    EXPECT_EQ(Text(16), "120"); // the tempo field's default for other kinds
    EXPECT_TRUE(dlg->GetDlgItem(18)->isEnabled());
    EXPECT_TRUE(dlg->GetDlgItem(19)->isEnabled());
}

TEST_F(ExprDlgFixture, OkStoresTheChosenKindsValueOnly)
{
    // Patches keep the bank of the voice's patch word; -1 (no patch) means no bank.
    struct Case
    {
        int32_t voicePatch;
        int kindRadio;
        int16_t patch, controller;
        const char* tempo;
        const char* value;
        uint8_t kind;
        uint8_t playback[4];
    };
    // A tempo is stored low byte first: 500 is 0x1F4, giving F4 01. A patch replaces only the low
    // byte of the voice's word, so 73 with 0x00020105 gives 73, 1, 2, 0, and with -1 the upper
    // three bytes stay FF. A controller takes one byte for its number and one for its value.
    const Case kCases[] = {
        {-1, 12, -1, -1, nullptr, nullptr, 0, {0, 0, 0, 0}},
        {-1, 13, -1, -1, "200", nullptr, 1, {200, 0, 0, 0}},
        {-1, 13, -1, -1, "9999", nullptr, 1, {0xF4, 1, 0, 0}}, // held to 500
        {-1, 14, 40, -1, nullptr, nullptr, 2, {40, 0xFF, 0xFF, 0xFF}},
        {0x00020105, 14, 73, -1, nullptr, nullptr, 2, {73, 1, 2, 0}},
        {-1, 15, -1, 10, nullptr, "64", 3, {10, 64, 0, 0}},
    };
    for (const Case& c : kCases) {
        Open(Tempo(90), c.voicePatch);
        Click(c.kindRadio);
        // A negative index or a null text means the case leaves that control alone.
        if (c.patch >= 0)
            Choose(17, c.patch);
        if (c.controller >= 0)
            Choose(18, c.controller);
        if (c.tempo)
            dlg->SetText(16, c.tempo);
        if (c.value)
            dlg->SetText(19, c.value);
        Click(IDOK);
        EXPECT_EQ(Record().kind, c.kind) << c.kindRadio;
        EXPECT_EQ(std::memcmp(Record().playback, c.playback, 4), 0) << c.kindRadio;
        // Only the first four bytes carry a value here; the rest must be zero for every kind.
        for (int i = 4; i < TExpression::kPlaybackBytes; ++i)
            ASSERT_EQ(Record().playback[i], 0) << i;
        dlg->DestroyWindow();
    }
}

TEST_F(ExprDlgFixture, ChoosingAPatchOrControllerSelectsItsKind)
{
    Open(Tempo(90));
    // OK is never clicked in this test: the choice alone changes the kind, moves the radio button
    // and swaps which fields are enabled.
    Choose(17, 5);
    EXPECT_EQ(Record().kind, 2);
    EXPECT_TRUE(dlg->IsChecked(14));
    EXPECT_FALSE(dlg->IsChecked(13));
    EXPECT_TRUE(dlg->GetDlgItem(17)->isEnabled());
    EXPECT_FALSE(dlg->GetDlgItem(16)->isEnabled());
    Choose(18, 64);
    EXPECT_EQ(Record().kind, 3);
    EXPECT_TRUE(dlg->IsChecked(15));
}

TEST_F(ExprDlgFixture, TextStyleAndLineChoicesReachTheRecord)
{
    Open(Tempo(90));
    Choose(3, dlg->ListGetCount(3) - 1);
    dlg->SelectComboNumber(4, 24);
    dlg->SendCommand(4, CBN_SELCHANGE);
    Choose(6, 1);
    Choose(10, 0);
    Choose(11, 1);
    // Tempo sets both flags, so one click on each box clears them. With line type 0 as well, only
    // the end cap is left in the flags checked below.
    Click(8);
    Click(9);
    // This text has 35 characters, so the last four are dropped.
    dlg->SetText(7, "poco a poco accelerando e crescendo");
    Click(IDOK);
    EXPECT_EQ(Record().font, gFontList->GetCount() - 1);
    EXPECT_EQ(Record().size, 24);
    EXPECT_EQ(Record().style, kFontStyleBold);
    EXPECT_EQ(Record().flags, 1 << kExprEndCapShift);
    EXPECT_STREQ(Record().text, "poco a poco accelerando e cresc"); // 31 characters
}

TEST_F(ExprDlgFixture, ARecordWithoutASizeKeepsTheSizeShown)
{
    TExpression record = Tempo(90);
    // Zero means no size was set; the dialog shows 12 in its place, and OK stores that 12.
    record.size = 0;
    Open(record);
    EXPECT_EQ(dlg->GetSizeCombo(4), 12);
    Click(IDOK);
    EXPECT_EQ(Record().size, 12);
}

// Names the programs of bank 3 on port 2, channel 5 "Organ <program>", except program 1.
class CBankNames : public IPatchNames
{
public:
    bool GetPatchName(int16_t port, int16_t channel, int32_t patch, char* buffer) override
    {
        // The low byte of a patch word is the program and the bits above it the bank, so 0x300
        // selects bank 3. Everything else is left to the base class.
        if (port != 2 || channel != 5 || (patch & ~0xFF) != 0x300 || (patch & 0xFF) == 1)
            return IPatchNames::GetPatchName(port, channel, patch, buffer);
        std::snprintf(buffer, 64, "Organ %d", int(patch & 0xFF));
        return true;
    }
};

TEST_F(ExprDlgFixture, PatchesAreNamedByTheVoicesBank)
{
    CBankNames names;
    SetPatchNames(&names);
    // 0x307 is bank 3, program 7. The record itself holds a tempo, yet the patch list still starts
    // on the voice's program, 7.
    dlg = std::make_unique<CExprDlg>(Tempo(90), int16_t(2), int16_t(5), 0x307, true);
    ASSERT_TRUE(dlg->Create(CExprDlg::kTemplateId));
    // The provider is a local object behind a global pointer, so it is removed once the dialog
    // exists. The names are still there afterwards because the list was filled during creation.
    SetPatchNames(nullptr);
    EXPECT_EQ(dlg->ListGetCount(17), 128);
    EXPECT_EQ(dlg->ListGetText(17, 0), "Organ 0");
    EXPECT_EQ(dlg->ListGetText(17, 1), "Bright acoustic piano"); // not named by the bank
    EXPECT_EQ(dlg->ListGetText(17, 127), "Organ 127");
    EXPECT_EQ(dlg->GetComboSel(17), 7);
}

TEST(ExprDlgEdit, ChangesTheCallersRecordOnlyOnOk)
{
    TExpression record = Tempo(90);
    const TExpression before = record;
    AnswerNextModal(false);
    EXPECT_FALSE(CExprDlg::Edit(record, 0, 0, -1, true));
    EXPECT_TRUE(SameBytes(record, before));
    // Nothing is changed in the dialog before OK, so kind, tempo and text must survive the trip
    // through its controls and back.
    AnswerNextModal(true);
    EXPECT_TRUE(CExprDlg::Edit(record, 0, 0, -1, true));
    EXPECT_EQ(record.kind, 1);
    EXPECT_EQ(record.GetTempo(), 90);
    EXPECT_STREQ(record.text, "rit.");
}

} // namespace
