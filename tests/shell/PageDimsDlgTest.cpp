// The Page Dimensions and Hide/Show Staves dialogs: lengths shown in inches and centimetres, the
// printer's paper taken as it is or enlarged by the reduction, the page picture's corners dragged,
// and drags down the Show column that never hide the last staff.
#include "model/DocTestSupport.h"

#include "model/PaperSetup.h"
#include "model/Score.h"
#include "notation/Artist.h"
#include "notation/DrawingState.h"
#include "platform/MessageBox.h"
#include "platform/ui/MouseState.h"
#include "shell/Assembly.h"
#include "editing/Preferences.h"
#include "shell/dialogs/OptimizeDlg.h"
#include "shell/dialogs/PageSizeDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives each dialog through its controls without a modal loop and checks the values it holds in
// twips, the text it shows and what it writes through the caller's pointers. A test calls Make
// first, because Open builds the dialog on that document, and then uses RunControl, SetText or
// OnEditKillFocus in place of the user. For a drag, HoldAlong has to be called before RunControl,
// which reads the scripted pointer while it runs. The current artist, the metric preference and
// the mouse source are shared by the whole program, so the fixture puts them back after each test.
class PageDimsDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_assembly = std::make_unique<CAssembly>();
        m_savedArtist = gCurrentArtist;
        gCurrentArtist = &m_artist;
        m_savedMetric = gPreferences.metricUnits;
        // Lengths start in inches whatever an earlier test left, since the expected texts depend
        // on the unit.
        gPreferences.metricUnits = 0;
    }
    void TearDown() override
    {
        // The script would otherwise go on answering mouse reads in later tests.
        CMouseState::SetSource({});
        // The dialog was built on a reference to the document, so its window and object go before
        // m_doc, and the assembly, made first, goes last.
        if (m_dialog)
            m_dialog->DestroyWindow();
        m_dialog.reset();
        gPreferences.metricUnits = m_savedMetric;
        gCurrentArtist = m_savedArtist;
        m_doc.reset();
        m_assembly.reset();
    }
    CZinDoc& Make(int tracks, int bars)
    {
        TScoreShape shape;
        shape.tracks = tracks;
        shape.bars = bars;
        m_doc = MakeDocument(shape);
        return *m_doc;
    }
    // The dialog opened without running modally.
    template <class TDialog, class... TArgs> TDialog& Open(int16_t templateId, TArgs... args)
    {
        auto dialog = std::make_unique<TDialog>(*m_doc, args...);
        // Taken before the move: moving the unique_ptr passes on ownership but leaves the object
        // in place, so the reference stays valid for as long as m_dialog holds it.
        TDialog& opened = *dialog;
        m_dialog = std::move(dialog);
        // A fatal ASSERT can't be used in a function that returns a value, so a failed Create is
        // recorded and the test goes on.
        EXPECT_TRUE(opened.Create(UINT(templateId)));
        return opened;
    }
    // The pointer follows the points (dialog client coordinates) with the button held, one point
    // per look at the button, and the button comes up after the last.
    void HoldAlong(const CStdDlg& dialog, std::vector<QPoint> points)
    {
        // The mouse source reports screen positions, so the points are converted once here. At
        // least one point is needed, as the script falls back on the last one.
        for (QPoint& p : points)
            p = dialog.ClientToScreen(p);
        // The counter is shared, so copies of the callable advance the same script instead of each
        // starting over.
        auto reads = std::make_shared<int>(0);
        CMouseState::SetSource([points, reads] {
            // Each point lasts for two reads. With two points, reads 0 and 1 give the first, reads
            // 2 and 3 the second, and from read 4 on the button is up with the pointer still at
            // the second.
            const std::size_t step = std::size_t(*reads / 2);
            ++*reads;
            CMouseState::TSample sample;
            sample.screenPos = points[std::min(step, points.size() - 1)];
            sample.leftDown = step < points.size();
            return sample;
        });
    }
    std::string Text(const CStdDlg& dialog, int16_t id)
    {
        char text[64];
        dialog.GetText(id, text, sizeof(text));
        return text;
    }

    std::unique_ptr<CAssembly> m_assembly;
    std::unique_ptr<CZinDoc> m_doc;
    std::unique_ptr<CStdDlg> m_dialog;
    CArtist m_artist;
    CArtist* m_savedArtist = nullptr;
    uint8_t m_savedMetric = 0;
};

