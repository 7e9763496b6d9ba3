#include "platform/ui/ComboBox.h"

#include "platform/Text1252.h"
#include "platform/ui/WndHook.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Qt's combo box that tells when its list closes and, with an edit field, when Enter or Esc is
// pressed in the field (the command IDOK or IDCANCEL).
class CNotifyingCombo : public QComboBox
{
public:
    CNotifyingCombo(QWidget* parent, std::function<void()> closed,
                    std::function<void(UINT)> command)
        : QComboBox(parent), m_closed(std::move(closed)), m_command(std::move(command))
    {
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (m_closed)
            m_closed();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == lineEdit() && event->type() == QEvent::KeyPress &&
            TakeOwnersKey(*static_cast<QKeyEvent*>(event)))
            return true;
        return QComboBox::eventFilter(watched, event);
    }

protected:
    // The keyboard's keys arrive here: the box is its field's focus proxy, and it hands them to
    // the field itself, past the field's filters.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!TakeOwnersKey(*event))
            QComboBox::keyPressEvent(event);
    }

private:
    // Enter and Esc in the field belong to the owner; Qt would otherwise take Enter as a choice
    // of the current entry.
    bool TakeOwnersKey(const QKeyEvent& key)
    {
        if (!lineEdit() || (view() && view()->isVisible()))
            return false;
        const UINT command = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter
                                 ? UINT(IDOK)
                             : key.key() == Qt::Key_Escape ? UINT(IDCANCEL)
                                                           : 0;
        if (command == 0)
            return false;
        if (m_command)
            m_command(command);
        return true;
    }

    std::function<void()> m_closed;
    std::function<void(UINT)> m_command;
};

QFont ListFont(const std::string& face, int points)
{
    QFont font(FromWin1252(face));
    if (points > 0)
        font.setPointSize(points);
    font.setBold(false);
    font.setItalic(false);
    return font;
}

} // namespace

CComboBox::CComboBox() = default;
CComboBox::~CComboBox()
{
    // The window goes with the control (its handlers call back into it); its parent may have
    // taken it down already.
    QWidget* widget = m_guard;
    m_widget = nullptr;
    if (widget && m_hook)
        widget->removeEventFilter(m_hook);
    delete widget;
}

bool CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (m_widget || !parent || !parent->GetWidget())
        return false;
    m_id = id;
    auto* combo = new CNotifyingCombo(
        parent->GetWidget(), [this] { Notify(m_id, CBN_CLOSEUP); },
        [this](UINT command) { Notify(command, BN_CLICKED); });
    const bool editable = (style & 0x3) == CBS_DROPDOWN;
    combo->setEditable(editable);
    if (editable) {
        // The field keeps what is typed as typed: no completion, nothing added to the list.
        combo->setCompleter(nullptr);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->lineEdit()->installEventFilter(combo);
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited,
                         [this](const QString&) { Notify(m_id, CBN_EDITCHANGE); });
    } else {
        combo->setInsertPolicy((style & CBS_SORT) ? QComboBox::InsertAlphabetically
                                                  : QComboBox::InsertAtBottom);
    }
    combo->setProperty("sorted", (style & CBS_SORT) != 0);
    // Closed, the list is one line high; the rectangle's height is the open list's.
    combo->move(rect.left, rect.top);
    combo->resize(rect.right - rect.left, combo->sizeHint().height());
    QObject::connect(combo, &QComboBox::activated, [this](int) { Notify(m_id, CBN_SELENDOK); });
    combo->setCurrentIndex(-1);
    Attach(combo);
    m_guard = combo;
    combo->show();
    return true;
}

QComboBox* CComboBox::GetCombo() const
{
    return static_cast<QComboBox*>(m_widget);
}

