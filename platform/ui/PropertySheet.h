#pragma once
// A property sheet: pages in tabs above OK and Cancel. A page is made the first time it is shown
// (a page the user never showed hears nothing); OK asks every page that was made to store what it
// shows (CPropertyPage::OnOK) and closes the sheet, Cancel or the close box closes it and tells
// the made pages (OnCancel). The sheet is as large as its largest page.
//
// In test mode (platform/ui/DialogAnswers.h) the sheet is answered through its pages: each page
// with a queued answer (by the page's template id) is shown in turn and given its values, then
// the sheet closes with OK, or with Cancel when one of those answers says cancel. A sheet run
// while answers are required and none of its pages has one is reported under its first page's id
// and ends with Cancel without being shown.
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogAnswers.h"
#include "resources/dialogs/DialogTemplate.h"

#include <string>
#include <utility>
#include <vector>

class CPropertyPage;
class QTabWidget;

class CPropertySheet : public CDialog
{
public:
    explicit CPropertySheet(const char* caption);
    ~CPropertySheet() override;

    // The page joins the sheet (not owned; it lives at least as long as the sheet runs).
    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    // The page at the front, -1 while the sheet is closed.
    int GetActiveIndex() const;
    // Brings the page to the front, making it on its first showing; before the sheet opens it
    // names the page it opens on. False for a page that does not exist or cannot be made.
    bool SetActivePage(int index);

    // Runs the sheet modally: IDOK or IDCANCEL.
    INT_PTR DoModal();
    // Opens the sheet modeless (tests press its buttons through SendCommand).
    bool Create(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;

private:
    void BuildTemplate();

    std::string m_caption;
    std::vector<CPropertyPage*> m_pages;
    std::vector<QWidget*> m_tabPages; // the tab widget's page for each page, while open
    QTabWidget* m_tabs = nullptr;
    int m_startPage = 0;
    bool m_switching = false;
    std::vector<TDlgItemTemplate> m_items;
    TDlgTemplate m_template{};
    std::vector<std::pair<int, TDialogAnswer>> m_answers; // page index and its answer
};