// A twip is 1/1440 inch, so 12240 shows as 8.50 in. and, times 2.54, as 21.59 cm. Clicking one
// label changes the others too: control 21 is clicked and label 24 reads cm.
TEST_F(PageDimsDlgTest, AUnitLabelClickShowsTheLengthsInTheOtherUnit)
{
    Make(1, 4);
    m_doc->GetScorePaper().SetSizeRaw(12240, 15840);
    m_doc->GetScorePaper().SetMarginsRaw(720, 720, 720, 1440);
    auto& dialog = Open<CPageSizeDlg>(CPageSizeDlg::kTemplateId);
    EXPECT_EQ(Text(dialog, CPageSizeDlg::kWidth), "8.50");
    EXPECT_EQ(Text(dialog, CPageSizeDlg::kBottom), "1.00");
    EXPECT_EQ(Text(dialog, 19), "in.");
    dialog.RunControl(21);
    EXPECT_EQ(Text(dialog, CPageSizeDlg::kWidth), "21.59");
    EXPECT_EQ(Text(dialog, CPageSizeDlg::kBottom), "2.54");
    EXPECT_EQ(Text(dialog, 24), "cm.");
    EXPECT_EQ(gPreferences.metricUnits, 1);
    // Read back in centimetres, the lengths are the same twips.
    dialog.RunControl(19);
    EXPECT_EQ(dialog.GetPaperWidth(), 12240);
    EXPECT_EQ(dialog.GetMargins().bottom, 1440);
    EXPECT_EQ(Text(dialog, CPageSizeDlg::kWidth), "8.50");
}

TEST_F(PageDimsDlgTest, LeavingATypedLengthReadsItAndTheMarginsFollowThePaper)
{
    Make(1, 4);
    m_doc->GetScorePaper().SetSizeRaw(12240, 15840);
    m_doc->GetScorePaper().SetMarginsRaw(720, 720, 720, 720);
    auto& dialog = Open<CPageSizeDlg>(CPageSizeDlg::kTemplateId);
    // Typing alone reads nothing.
    dialog.SetText(CPageSizeDlg::kWidth, "4.00");
    EXPECT_EQ(dialog.GetPaperWidth(), 12240);
    dialog.OnEditKillFocus(CPageSizeDlg::kWidth);
    // 4.00 in. times 1440 is 5760 twips.
    EXPECT_EQ(dialog.GetPaperWidth(), 5760);
    EXPECT_EQ(Text(dialog, CPageSizeDlg::kWidth), "4.00");
    // A margin can be half the paper at most.
    dialog.SetText(CPageSizeDlg::kLeft, "3.00");
    dialog.OnEditKillFocus(CPageSizeDlg::kLeft);
    // The typed 3.00 in. would be 4320 twips, above half of the 5760 wide paper, so the margin
    // becomes 2880 and the field is rewritten as 2.00.
    EXPECT_EQ(dialog.GetMargins().left, 2880);
    EXPECT_EQ(Text(dialog, CPageSizeDlg::kLeft), "2.00");
    // A field left without a change is not read again.
    dialog.SetText(CPageSizeDlg::kTop, "0.25");
    dialog.OnEditKillFocus(CPageSizeDlg::kTop);
    dialog.OnEditKillFocus(CPageSizeDlg::kTop);
    EXPECT_EQ(dialog.GetMargins().top, 360);
}

