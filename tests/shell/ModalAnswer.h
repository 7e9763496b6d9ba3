#pragma once
// Answers the next modal dialog as a user would press OK (Enter) or Cancel (Escape), once it is
// open, so that a test can run a dialog's modal entry point headless.
#include <QApplication>
#include <QDialog>
#include <QTimer>

inline void AnswerNextModal(bool ok)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, ok] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        if (ok)
            dialog->accept();
        else
            dialog->reject();
    });
    timer->start();
}
