// The "Import File" dialog: its table stands under the two check boxes (also after "Map
// Channels to Staves" builds it again), and the split column names the split key.
#include "shell/Assembly.h"
#include "shell/dialogs/ImportDlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TImportTable TwoStaves()
{
    TImportTable table;
    table.fileName = "song.mid";
    table.rowCount = 2;
    std::strcpy(table.rows[0].name, "Piano");
    std::strcpy(table.rows[1].name, "Bass");
    return table;
}

TEST(ImportDlg, TheTableLeavesTheCheckBoxesShownAndTheSplitIsANoteName)
{
    CAssembly assembly;
    CImportDlg dialog(TwoStaves());
    ASSERT_TRUE(dialog.Create(CImportDlg::kTemplateId));
    EXPECT_EQ(dialog.CellText(0, CImportDlg::kColumnSplit), "None");
    dialog.ClickCell(0, CImportDlg::kColumnSplit, false);
    EXPECT_EQ(dialog.CellText(0, CImportDlg::kColumnSplit), "C4");
    EXPECT_EQ(dialog.CellText(1, CImportDlg::kColumnSplit), "None");

    // The table's frame covers its header band too.
    const QRect table = dialog.GetItemRect(CImportDlg::kTable);
    for (int16_t box : {CImportDlg::kMapChannels, CImportDlg::kOptimize})
        EXPECT_FALSE(table.intersects(dialog.GetItemRect(box))) << box;
    for (int n = 0; n < 2; ++n) {
        dialog.SetCheck(CImportDlg::kMapChannels, n == 0 ? 1 : 0);
        dialog.OnControl(CImportDlg::kMapChannels);
        EXPECT_EQ(dialog.GetItemRect(CImportDlg::kTable), table);
    }

    dialog.DestroyWindow();
}

} // namespace
