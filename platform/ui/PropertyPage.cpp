/*
 * Makes a sheet's page from its dialog template and works its spin controls. The page keeps a
 * range for each spin bar; a scroll event reads the number in the buddy edit, steps it within that
 * range and writes it back to the edit and the bar. Its OK and Cancel clicks are passed to the
 * sheet, which decides when to close.
 */
#include "platform/ui/PropertyPage.h"

#include "platform/ui/PropertySheet.h"
#include "resources/dialogs/DialogTemplate.h"

#include <QScrollBar>

#include <algorithm>
#include <charconv>

CPropertyPage::CPropertyPage(UINT templateId, const char* caption)
    : m_pageTemplateId(templateId), m_caption(caption ? caption : "")
{
}

CPropertyPage::~CPropertyPage() = default;

std::string CPropertyPage::GetCaption() const
{
    if (!m_caption.empty())
        return m_caption;
    const TDlgTemplate* dlg = FindDialogTemplate(m_pageTemplateId);
    return dlg && dlg->caption ? dlg->caption : "";
}

bool CPropertyPage::CreatePage(CPropertySheet* sheet, QWidget* parent)
{
    m_sheet = sheet;
    // Ranges belong to one making of the page, so SetSpinRange has to be called again after each
    // CreatePage.
    m_spins.clear();
    return CreateEmbedded(FindDialogTemplate(m_pageTemplateId), parent);
}

bool CPropertyPage::OnCommand(WPARAM wParam, LPARAM)
{
    const unsigned id = LoWord(wParam);
    if (HiWord(wParam) == BN_CLICKED && (id == unsigned(IDOK) || id == unsigned(IDCANCEL))) {
        // Without a sheet the click is still taken as handled, and nothing closes.
        if (m_sheet)
            m_sheet->SendCommand(id, BN_CLICKED);
        return true;
    }
    return false;
}

void CPropertyPage::SetSpinRange(int spinId, int lower, int upper)
{
    // A second call for the same spin replaces its range, so each id has one entry.
    auto it = std::find_if(m_spins.begin(), m_spins.end(),
                           [spinId](const TSpin& spin) { return spin.id == spinId; });
    if (it == m_spins.end())
        m_spins.push_back({spinId, lower, upper});
    else
        *it = {spinId, lower, upper};
    // The bar's own position follows the buddy's number (a position is what a script answers).
    if (auto* bar = qobject_cast<QScrollBar*>(GetDlgItem(spinId)))
        bar->setRange(lower, upper);
}

bool CPropertyPage::IsSpin(int id) const
{
    return std::any_of(m_spins.begin(), m_spins.end(),
                       [id](const TSpin& spin) { return spin.id == id; });
}

void CPropertyPage::OnScrollBar(int id, int code, int pos)
{
    auto it = std::find_if(m_spins.begin(), m_spins.end(),
                           [id](const TSpin& spin) { return spin.id == id; });
    if (it == m_spins.end())
        return;
    const std::string text = GetDlgItemText(id - 1);
    // from_chars leaves value alone when the text is no number, so an empty edit steps from the
    // lower bound.
    int value = it->lower;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (!StepSpinValue(value, code, pos, it->lower, it->upper))
        return;
    SetDlgItemText(id - 1, std::to_string(value).c_str());
    if (auto* bar = qobject_cast<QScrollBar*>(GetDlgItem(id)))
        bar->setValue(value);
}
