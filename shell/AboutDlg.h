#pragma once
// The About box (dialog 297): the program's picture, its name and version from the version block
// of the program's file, and the legal notice, on a background that runs from white into a pale
// blue on displays of 256 colours or more.
#include "platform/ui/Dialog.h"

#include <string>

class CAboutDlg : public CDialog
{
public:
    static constexpr UINT kTemplateId = 297;
    static constexpr int kPictureId = 514;
    static constexpr int kIconId = 1251;
    static constexpr int kProductId = 1246;
    static constexpr int kLegalId = 1247;

    CAboutDlg();

    // Runs the box modally.
    INT_PTR DoModal() { return CDialog::DoModal(kTemplateId); }
    bool OnInitDialog() override;

    // The product line: the version block's product name (else "Zinfonia for Windows Demo"), a
    // space and its product version (else "3.1.0"). The legal notice: its copyright text, else
    // the program's own notice.
    static std::string GetProductLine();
    static std::string GetLegalNotice();

protected:
    void OnDrawItem(int id, QPainter& painter) override;
    bool HandleWidgetEvent(QWidget* widget, QEvent* event) override;

private:
    // The background and the program's icon at the place of control 1251.
    void PaintBackground(QPainter& painter);
};
