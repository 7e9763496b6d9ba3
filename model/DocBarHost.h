#pragma once
// The bar host of a score document: bars reach the document's insertion cursor through it, and
// pages draw and hit-test the document's title blocks through it. The document installs its host
// when it becomes the active one and takes it back when it goes.
#include "model/BarHost.h"

class CZinDoc;

class CDocBarHost : public IBarHost
{
public:
    explicit CDocBarHost(CZinDoc& document) : m_document(document) {}

    TScorePos* GetCursor() override;
    // On the first page the four title-page blocks: the title from the top of the margin
    // rectangle down to the first system, the instructions and the composer beside the title,
    // the copyright at the foot of the margin rectangle; on every page the headers and footers.
    void DrawTitleBlocks(CPage& page, int firstSystemTop) override;
    // The first of the eight blocks where it was last drawn on the first page that holds the
    // point; -1 on any other page or when none does.
    int HitTestTitleBlocks(CPage& page, int x, int y) override;

private:
    CZinDoc& m_document;
};