TEST_F(PageDimsDlgTest, ThePrinterPaperIsTakenAsItIsOrEnlargedByTheReduction)
{
    Make(1, 4);
    const CPaperSetup& printer = m_doc->GetPrinterPaper();
    const RECT sheet = printer.GetPaperRectRaw();
    const RECT margins = printer.GetMarginsRaw();
    ASSERT_GT(sheet.right, 0);
    m_doc->GetScore().Switches().tiledPages = 1;
    // A size unlike the printer's sheet or its double, so the widths checked below can only come
    // from the buttons.
    m_doc->GetScorePaper().SetSizeRaw(20000, 20000);
    auto& dialog = Open<CPageSizeDlg>(CPageSizeDlg::kTemplateId);
    EXPECT_TRUE(dialog.GetUseTiles());
    dialog.SetText(CPageSizeDlg::kReduction, "50");
    // This button takes the sheet unscaled even with 50 in the reduction field, and leaves tiling
    // on.
    dialog.RunControl(CPageSizeDlg::kNormalSize);
    EXPECT_EQ(dialog.GetPaperWidth(), sheet.right);
    EXPECT_EQ(dialog.GetMargins().left, margins.left);
    EXPECT_TRUE(dialog.GetUseTiles());
    // At 50 percent the paper is enlarged by 100/50, so sheet and margins double and one printed
    // sheet holds the page; tiling is switched off. The final 17.00 in. is twice a sheet 8.50 in.
    // wide.
    dialog.RunControl(CPageSizeDlg::kPaperSize);
    EXPECT_EQ(dialog.GetReduction(), 50);
    EXPECT_EQ(dialog.GetPaperWidth(), 2 * sheet.right);
    EXPECT_EQ(dialog.GetPaperHeight(), 2 * sheet.bottom);
    EXPECT_EQ(dialog.GetMargins().left, 2 * margins.left);
    EXPECT_EQ(dialog.GetMargins().bottom, 2 * margins.bottom);
    EXPECT_FALSE(dialog.GetUseTiles());
    EXPECT_FALSE(dialog.IsChecked(CPageSizeDlg::kUseTiles));
    EXPECT_EQ(Text(dialog, CPageSizeDlg::kWidth), "17.00");
}

// Ten pixels each way make 200 twips. Moving the margins' bottom-right corner outwards brings it
// nearer the paper's edge, so the right and bottom margins shrink by 200.
TEST_F(PageDimsDlgTest, DraggingTheCornersChangesTheLengthsByTwentyTwipsAPixel)
{
    struct Case
    {
        const char* handle;
        int width, height, left, top, right, bottom; // twips added
    };
    const Case kCases[] = {
        {"margins' top-left", 0, 0, 200, 200, 0, 0},
        {"margins' bottom-right", 0, 0, 0, 0, -200, -200},
        {"paper's corner", 200, 200, 0, 0, 0, 0},
        {"paper itself", 0, 0, 0, 0, 0, 0},
    };
    Make(1, 4);
    m_doc->GetScorePaper().SetSizeRaw(12240, 15840);
    m_doc->GetScorePaper().SetMarginsRaw(1440, 1440, 1440, 1440);
    for (const Case& c : kCases) {
        auto& dialog = Open<CPageSizeDlg>(CPageSizeDlg::kTemplateId);
        const QRect paper = dialog.GetPaperRect();
        const QRect margin = dialog.GetMarginRect();
        const std::string handle = c.handle;
        // The presses land two pixels off a corner: inside the margin rectangle for its two
        // handles, just outside the sheet for the paper's corner. The centre of the sheet is no
        // handle and moves the whole picture.
        QPoint press = margin.topLeft() + QPoint(2, 2);
        if (handle == "margins' bottom-right")
            press = margin.bottomRight() - QPoint(2, 2);
        else if (handle == "paper's corner")
            press = paper.topLeft() + QPoint(paper.width() + 2, paper.height() + 2);
        else if (handle == "paper itself")
            press = paper.center();
        HoldAlong(dialog, {press, press + QPoint(10, 10)});
        dialog.RunControl(CPageSizeDlg::kPicture);
        EXPECT_EQ(dialog.GetPaperWidth(), 12240 + c.width) << c.handle;
        EXPECT_EQ(dialog.GetPaperHeight(), 15840 + c.height) << c.handle;
        EXPECT_EQ(dialog.GetMargins().left, 1440 + c.left) << c.handle;
        EXPECT_EQ(dialog.GetMargins().top, 1440 + c.top) << c.handle;
        EXPECT_EQ(dialog.GetMargins().right, 1440 + c.right) << c.handle;
        EXPECT_EQ(dialog.GetMargins().bottom, 1440 + c.bottom) << c.handle;
        // The fields follow; a moved picture changes no value.
        EXPECT_EQ(Text(dialog, CPageSizeDlg::kLeft),
                  handle == "margins' top-left" ? "1.14" : "1.00")
            << c.handle;
        if (handle == "paper itself") {
            EXPECT_EQ(dialog.GetPaperRect().topLeft(), paper.topLeft() + QPoint(10, 10));
        }
        // Each case needs a new dialog that starts from the document's own sizes, which the drags
        // leave unchanged. TearDown would close only the last one.
        m_dialog->DestroyWindow();
        m_dialog.reset();
    }
}

