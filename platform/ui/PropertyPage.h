#pragma once
// One page of a property sheet: a dialog template shown inside the sheet's tab, made the first
// time the page is shown. The sheet's OK and Cancel close the sheet; the page's OnOK stores what
// it shows (only pages that were made hear it), and OnSetActive hears each time the page comes to
// the front. A spin control is a small vertical scroll bar that steps the number of its buddy, the
// edit whose id is one below its own, within the range SetSpinRange gives.
#include "platform/ui/Dialog.h"

#include <string>
#include <vector>

class CPropertySheet;

class CPropertyPage : public CDialog
{
public:
    // caption: the tab's text; null for the template's caption.
    explicit CPropertyPage(UINT templateId, const char* caption = nullptr);
    ~CPropertyPage() override;

    UINT GetPageTemplateId() const { return m_pageTemplateId; }
    std::string GetCaption() const;
    bool IsCreated() const { return GetWidget() != nullptr; }
    CPropertySheet* GetSheet() const { return m_sheet; }

    // The page came to the front (it exists by then).
    virtual bool OnSetActive() { return true; }
    // The sheet was closed with OK: the page stores what it shows. Ends nothing.
    void OnOK() override {}
    // The sheet was cancelled or closed. Ends nothing.
    void OnCancel() override {}
    // Enter and Escape on a page, and its OK and Cancel ids, go to the sheet.
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    using CDialog::OnCommand;
    // Steps a spin control's buddy; other scroll bars are the page's own.
    void OnScrollBar(int id, int code, int pos) override;

    // Spin controls (after the page is made).
    void SetSpinRange(int spinId, int lower, int upper);
    bool IsSpin(int id) const;

private:
    friend class CPropertySheet;
    // Makes the page inside parent; false when its template does not exist.
    bool CreatePage(CPropertySheet* sheet, QWidget* parent);

    struct TSpin
    {
        int id;
        int lower, upper;
    };
    UINT m_pageTemplateId;
    std::string m_caption;
    CPropertySheet* m_sheet = nullptr;
    std::vector<TSpin> m_spins;
};
