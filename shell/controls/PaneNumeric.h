#pragma once
// CPaneNumeric: the number field of a number pane. It draws through its pane and tells the pane
// when editing begins and ends and when the value changes, so that the pane's subclasses (the
// status bar's and the transport bar's number panes) can act on them.
#include "shell/controls/Numeric.h"

class CNumericPane;

class CPaneNumeric : public CNumeric
{
public:
    explicit CPaneNumeric(CNumericPane* pane) : m_pane(pane) {}

    void Draw() override;
    int16_t TrackDrag() override;
    void Close() override;
    void SetValue(int16_t value) override;

    CNumericPane* GetPane() const { return m_pane; }

private:
    CNumericPane* m_pane;
};
