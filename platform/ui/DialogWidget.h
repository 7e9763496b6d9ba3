#pragma once
// The Qt dialog under a CDialog: Enter, Escape and the close box become the program's OK and
// Cancel commands instead of closing the window directly. A dialog set inside another window (a
// property page) without a default button of its own passes Enter on to the window around it.
#include <QDialog>

class CDialog;

class CDialogWidget : public QDialog
{
public:
    explicit CDialogWidget(CDialog* owner, QWidget* parent = nullptr);
    void Detach() { m_owner = nullptr; }

    void accept() override;
    void reject() override;
    // Really ends the dialog with result.
    void Finish(int result);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CDialog* m_owner;
};
