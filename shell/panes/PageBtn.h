#pragma once
// CPageBtn: the status bar's previous-page and next-page buttons. A press steps one page; held,
// the button steps six pages a second until the first or last page. Its image stands at (3, 1),
// a pixel further right and down while pressed; a disabled button shows it embossed.
#include "shell/panes/PaneBtn.h"

class CZinDoc;

class CPageBtn : public CPaneBtn
{
public:
    static constexpr int kStepTicks = 10; // 1/60 s between steps while held
    static constexpr int kImageX = 3;     // pixels: where the image stands
    static constexpr int kImageY = 1;

    void SetStep(int16_t step) { m_step = step; }
    void SetDocument(CZinDoc* document) { m_document = document; }
    void OnClick(int x, int y) override;
    void DrawImage() override;

private:
    int16_t m_step = 1;
    CZinDoc* m_document = nullptr;
};
