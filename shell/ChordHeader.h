#pragma once
// CChordHeader: the chord palette's header strip: the labels of its choosers and, in the chord
// rectangle, the chosen chord (a chord symbol, or in guitar-frame mode the chosen frame).
#include "shell/panes/Pane.h"

class CChordWnd;

class CChordHeader : public CPane
{
public:
    bool Create(CChordWnd* palette, const QRect& rect);
    using CPane::Create;
    void Draw(const RECT& updateRect) override;

private:
    CChordWnd* m_palette = nullptr;
};
