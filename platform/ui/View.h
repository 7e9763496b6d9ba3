#pragma once
// A view: the window that shows a document inside a child frame. Commands it does not handle go
// on to its document.
#include "platform/ui/Wnd.h"

class CDocument;
class CMDIChildWnd;

class CView : public CWnd
{
public:
    CDocument* GetDocument() const { return m_document; }
    CMDIChildWnd* GetParentFrame() const { return m_frame; }

    // After the view and its document are connected.
    virtual void OnInitialUpdate() {}
    // The document changed; hint says what (the sender's meaning).
    virtual void OnUpdate(CView* sender, LPARAM hint) {}

    bool OnCmdMsg(UINT id, int code, CCmdUI* cmdUI) override;

private:
    friend class CDocument;
    friend class CMDIChildWnd;
    CDocument* m_document = nullptr;
    CMDIChildWnd* m_frame = nullptr;
};
