#pragma once
// CZinWnd: the score window, the MDI child that holds one score document's view together with
// the view's rulers: the corner box at the top left, one ruler along the top and one along the
// left edge. It titles itself "Score : " and the document's title, knows whether it was activated
// by a click inside its view (so that such a click does not edit the score), and keeps its normal
// rectangle within the MDI client area.
//
// Layout (RecalcLayout): the view asks for its rectangle in the client area (CZinView::
// CalcWindowRect, which places the rulers) and is placed there with its scroll bars.
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/MDIChildWnd.h"
#include "shell/Corner.h"
#include "shell/Ruler.h"

#include <cstdint>
#include <memory>

class CZinDoc;
class CZinView;

class CZinWnd : public CMDIChildWnd
{
public:
    CZinWnd();
    ~CZinWnd() override;

    bool IsClickActivated() const { return m_clickActivated != 0; }
    void SetClickActivated(bool on) { m_clickActivated = on ? 1 : 0; }
    CZinDoc* GetDocument() const { return m_document; }
    void SetDocument(CZinDoc* document) { m_document = document; }
    CZinView* GetZinView() const;
    CCorner& GetCorner() { return m_corner; }
    CRuler& GetHRuler() { return m_hRuler; }
    CRuler& GetVRuler() { return m_vRuler; }
    // The window that holds the view and the rulers (their parent).
    CWnd* GetClientWnd();

    // Activation of the window (activate) or of another one; sets clickActivated and makes this
    // window's document the active one.
    void OnMDIActivate(bool activate);
    // Closes the document when it agrees (its changes saved or dropped), which closes the window.
    void OnClose();
    // The window's title: "Score : ", the document's title and "*" while it has changes.
    void OnUpdateFrameTitle(bool addToTitle);
    std::string GetTitleText() const;
    // The normal rectangle (MDI client coordinates) and whether the window shows maximised.
    void GetPlacement(bool& maximized, RECT& rect) const;
    // Puts the window at r (MDI client coordinates) within the client area, or maximises it. A
    // rectangle that leaves no room in the client area (an empty or negative size, or one lying
    // outside it) gives the default placement for the document's paper instead.
    bool SetPlacement(bool maximized, const RECT& r);
    // What the window adds around the view's client area, across and down: scroll bar, frames,
    // caption and the rulers.
    SIZE GetFrameExtra() const;
    // Places the view and the rulers in the client area.
    void RecalcLayout();

protected:
    QWidget* CreateViewWidget(QWidget* client) override;
    bool HandleWidgetEvent(QWidget* widget, QEvent* event) override;

private:
    class CClientArea;
    // The default rectangle for the document's paper: at the window's left, at the top.
    RECT DefaultPlacement() const;

    uint8_t m_clickActivated = 0;
    CZinDoc* m_document = nullptr;
    CCorner m_corner;
    CRuler m_hRuler;
    CRuler m_vRuler;
    std::unique_ptr<CClientArea> m_client;
};
