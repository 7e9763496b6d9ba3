#pragma once
// CRuler: one of the two rulers of a score window, along the top or the left edge of the view.
// It shows inches (sixteenths marked) or centimetres (millimetres marked) of the pages at the
// document's zoom, restarting at every page and following the view's scroll position, and
// carries a cursor mark: a line drawn inverted at `mark`, so that drawing it again removes it.
//
// What holds: the mark is drawn exactly when `mark` is not -1.
#include "shell/panes/Pane.h"

#include <cstdint>

class CZinDoc;
class CScrollView32;

class CRuler : public CPane
{
public:
    static constexpr int kThickness = 16; // pixels
    static constexpr int kPageGap = 6;    // pixels between and around the pages

    void SetDocument(CZinDoc* document) { m_document = document; }
    CZinDoc* GetDocument() const { return m_document; }
    // The view whose scroll position the ruler follows (none: position 0).
    void SetView(CScrollView32* view) { m_view = view; }
    void SetHorizontal(bool horizontal) { m_horizontal = horizontal ? 1 : 0; }
    bool IsHorizontal() const { return m_horizontal != 0; }
    int32_t GetMark() const { return m_mark; }

    void Draw(const RECT& updateRect) override;
    // Moves the cursor mark to n pixels along the ruler (-1: none).
    void SetMark(int32_t n);

private:
    void DrawInches(const RECT& update, int pitch, int scroll);
    void DrawCentimetres(const RECT& update, int pitch, int scroll);
    // One tick from `from` to 16 across the ruler at p along it.
    void DrawTick(int p, int from);
    void DrawNumberAt(int p, int number);
    // The mark's line in the current drawing context, inverted.
    void InvertMarkLine(int32_t position);

    CZinDoc* m_document = nullptr;
    CScrollView32* m_view = nullptr;
    int32_t m_mark = -1;
    uint8_t m_horizontal = 1;
};
