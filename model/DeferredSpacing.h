#pragma once
// Spacing left for idle time. An edit that re-spaces many bars (a new meter over the rest of the
// score) spaces those on the pages on screen at once and leaves the others to the idle time, so
// that the page comes back first. Without a score window nothing waits. Whatever reads or changes
// the score next (a command, a task, undo and redo, a key, saving, the idle work) finishes the
// waiting bars first; drawing a page finishes those on the page.
#include <cstdint>

class CBar;
class CZinDoc;

// The bar of the document's score may wait: the document has a score window and the bar's page
// is not on screen.
bool DefersSpacing(const CZinDoc& document, const CBar& bar);
void DeferSpacing(CZinDoc& document, int16_t bar);
// Spaces the waiting bars: page < 0 every one, else those on the page.
void FinishDeferredSpacing(CZinDoc& document, int page = -1);
bool HasDeferredSpacing(const CZinDoc& document);
