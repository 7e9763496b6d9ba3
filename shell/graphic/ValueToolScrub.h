#pragma once
// The lane's scrub tool: on the lane it paints values exactly as the draw tool.
#include "shell/graphic/ValueToolDraw.h"

class CValueToolScrub : public CValueTool
{
public:
    CValueToolScrub();

    void OnLButtonDown(CWnd* view, UINT flags, int x, int y) override;
    void OnMouseMove(CWnd* view, UINT flags, int x, int y) override;
    void OnLButtonUp(CWnd* view, UINT flags, int x, int y) override;
    void OnCancelMode(CWnd* view) override;

private:
    CValueToolDraw m_draw;
};
