#pragma once
// CControllerLabelView: the value scale left of the controller lane (row 2, column 0): numbers at
// the lane's grid values, scrolled vertically together with the lane. All value conversions are
// its partner lane's; without a partner nothing is drawn or scrolled.
//
// What holds: the splitter sends the row's scroll-bar messages to the lane and to this pane, which
// apply the same codes, so both keep the same top value.
#include "shell/graphic/SplitterView.h"

class CControllerView;

class CControllerLabelView : public CSplitterView
{
public:
    void BindToFrame() override;
    void OnUpdate(CView*, LPARAM) override {}
    bool OnEraseBkgnd(CDC* dc) override;
    void OnDraw(CDC* dc) override;
    void OnSize(int cx, int cy) override;
    bool OnScroll(UINT scrollCode, int pos, bool doScroll) override;

    // The value at the top pixel row; the pane is invalidated.
    void SetTopValue(int value);
    int GetTopValue() const { return m_topValue; }
    CControllerView* GetPartner() const { return m_partner; }
    // The row's vertical scroll bar: a page of the client height, range 0..max, position
    // max - top value.
    void UpdateVScrollBar();

private:
    void DrawLabel(CDC& dc, int number, int y, int alignment);

    CControllerView* m_partner = nullptr; // not owned
    int m_topValue = 127;
    int m_width = 0; // client pixels
    int m_height = 0;
};
