#include "platform/ui/ComboBox.h"

#include "platform/Text1252.h"
#include "platform/ui/WndHook.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>

namespace {

// Qt's combo box that tells when its list closes.
class CNotifyingCombo : public QComboBox
{
public:
    CNotifyingCombo(QWidget* parent, std::function<void()> closed)
        : QComboBox(parent), m_closed(std::move(closed))
    {
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (m_closed)
            m_closed();
    }

private:
    std::function<void()> m_closed;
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
    auto* combo = new CNotifyingCombo(parent->GetWidget(), [this] {
        if (m_notify)
            m_notify(m_id, CBN_CLOSEUP);
    });
    combo->setEditable(false);
    combo->setInsertPolicy((style & CBS_SORT) ? QComboBox::InsertAlphabetically
                                              : QComboBox::InsertAtBottom);
    combo->setProperty("sorted", (style & CBS_SORT) != 0);
    // Closed, the list is one line high; the rectangle's height is the open list's.
    combo->move(rect.left, rect.top);
    combo->resize(rect.right - rect.left, combo->sizeHint().height());
    QObject::connect(combo, &QComboBox::activated, [this](int) {
        if (m_notify)
            m_notify(m_id, CBN_SELENDOK);
    });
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
    combo->insertItem(index, entry);
    combo->setCurrentIndex(current < 0 ? -1 : current >= index ? current + 1 : current);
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
    return combo && combo->currentIndex() >= 0 ? ToWin1252(combo->currentText()) : std::string();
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
    if (m_notify)
        m_notify(m_id, CBN_CLOSEUP);
}