TEST_F(PageDimsDlgTest, DraggingDownTheShowColumnNeverHidesTheLastStaff)
{
    Make(3, 4);
    // Starting at -1 shows that opening the dialog itself writes the zeros expected below.
    int16_t count = -1;
    int16_t autoHide = -1;
    // The dialog receives only a pointer to the first element, so the array has room for the
    // largest number of tracks, not just the three in use.
    uint8_t shown[CScore::kMaxTracks] = {};
    auto& dialog = Open<COptimizeDlg>(COptimizeDlg::kTemplateId, &count, &autoHide, &shown[0]);
    EXPECT_EQ(count, 0); // until a control is used
    EXPECT_EQ(autoHide, 0);
    EXPECT_EQ(dialog.GetNumber(COptimizeDlg::kCount), 1);
    EXPECT_EQ(shown[0] + shown[1] + shown[2], 3);
    const CDlgGrid& grid = dialog.GetGrid();
    auto showCell = [&](int16_t row) {
        QRect cell;
        grid.GetCellRect(row, COptimizeDlg::kShowColumn, cell);
        return cell.center();
    };
    // From the first row down to the third and back up to the second: the third would have left
    // nothing shown.
    const int beeps = GetRecordedBeepCount();
    HoldAlong(dialog, {showCell(0), showCell(1), showCell(2), showCell(2), showCell(1)});
    dialog.RunControl(COptimizeDlg::kGrid);
    // The press hides row 0 and the drag carries hiding on to row 1. Passing row 1 again leaves it
    // hidden, so a drag sets the state and doesn't toggle it.
    EXPECT_EQ(shown[0], 0);
    EXPECT_EQ(shown[1], 0);
    EXPECT_EQ(shown[2], 1);
    // The pointer rests on row 2 for two points, four reads, yet the refusal beeps once.
    EXPECT_EQ(GetRecordedBeepCount(), beeps + 1);
    EXPECT_EQ(count, 1);
    // A press on a hidden staff shows it again; the name column changes nothing.
    HoldAlong(dialog, {showCell(0)});
    dialog.RunControl(COptimizeDlg::kGrid);
    EXPECT_EQ(shown[0], 1);
    QRect name;
    // Row 1 is hidden at this point, so a press that worked in the name column would show it.
    grid.GetCellRect(1, 1, name);
    HoldAlong(dialog, {name.center()});
    dialog.RunControl(COptimizeDlg::kGrid);
    EXPECT_EQ(shown[1], 0);
    dialog.RunControl(COptimizeDlg::kAutoHide);
    EXPECT_EQ(autoHide, 1);
}

} // namespace
