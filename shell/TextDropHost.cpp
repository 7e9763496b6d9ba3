/*
 * Passes the requests of text items on to the drop resolver, the page pane and the main tool bar,
 * keeping no state of its own.
 */
#include "shell/TextDropHost.h"

#include "editing/DetachedDrop.h"
#include "model/ScoreContext.h"
#include "model/ZinDoc.h"
#include "notation/Text.h"
#include "shell/panes/MainToolBar.h"
#include "shell/panes/PagePane.h"
#include "shell/panes/PaneClicks.h"
#include "shell/panes/ToolBtn.h"

bool CTextDropHost::ResolveDrop(CText&, TScorePos& dropPlace, TScorePos& endPlace,
                                TTextDropTarget& target)
{
    // The text itself plays no part in the result: both places and the target are handed on with
    // one fixed staff rule.
    return CDetachedDrop::Resolve(dropPlace, endPlace, CDetachedDrop::EStaffRule::BelowFirstVisible,
                                  target);
}

void CTextDropHost::OnTextToolClick(POINT point, CText& text)
{
    CZinDoc* document = gScoreContext.document;
    // Without a document, or when its page pane is not a CPagePane, the pointer is null and the
    // click is dropped.
    auto* pane = document ? dynamic_cast<CPagePane*>(document->GetPagePane()) : nullptr;
    if (pane)
        CPaneClicks(*pane).OnTextToolClick(int(point.x), int(point.y), &text);
}

void CTextDropHost::SetToolImage(int toolId, int image)
{
    CMainToolBar* bar = CMainToolBar::Get();
    if (CToolBtn* button = bar ? bar->GetToolButton(int16_t(toolId)) : nullptr)
        button->SetImage(int16_t(image));
}
