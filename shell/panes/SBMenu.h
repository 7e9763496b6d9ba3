#pragma once
// CSBMenu: a drop-down menu button of the status bar (view, track, voice). A click with a
// document opens its menu at the button's top right corner; the status bar says which.
#include "shell/panes/MenuBtn.h"

class CZinDoc;

class CSBMenu : public CMenuBtn
{
public:
    void SetDocument(CZinDoc* document) { m_document = document; }
    CZinDoc* GetDocument() const { return m_document; }
    void OnClick(int x, int y, UINT flags) override;

private:
    CZinDoc* m_document = nullptr;
};
