/*
 * Shows pages as tabs in a dialog whose template is computed from the pages' own templates.
 * DoModal and Create build that template first, then OnInitDialog adds the tabs and opens the
 * start page through SetActivePage, which makes a page on its first showing. A user's tab click
 * takes the same path through the currentChanged signal. OK and Cancel reach the pages that were
 * made before the dialog ends, and OnDestroy detaches those pages from the tabs.
 */
#include "platform/ui/PropertySheet.h"

#include "platform/Text1252.h"
#include "platform/ui/PropertyPage.h"

#include <QTabWidget>

#include <algorithm>

namespace {

// A sheet has no resource of its own: its template is made from its pages' sizes.
constexpr uint16_t kSheetTemplateId = 0;
// Dialog units around the pages and of the tab row.
constexpr int kSheetMargin = 4;
constexpr int kTabRow = 16;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;

} // namespace

CPropertySheet::CPropertySheet(const char* caption) : m_caption(caption ? caption : "") {}

CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (page)
        m_pages.push_back(page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[std::size_t(index)] : nullptr;
}

int CPropertySheet::GetActiveIndex() const
{
    return m_tabs ? m_tabs->currentIndex() : -1;
}

bool CPropertySheet::SetActivePage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page)
        return false;
    // While the sheet is closed the index is only remembered; the page is made when OnInitDialog
    // comes to it.
    if (!m_tabs) {
        m_startPage = index;
        return true;
    }
    // The page is made before its tab is switched to, so a failed call from the program leaves the
    // front tab as it was.
    if (!page->IsCreated() && !page->CreatePage(this, m_tabPages[std::size_t(index)]))
        return false;
    if (m_tabs->currentIndex() != index) {
        // setCurrentIndex emits currentChanged; the flag keeps the handler from entering
        // SetActivePage again, which would call OnSetActive twice.
        m_switching = true;
        m_tabs->setCurrentIndex(index);
        m_switching = false;
    }
    page->OnSetActive();
    return true;
}

void CPropertySheet::BuildTemplate()
{
    // These are the smallest page sizes, used also when no page has a template.
    int pageWidth = 100, pageHeight = 50;
    for (CPropertyPage* page : m_pages)
        if (const TDlgTemplate* dlg = FindDialogTemplate(page->GetPageTemplateId())) {
            pageWidth = std::max<int>(pageWidth, dlg->cx);
            pageHeight = std::max<int>(pageHeight, dlg->cy);
        }
    // For a largest page of 200 by 100 the tabs are 208 wide, the buttons stand at y 128, the
    // sheet is 216 by 146, Cancel is at x 162 and OK at x 108.
    const int tabsWidth = pageWidth + 2 * kSheetMargin;
    const int buttonsY = kSheetMargin + kTabRow + pageHeight + 2 * kSheetMargin;
    const int width = tabsWidth + 2 * kSheetMargin;
    const int cancelX = width - kSheetMargin - kButtonWidth;
    const int okX = cancelX - kSheetMargin - kButtonWidth;
    m_items = {
        {IDOK, EDlgControl::kDefButton, int16_t(okX), int16_t(buttonsY), kButtonWidth,
         kButtonHeight, "OK", 0},
        {IDCANCEL, EDlgControl::kPushButton, int16_t(cancelX), int16_t(buttonsY), kButtonWidth,
         kButtonHeight, "Cancel", 0},
    };
    // The template points into m_caption and m_items, so both must stay unchanged for as long as
    // the template is in use.
    m_template = {kSheetTemplateId, m_caption.c_str(),
                  int16_t(width),   int16_t(buttonsY + kButtonHeight + kSheetMargin),
                  "MS Sans Serif",  8,
                  m_items.data(),   int16_t(m_items.size())};
}

