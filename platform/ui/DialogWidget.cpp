#include "platform/ui/DialogWidget.h"

#include "platform/ui/Dialog.h"

CDialogWidget::CDialogWidget(CDialog* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}

void CDialogWidget::accept()
{
    if (m_owner)
        m_owner->SendCommand(IDOK, BN_CLICKED);
    else
        QDialog::accept();
}

void CDialogWidget::reject()
{
    if (m_owner)
        m_owner->SendCommand(IDCANCEL, BN_CLICKED);
    else
        QDialog::reject();
}

void CDialogWidget::Finish(int result)
{
    done(result);
}
