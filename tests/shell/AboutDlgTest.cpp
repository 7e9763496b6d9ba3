// The About box: the product line and notice from the program's version block.
#include "shell/AboutDlg.h"
#include "platform/Version.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(AboutDlg, ShowsTheProductLineAndTheNotice)
{
    EXPECT_EQ(CAboutDlg::GetProductLine(),
              std::string(ZIN_PRODUCT_NAME) + " " + ZIN_PRODUCT_VERSION);
    EXPECT_EQ(CAboutDlg::GetLegalNotice(), ZIN_LEGAL_COPYRIGHT);
    CAboutDlg about;
    ASSERT_TRUE(about.Create(CAboutDlg::kTemplateId));
    EXPECT_EQ(about.GetDlgItemText(CAboutDlg::kProductId), CAboutDlg::GetProductLine());
    EXPECT_EQ(about.GetDlgItemText(CAboutDlg::kLegalId), ZIN_LEGAL_COPYRIGHT);
    EXPECT_TRUE(about.GetDlgItem(CAboutDlg::kProductId)->font().bold());
    EXPECT_FALSE(about.IsDlgItemVisible(CAboutDlg::kIconId));
    // Escape or the close box end it.
    about.SendCommand(IDCANCEL, BN_CLICKED);
    EXPECT_FALSE(about.IsOpen());
}
