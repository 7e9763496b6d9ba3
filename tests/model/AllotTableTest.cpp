// The allotment table: the space each note value gets, the program-wide table new documents copy,
// the table a score keeps in its file, and the spacing it gives notes entered in a new score.
#include "DocTestSupport.h"

#include "model/AllotTable.h"
#include "model/ChunkStream.h"
#include "model/NewScoreSettings.h"
#include "model/ScorePos.h"
#include "notation/RawNote.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(AllotTable, SpaceOfEachNoteValueFromTheBuiltInTable)
{
    struct Case
    {
        int index; // 0 double whole, 1 whole ... 7 64th
        bool dotted;
        bool triplet;
        int space; // 1/120 staff space
    };
    const Case kCases[] = {
        {3, false, false, 360}, // a quarter: 3 spaces
        {3, true, false, 480},  {3, false, true, 300}, {4, false, false, 240},
        {2, true, false, 600},  {2, false, true, 420}, {7, false, false, 120},
        {4, true, true, 360},   // dotted wins over triplet
        {1, false, false, 720}, // the whole note's row
        {0, false, false, 720}, // a double whole uses it too
        {-3, true, false, 720}, // and so does anything below
        {8, false, false, 0},   // shorter than a 64th: the last row
        {100, false, true, 0},
    };
    const TAllotTable table = TAllotTable::BuiltIn();
    for (const Case& c : kCases)
        EXPECT_EQ(table.GetDurationSpace(c.index, c.dotted, c.triplet), c.space)
            << c.index << " " << c.dotted << c.triplet;
    // The spare column stays 0 in every row.
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(table.values[row * 4 + 3], 0) << row;
}

TEST(AllotTable, NewDocumentsCopyTheProgramWideTable)
{
    const TAllotTable saved = gDefaultAllotTable;
    const TAllotTable builtIn = TAllotTable::BuiltIn();
    EXPECT_EQ(std::memcmp(&gDefaultAllotTable, &builtIn, sizeof(TAllotTable)), 0)
        << "the program starts with the built-in table";
    gDefaultAllotTable.values[2 * 4] = 70; // the quarter's plain space
    CZinDoc doc;
    ASSERT_NE(doc.GetAllotTable(), nullptr);
    gDefaultAllotTable = saved;
    EXPECT_EQ(doc.GetAllotment(3, 0, 0), 420) << "the copy taken when the document was made";
    TAllotTable copy;
    CopyDefaultAllotTable(copy);
    EXPECT_EQ(copy.GetDurationSpace(3, false, false), 360);
}

// A score saved while the program-wide table was all zeros carries a table of zeros: read back
// it has no table, spaces its notes with the program-wide table and saves no "ALOT" chunk.
TEST(AllotTable, ScoreFileTableOfZerosIsNoTable)
{
    auto doc = MakeDocument();
    *doc->GetAllotTable() = TAllotTable{};
    const TBytes zeros = SaveBytes(*doc);
    ASSERT_GE(FindTag(zeros, "ALOT"), 0);

    CZinDoc readBack;
    ASSERT_EQ(LoadBytes(readBack, zeros), 0);
    EXPECT_EQ(readBack.GetAllotTable(), nullptr);
    EXPECT_EQ(readBack.GetAllotment(3, 0, 0), 360);
    EXPECT_EQ(FindTag(SaveBytes(readBack), "ALOT"), -1);

    // A table of the score's own comes back as it was.
    *doc->GetAllotTable() = TAllotTable::BuiltIn();
    doc->GetAllotTable()->values[3 * 4] = 45; // the eighth's plain space
    CZinDoc own;
    ASSERT_EQ(LoadBytes(own, SaveBytes(*doc)), 0);
    ASSERT_NE(own.GetAllotTable(), nullptr);
    EXPECT_EQ(own.GetAllotment(4, 0, 0), 270);
    EXPECT_EQ(own.GetAllotment(3, 0, 0), 360);
}

// A table read from a score file keeps to what the allotment dialog accepts: a note value from
// a whole to a 64th gets 0.25-16 staff spaces, the row of shorter values and the spare column
// 0-16; values inside stay as they are.
TEST(AllotTable, ScoreFileTableOutsideTheDialogsRangeIsLimited)
{
    struct Case
    {
        int index;      // into the table's values
        int16_t stored; // 1/20 staff space, as saved
        int16_t read;   // as read back
    };
    const Case kCases[] = {
        {2 * 4, -32768, 5},  // the quarter's plain space: the least the dialog takes
        {2 * 4 + 1, 0, 5},   // a zero among the others
        {3 * 4 + 2, 4, 5},   // just below 0.25 spaces
        {0, 32767, 320},     // the whole: 16 spaces at most
        {6 * 4 + 1, 321, 320},
        {1 * 4, 5, 5},       // the ends of the range stay
        {5 * 4 + 2, 320, 320},
        {4 * 4, 77, 77},
        {7 * 4, -1, 0},      // shorter than a 64th: 0 allowed, nothing below
        {7 * 4 + 1, 0, 0},
        {7 * 4 + 2, 999, 320},
        {2 * 4 + 3, -20, 0}, // the spare column
    };
    auto doc = MakeDocument();
    TAllotTable& table = *doc->GetAllotTable();
    table = TAllotTable::BuiltIn();
    for (const Case& c : kCases)
        table.values[c.index] = c.stored;
    CZinDoc readBack;
    ASSERT_EQ(LoadBytes(readBack, SaveBytes(*doc)), 0);
    ASSERT_NE(readBack.GetAllotTable(), nullptr);
    for (const Case& c : kCases)
        EXPECT_EQ(readBack.GetAllotTable()->values[c.index], c.read) << c.index;
    EXPECT_EQ(readBack.GetAllotment(3, 0, 0), 30) << "a quarter gets a quarter of a space";
}

// Eight eighths entered one after another into the first bar of a new single-staff score in 4/4:
// respaced, every note has a place of its own, left to right, evenly.
TEST(AllotTable, EighthsEnteredInANewScoreStandApart)
{
    TNewScoreSettings settings{};
    settings.SetDefaults();
    settings.scoreType = kNewScoreSingleStaff;
    settings.instrument = 0;
    CZinDoc doc;
    ASSERT_TRUE(doc.CreateScore(settings));
    CScore& score = doc.GetScore();
    CBar& bar = *score.GetBar(0);
    ASSERT_EQ(bar.GetLength(), 1920);
    CTrkBar& trkBar = *score.GetTrkBar(0, 0);
    TScorePos entry = doc.GetCursor();
    entry.time = 0;
    entry.noteValue = kValueEighth;
    entry.staffStep = 0;
    entry.playedDuration = 200;
    for (int n = 0; n < 8; ++n) {
        entry.position = int16_t(bar.TimeToPos(int(entry.time)));
        ASSERT_TRUE(trkBar.AddNoteAtCursor(entry, false, 0)) << n;
    }
    ASSERT_TRUE(bar.Respace(0, score.GetTrackCount() - 1));

    std::vector<int> positions;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
        if (!item->IsDeleted() && item->IsNote())
            positions.push_back(item->Rec().position);
    ASSERT_EQ(positions.size(), 8u);
    for (std::size_t n = 1; n < positions.size(); ++n) {
        EXPECT_GT(positions[n], positions[n - 1]) << n;
        // Equal values get equal room: the steps differ by rounding alone.
        EXPECT_NEAR(positions[n] - positions[n - 1], positions[1] - positions[0], 2) << n;
    }
    EXPECT_GE(bar.Rec().minWidth, 8 * 240);
}

} // namespace
