#pragma once
// CSBNumeric: a number pane of the status bar: the current bar (4303) or page (4304). Editing it
// moves the document's cursor there; without a document it is inert and shows nothing.
#include "shell/controls/NumericPane.h"

class CZinDoc;

class CSBNumeric : public CNumericPane
{
public:
    static constexpr UINT kBarPane = 4303;
    static constexpr UINT kPagePane = 4304;

    void SetDocument(CZinDoc* document) { m_document = document; }
    void SetControlId(UINT id) { m_controlId = id; }
    UINT GetControlId() const { return m_controlId; }
    void OnClick(int x, int y, UINT flags) override;
    char* FormatValue(char* buffer) override;
    void OnBeginEdit() override;
    void OnEndEdit() override;

private:
    CZinDoc* m_document = nullptr;
    UINT m_controlId = 0;
};
