#include "shell/controls/EditBox.h"

#include "platform/Text1252.h"
#include "platform/ui/Dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <QPointer>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The box's line edit; a forwarded character goes straight to its own key handling, past the
// dialog's event hook that sent it here.
class CBoxLine : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    void TypeKey(QKeyEvent* event) { keyPressEvent(event); }
};

// The Qt key of a control character the dialogs pass on (their codes 28-31 are the arrows).
int QtKeyOfChar(UINT key)
{
    switch (key) {
    case 3:
    case 13:
        return Qt::Key_Return;
    case 8:
        return Qt::Key_Backspace;
    case 9:
        return Qt::Key_Tab;
    case 27:
        return Qt::Key_Escape;
    case 28:
        return Qt::Key_Left;
    case 29:
        return Qt::Key_Right;
    case 30:
        return Qt::Key_Up;
    case 31:
        return Qt::Key_Down;
    case 127:
        return Qt::Key_Delete;
    default:
        return 0;
    }
}

} // namespace

CEditBox* CEditBox::Open(CDialog& dialog, const QRect& cell, const QRect& band)
{
    QWidget* parent = dialog.GetWidget();
    if (!parent)
        return nullptr;
    auto* edit = new CBoxLine(parent);
    edit->setFrame(false);
    edit->setFont(parent->font());
    edit->setGeometry(cell);
    edit->show();
    edit->raise();
    edit->setFocus();
    // Keys typed into the box pass through the dialog first, which keeps Enter and Tab and
    // sends the rest back with SendChar.
    dialog.HookChild(edit);
    return new CEditBox(edit, band);
}

void CEditBox::SetText(const char* text)
{
    if (m_edit)
        m_edit->setText(FromWin1252(text ? text : ""));
}

void CEditBox::SelectAll()
{
    if (m_edit)
        m_edit->selectAll();
}

void CEditBox::GetText(char* buffer) const
{
    const std::string text = m_edit ? ToWin1252(m_edit->text()) : std::string();
    const size_t length = std::min(text.size(), size_t(kTextSize - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

void CEditBox::SendChar(UINT key, UINT flags)
{
    if (!m_edit)
        return;
    m_edit->setFocus();
    const Qt::KeyboardModifiers modifiers = (flags & kKeyExtended) ? Qt::KeypadModifier : Qt::NoModifier;
    const int qtKey = QtKeyOfChar(key);
    const char byte = char(key & 0xFF);
    const QString text = qtKey ? QString() : FromWin1252(std::string(1, byte));
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    static_cast<CBoxLine*>(m_edit.data())->TypeKey(&press);
}

void CEditBox::SetCaretAt(int x)
{
    if (!m_edit)
        return;
    const QRect box = m_edit->geometry();
    if (x >= box.left() && x <= box.right())
        m_edit->setCursorPosition(m_edit->cursorPositionAt(QPoint(x - box.left(), box.height() / 2)));
    else
        m_edit->end(false);
}

bool CEditBox::IsParked() const
{
    return m_edit && m_edit->x() < 0;
}

void CEditBox::Scroll(int dy)
{
    if (!m_edit)
        return;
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
    if (!m_edit) { // gone with its dialog's window
        delete this;
        return;
    }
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
