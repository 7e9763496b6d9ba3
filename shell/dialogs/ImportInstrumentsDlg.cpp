/*
 * Offers a list of names for multiple choice and hands the chosen ones back through the caller's
 * own vector, with each selection change sent round as a command so that OnCommand can switch OK
 * on or off.
 */
#include "shell/dialogs/ImportInstrumentsDlg.h"

#include <QListWidget>

namespace {

constexpr int kNamesList = 8801;

} // namespace

bool CImportInstrumentsDlg::OnInitDialog()
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kNamesList));
    if (list) {
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        list->setSortingEnabled(true);
        QObject::connect(list, &QListWidget::itemSelectionChanged,
                         [this] { SendCommand(kNamesList, LBN_SELCHANGE); });
    }
    for (const std::string& name : m_names)
        ListAddString(kNamesList, name.c_str());
    if (list)
        list->scrollToTop();
    // Nothing is selected at the start; the first selection change turns OK on.
    EnableDlgItem(IDOK, false);
    return true;
}

bool CImportInstrumentsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (static_cast<int>(wParam & 0xFFFF) == kNamesList && (wParam >> 16) == LBN_SELCHANGE) {
        auto* list = qobject_cast<QListWidget*>(GetDlgItem(kNamesList));
        EnableDlgItem(IDOK, list && !list->selectedItems().isEmpty());
        return true;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CImportInstrumentsDlg::OnOK()
{
    // The list holds the texts itself, so the vector can be emptied before it is refilled. Without
    // OK it stays as the caller passed it.
    m_names.clear();
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(kNamesList)))
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->isSelected())
                m_names.push_back(ListGetText(kNamesList, row));
    EndDialog(IDOK);
}