int CComboBox::AddString(const char* text)
{
    QComboBox* combo = GetCombo();
    if (!combo)
        return CB_ERR;
    const QString entry = FromWin1252(text ? text : "");
    int index = combo->count();
    if (combo->property("sorted").toBool()) {
        // The list box's order: case-insensitive, equal ones after those already there.
        index = 0;
        while (index < combo->count() &&
               QString::compare(combo->itemText(index), entry, Qt::CaseInsensitive) <= 0)
            ++index;
    }
    const int current = combo->currentIndex();
    // Qt selects the first entry of an empty list; the field's text stays as it was.
    const QString typed = combo->lineEdit() ? combo->lineEdit()->text() : QString();
    combo->insertItem(index, entry);
    combo->setCurrentIndex(current < 0 ? -1 : current >= index ? current + 1 : current);
    if (combo->lineEdit())
        combo->lineEdit()->setText(typed);
    return index;
}

int CComboBox::GetCount() const
{
    QComboBox* combo = GetCombo();
    return combo ? combo->count() : 0;
}

int CComboBox::GetCurSel() const
{
    QComboBox* combo = GetCombo();
    return combo ? combo->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index)
{
    QComboBox* combo = GetCombo();
    if (!combo || index < -1 || index >= combo->count())
        return CB_ERR;
    combo->setCurrentIndex(index);
    return index;
}

int CComboBox::SelectString(int startAfter, const char* prefix)
{
    QComboBox* combo = GetCombo();
    if (!combo || !prefix)
        return CB_ERR;
    const QString wanted = FromWin1252(prefix);
    const int count = combo->count();
    for (int step = 1; step <= count; ++step) {
        const int index = (startAfter + step) % count;
        if (combo->itemText(index).startsWith(wanted, Qt::CaseInsensitive)) {
            combo->setCurrentIndex(index);
            return index;
        }
    }
    return CB_ERR;
}

int CComboBox::FindStringExact(int startAfter, const char* text) const
{
    QComboBox* combo = GetCombo();
    if (!combo || !text)
        return CB_ERR;
    const QString wanted = FromWin1252(text);
    const int count = combo->count();
    for (int step = 1; step <= count; ++step) {
        const int index = (startAfter + step) % count;
        if (QString::compare(combo->itemText(index), wanted, Qt::CaseInsensitive) == 0)
            return index;
    }
    return CB_ERR;
}

std::string CComboBox::GetLBText(int index) const
{
    QComboBox* combo = GetCombo();
    if (!combo || index < 0 || index >= combo->count())
        return {};
    return ToWin1252(combo->itemText(index));
}

std::string CComboBox::GetWindowText() const
{
    QComboBox* combo = GetCombo();
    if (combo && combo->lineEdit())
        return ToWin1252(combo->lineEdit()->text());
    return combo && combo->currentIndex() >= 0 ? ToWin1252(combo->currentText()) : std::string();
}

void CComboBox::SetWindowText(const char* text)
{
    QComboBox* combo = GetCombo();
    if (combo && combo->lineEdit())
        combo->lineEdit()->setText(FromWin1252(text ? text : ""));
}

bool CComboBox::IsEditable() const
{
    QComboBox* combo = GetCombo();
    return combo && combo->isEditable();
}

bool CComboBox::HasFocus() const
{
    QComboBox* combo = GetCombo();
    return combo && (combo->hasFocus() || (combo->view() && combo->view()->isVisible()));
}

void CComboBox::SetFont(const std::string& face, int points)
{
    if (QComboBox* combo = GetCombo())
        combo->setFont(ListFont(face, points));
}

SIZE CComboBox::MeasureFont(const std::string& face, int points)
{
    const QFontMetrics metrics(ListFont(face, points));
    return SIZE{metrics.averageCharWidth(), metrics.height() + metrics.leading()};
}

void CComboBox::ChooseEntry(int index)
{
    QComboBox* combo = GetCombo();
    if (!combo || index < 0 || index >= combo->count())
        return;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    Notify(m_id, CBN_CLOSEUP);
}
