#pragma once
// CTPNumeric: a number pane of the transport bar; in a position box it is the bar, beat or tick
// field and tells its box when its value changed.
#include "shell/controls/NumericPane.h"

#include <functional>

class CTPNumeric : public CNumericPane
{
public:
    // Called with the pane after each change of its value.
    void SetChangeHandler(std::function<void()> handler) { m_onChange = std::move(handler); }
    void OnValueChanged() override
    {
        if (m_onChange)
            m_onChange();
    }

private:
    std::function<void()> m_onChange;
};
