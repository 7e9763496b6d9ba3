#pragma once
// CPageBtn: the status bar's previous-page and next-page buttons. A press steps one page; held,
// the button steps six pages a second until the first or last page.
#include "shell/panes/PaneBtn.h"

class CZinDoc;

class CPageBtn : public CPaneBtn
{
public:
    static constexpr int kStepTicks = 10; // 1/60 s between steps while held

    void SetStep(int16_t step) { m_step = step; }
    void SetDocument(CZinDoc* document) { m_document = document; }
    void OnClick(int x, int y) override;

private:
    int16_t m_step = 1;
    CZinDoc* m_document = nullptr;
};
