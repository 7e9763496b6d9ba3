#pragma once
// CMenuBtn: a command button that shows a text label, and a drop-down arrow when it opens a menu.
#include "shell/panes/CmdBtn.h"

#include <string>

class CMenuBtn : public CCmdBtn
{
public:
    static constexpr int kArrowBitmap = 107;
    static constexpr int kArrowImage = 13;

    bool Create(CWnd* parent, const QRect& rect, uint32_t commandId, bool dropArrow);
    using CCmdBtn::Create;
    void SetLabel(const char* text);
    const std::string& GetLabel() const { return m_label; }
    void DrawImage() override;

private:
    uint8_t m_dropArrow = 0;
    std::string m_label;
};
