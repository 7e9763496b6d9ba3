#include "shell/controls/EditBox.h"

#include "platform/Text1252.h"
#include "platform/ui/Dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstring>
#include <string>

CEditBox* CEditBox::Open(CDialog& dialog, const QRect& cell, const QRect& band)
{
    QWidget* parent = dialog.GetWidget();
    if (!parent)
        return nullptr;
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setFont(parent->font());
    edit->setGeometry(cell);
    edit->show();
    edit->raise();
    edit->setFocus();
    return new CEditBox(edit, band);
}

void CEditBox::SetText(const char* text)
{
    m_edit->setText(FromWin1252(text ? text : ""));
}

void CEditBox::GetText(char* buffer) const
{
    const std::string text = ToWin1252(m_edit->text());
    const size_t length = std::min(text.size(), size_t(kTextSize - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

void CEditBox::SendChar(UINT key, UINT flags)
{
    m_edit->setFocus();
    const QString text = QChar(char16_t(key));
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(m_edit, &press);
}

bool CEditBox::IsParked() const
{
    return m_edit->x() < 0;
}

void CEditBox::Scroll(int dy)
{
    QRect rect = m_edit->geometry();
    const bool wasParked = rect.left() < 0;
    if (wasParked)
        rect.translate(kParkOffset, kParkOffset);
    rect.translate(0, dy);
    const int bottom = rect.top() + rect.height();
    const int bandBottom = m_band.top() + m_band.height();
    if (m_band.top() >= bottom || rect.top() >= bandBottom)
        rect.translate(-kParkOffset, -kParkOffset);
    m_edit->setUpdatesEnabled(false);
    m_edit->setGeometry(rect);
    m_edit->setUpdatesEnabled(true);
    if (wasParked && !IsParked()) {
        // back in view: select the old range again so that text and caret show
        const int start = m_edit->selectionStart();
        const int length = m_edit->selectedText().size();
        const int cursor = m_edit->cursorPosition();
        m_edit->deselect();
        if (start >= 0 && length > 0)
            m_edit->setSelection(cursor == start ? start + length : start,
                                 cursor == start ? -length : length);
        else
            m_edit->setCursorPosition(cursor);
        m_edit->repaint();
    }
}

void CEditBox::Close()
{
    m_edit->setCursorPosition(0);
    m_edit->deselect();
    const QRect under = m_edit->geometry();
    QWidget* parent = m_edit->parentWidget();
    m_edit->hide();
    if (parent)
        parent->repaint(under);
    m_edit->deleteLater();
    delete this;
}
