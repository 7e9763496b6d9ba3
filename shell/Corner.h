#pragma once
// CCorner: the box at the top left of a score window where its two rulers meet. A click on it
// switches the rulers of every score window between inches and centimetres (the preferences'
// metric flag).
#include "shell/panes/Pane.h"

class CZinDoc;
class CZinView;

class CCorner : public CPane
{
public:
    void SetDocument(CZinDoc* document) { m_document = document; }
    void SetView(CZinView* view) { m_view = view; }

    void Draw(const RECT& updateRect) override;
    void OnClick(int x, int y, UINT flags) override;

private:
    CZinDoc* m_document = nullptr;
    CZinView* m_view = nullptr;
};