INT_PTR CPropertySheet::DoModal()
{
    // Test mode: the pages' answers become the sheet's.
    m_answers.clear();
    bool ok = true;
    for (int i = 0; i < GetPageCount(); ++i)
        if (std::optional<TDialogAnswer> answer =
                TakeDialogAnswer(m_pages[std::size_t(i)]->GetPageTemplateId())) {
            // A single cancel among the answers turns the whole sheet's result to cancel, though
            // every answered page is still shown.
            ok = ok && answer->ok;
            m_answers.emplace_back(i, std::move(*answer));
        }
    if (!m_answers.empty()) {
        // The sheet's result is reported under the first page answered, as the script named it.
        TDialogAnswer sheet{kSheetTemplateId, {}, ok, m_answers.front().second.source};
        sheet.reportedId = m_answers.front().second.templateId;
        // Queued before CDialog::DoModal runs, under the id the sheet's own template carries;
        // m_answers keeps the page values for OnInitDialog.
        QueueDialogAnswer(std::move(sheet));
    } else if (AreDialogAnswersRequired()) {
        TDialogAnswer missing{m_pages.empty() ? kSheetTemplateId
                                              : m_pages.front()->GetPageTemplateId(),
                              {},
                              false,
                              {}};
        ReportDialogAnswerFailure(missing, "it opened without an answer");
        return IDCANCEL;
    }
    BuildTemplate();
    const INT_PTR result = CDialog::DoModal(&m_template);
    m_answers.clear();
    return result;
}

bool CPropertySheet::Create(CWnd* parent)
{
    BuildTemplate();
    return CDialog::Create(&m_template, parent);
}

bool CPropertySheet::OnInitDialog()
{
    const int pageWidth = m_template.cx - 2 * kSheetMargin;
    // This undoes the sums of BuildTemplate: with buttons at y 128 the tabs are 120 high from y 4,
    // ending 4 units above the buttons.
    const int tabsHeight = m_items.front().y - 2 * kSheetMargin;
    m_tabs = new QTabWidget(GetWidget());
    m_tabs->setGeometry(MapDialogRect(kSheetMargin, kSheetMargin, pageWidth, tabsHeight));
    m_tabPages.clear();
    for (CPropertyPage* page : m_pages) {
        auto* tabPage = new QWidget;
        m_tabPages.push_back(tabPage);
        m_tabs->addTab(tabPage, FromWin1252(page->GetCaption().c_str()));
    }
    m_tabs->show();
    // Connected only after the tabs are added, since the first addTab already emits currentChanged
    // and would make page 0 even when another page is to open.
    QObject::connect(m_tabs, &QTabWidget::currentChanged, [this](int index) {
        if (!m_switching)
            SetActivePage(index);
    });
    // A start index beyond the end opens the last page. The inner max keeps the bounds in order
    // for a sheet without pages, where SetActivePage just returns false.
    SetActivePage(std::clamp(m_startPage, 0, std::max(0, GetPageCount() - 1)));
    for (auto& [index, answer] : m_answers) {
        if (!SetActivePage(index)) {
            ReportDialogAnswerFailure(answer, "its page cannot be made");
            EndDialog(IDCANCEL);
            return false;
        }
        // SetActivePage has made the page by now, so its controls exist to take the values.
        if (!m_pages[std::size_t(index)]->GiveAnswerValues(answer)) {
            EndDialog(IDCANCEL);
            return false;
        }
    }
    return true;
}

void CPropertySheet::OnOK()
{
    for (CPropertyPage* page : m_pages)
        if (page->IsCreated())
            page->OnOK();
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel()
{
    for (CPropertyPage* page : m_pages)
        if (page->IsCreated())
            page->OnCancel();
    EndDialog(IDCANCEL);
}

void CPropertySheet::OnDestroy()
{
    // The pages' windows go with their own objects, not as children of the tabs.
    for (CPropertyPage* page : m_pages)
        if (QWidget* widget = page->GetWidget()) {
            widget->setParent(nullptr);
            page->DestroyWindow();
        }
    // With m_tabs null, GetActiveIndex gives -1 and SetActivePage goes back to choosing the start
    // page for the next opening.
    m_tabs = nullptr;
    m_tabPages.clear();
    CDialog::OnDestroy();
}
