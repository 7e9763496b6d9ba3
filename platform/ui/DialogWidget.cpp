/*
 * Turns the accept and reject of a Qt dialog into commands for its owner, which decides whether
 * the dialog ends. Once detached from the owner, it behaves as a plain QDialog.
 */
#include "platform/ui/DialogWidget.h"

#include "platform/ui/Dialog.h"

#include <QKeyEvent>
#include <QPushButton>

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
    // done() bypasses the accept and reject overrides, so ending the dialog sends no second
    // command.
    done(result);
}

void CDialogWidget::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !isWindow()) {
        bool ownDefault = false;
        for (QPushButton* button : findChildren<QPushButton*>())
            ownDefault = ownDefault || (button->isDefault() && button->isVisible());
        // Qt's dialog keeps an Enter it has no default button for; the sheet around has one.
        if (!ownDefault) {
            // An ignored key event travels on to the parent widget.
            event->ignore();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}
