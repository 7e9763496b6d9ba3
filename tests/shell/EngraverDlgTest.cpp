// The Engraver Settings dialog: what it shows of a record, what OK stores back and Cancel does
// not, and the ranges that hold typed numbers.
#include "ModalAnswer.h"

#include "notation/EngraverSettings.h"
#include "shell/dialogs/EngraverDlg.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Works on a record filled by SetDefaults and a dialog built on that same record, so whatever OK
// writes can be read straight from the record. The fixture creates the window without a modal
// loop. Tests then type into controls by number, click OK or Cancel, and compare single fields or
// the bytes of the whole record. The last test goes through the modal Run instead, with its answer
// queued beforehand.
TEngraverSettings Defaults()
{
    TEngraverSettings settings{};
    settings.SetDefaults();
    return settings;
}

// Compares the whole record and not just the fields the dialog shows, so a stray write anywhere in
// it fails a test.
bool SameBytes(const TEngraverSettings& a, const TEngraverSettings& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct EngraverDlgFixture : testing::Test
{
    TEngraverSettings settings = Defaults();
    // Initialised from the member above, which must therefore stay declared first.
    CEngraverDlg dlg{settings};

    void SetUp() override { ASSERT_TRUE(dlg.Create(CEngraverDlg::kTemplateId)); }
    void TearDown() override { dlg.DestroyWindow(); }
    void Click(int id) { static_cast<QAbstractButton*>(dlg.GetDlgItem(id))->click(); }
    std::string Text(int id) { return dlg.GetDlgItemText(id); }
};

TEST_F(EngraverDlgFixture, ShowsSpacesQuarterSpacesAndQuarterPoints)
{
    EXPECT_EQ(dlg.GetWidget()->windowTitle().toStdString(), "Engraver Settings");
    const struct
    {
        int id;
        const char* text;
    } kCases[] = {
        {11, "3"}, {9, "4"},   {3, "6"},   {5, "9"},   {7, "7"}, // counts and whole spaces
        {13, "4"}, {15, "4"},  {17, "20"}, {19, "14"}, {21, "6"}, {23, "8"}, // quarter spaces
        {25, "3"}, {27, "12"}, {29, "2"},  {31, "2"},  {33, "6"}, // quarter points, truncated
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Text(c.id), c.text) << c.id;
}

TEST_F(EngraverDlgFixture, OkStoresEachChangedFieldInTheRecordsUnits)
{
    // Counts are stored as typed, a whole space is 120 units, a quarter space 30 and a quarter
    // point 5. So "5" in control 3 gives 5 * 120 = 600, and "4" in control 25 gives 4 * 5 = 20.
    const struct
    {
        int id;
        const char* typed;
        int16_t TEngraverSettings::*field;
        int16_t stored;
    } kCases[] = {
        {3, "5", &TEngraverSettings::m_staffSpace, 600},
        {5, "10", &TEngraverSettings::m_systemSpace, 1200},
        {7, "8", &TEngraverSettings::m_groupSpace, 960},
        {9, "6", &TEngraverSettings::m_systemsPerPage, 6},
        {11, "2", &TEngraverSettings::m_measuresPerSystem, 2},
        {13, "3", &TEngraverSettings::m_barlineToClef, 90},
        {15, "5", &TEngraverSettings::m_barlineToChar, 150},
        {17, "10", &TEngraverSettings::m_clefToNote, 300},
        {19, "7", &TEngraverSettings::m_clefToOther, 210},
        {21, "1", &TEngraverSettings::m_keyToOther, 30},
        {23, "2", &TEngraverSettings::m_meterToOther, 60},
        {25, "4", &TEngraverSettings::m_barlineThickness, 20},
        {27, "10", &TEngraverSettings::m_beamThickness, 50},
        {29, "3", &TEngraverSettings::m_staffLineThickness, 15},
        {31, "4", &TEngraverSettings::m_stemThickness, 20},
        {33, "8", &TEngraverSettings::m_beamGap, 40},
    };
    TEngraverSettings expected = settings;
    for (const auto& c : kCases) {
        dlg.SetText(int16_t(c.id), c.typed);
        expected.*c.field = c.stored;
    }
    Click(IDOK);
    EXPECT_EQ(dlg.GetResult(), IDOK);
    for (const auto& c : kCases)
        EXPECT_EQ(settings.*c.field, c.stored) << c.id;
    EXPECT_TRUE(SameBytes(settings, expected)); // reserved and unshown values are untouched
}

TEST_F(EngraverDlgFixture, ConfirmingUnchangedFieldsKeepsValuesThatAreNotWholeUnits)
{
    // The window from SetUp was filled from the defaults, so it is closed and created again once
    // the record holds the odd values.
    dlg.DestroyWindow();
    settings.m_staffSpace = 750; // 6.25 spaces, shown as 6
    settings.m_clefToNote = 601; // shown as 20 quarter spaces
    ASSERT_TRUE(dlg.Create(CEngraverDlg::kTemplateId));
    const TEngraverSettings before = settings;
    EXPECT_EQ(Text(3), "6");
    EXPECT_EQ(Text(31), "2"); // the default stem thickness of 12
    // Storing this text would turn 601 into 20 * 30 = 600, so text equal to what was shown has to
    // count as unchanged. In the same way the stem's 12 is shown as 2 and would come back as 10.
    dlg.SetText(17, "20");    // typed again as it was shown
    Click(IDOK);
    EXPECT_TRUE(SameBytes(settings, before));
    EXPECT_EQ(settings.m_stemThickness, 12);
}

TEST_F(EngraverDlgFixture, CancelLeavesTheRecordAsItWas)
{
    const TEngraverSettings before = settings;
    dlg.SetText(3, "12");
    dlg.SetText(31, "1");
    Click(IDCANCEL);
    EXPECT_EQ(dlg.GetResult(), IDCANCEL);
    EXPECT_TRUE(SameBytes(settings, before));
}

TEST_F(EngraverDlgFixture, TypedNumbersAreHeldToTheFieldsRanges)
{
    dlg.SetText(3, "1000"); // 1-100 spaces: 1000 would not fit the record
    dlg.SetText(13, "-3");  // 0-100 quarter spaces
    dlg.SetText(27, "0");   // beam lines 1-32 quarter points
    dlg.SetText(33, "99");  // beam gap 1-16
    Click(IDOK);
    // The typed number is held to its range first and converted afterwards: 1000 becomes 100, and
    // 100 * 120 = 12000 fits an int16_t, where 120000 would not. Likewise -3 becomes 0, 0 becomes
    // 1 * 5 = 5, and 99 becomes 16 * 5 = 80.
    EXPECT_EQ(settings.m_staffSpace, 12000);
    EXPECT_EQ(settings.m_barlineToClef, 0);
    EXPECT_EQ(settings.m_beamThickness, 5);
    EXPECT_EQ(settings.m_beamGap, 80);
}

TEST(EngraverDlgRun, OkAndCancelOfTheModalDialog)
{
    TEngraverSettings settings = Defaults();
    const TEngraverSettings before = settings;
    // The answer is queued before Run because Run does not return until the dialog closes. False
    // answers with Cancel and true with OK, and Run's result tells them apart.
    AnswerNextModal(false);
    EXPECT_FALSE(CEngraverDlg::Run(settings));
    AnswerNextModal(true);
    EXPECT_TRUE(CEngraverDlg::Run(settings));
    EXPECT_TRUE(SameBytes(settings, before));
}

} // namespace
