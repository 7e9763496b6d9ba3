#pragma once
// Spacing left for idle time. An edit that re-spaces many bars (a new meter over the rest of the
// score) spaces those on the pages on screen at once and leaves the others to the idle time, so
// that the page comes back first. Without a score window nothing waits. Whatever reads or changes
// the score next (a command, a task, undo and redo, a key, saving, printing, scrolling the window,
// the status bar's page count, the idle work) finishes the waiting bars first; drawing a page
// finishes those on the page.
//
// An edit may leave more than spacing: the rest of its own work on the bars past the pages on
// screen (a new meter retimes them and sends their items past the new bar end on; bars put in or
// taken out move every later system's bars along, and those systems are wrapped again). That work
// waits in the same way and is finished first, in one go, wherever the waiting spacing is
// finished; drawing a page it reaches finishes all of it. One piece of work waits at a time in a
// document, and each document's waits on its own.
#include <cstdint>

class CBar;
class CZinDoc;

// The rest of an edit, left for idle time.
class IWaitingWork
{
public:
    virtual ~IWaitingWork() = default;
    // The work reaches bars on the page.
    virtual bool Reaches(int page) const = 0;
    // Does the work. It is no longer waiting when this is called.
    virtual void Finish() = 0;
};

// The bar of the document's score may wait: the document has a score window and the bar's page
// is not on screen.
bool DefersSpacing(const CZinDoc& document, const CBar& bar);
void DeferSpacing(CZinDoc& document, int16_t bar);
// Finishes the waiting work, then spaces the waiting bars: page < 0 every one, else those on the
// page (and the work when it reaches the page).
void FinishDeferredSpacing(CZinDoc& document, int page = -1);
bool HasDeferredSpacing(const CZinDoc& document);

// Whether an edit may leave work to idle time at all: only the score window reads the score until
// then (no piano roll open on it, nothing playing).
bool DefersWork(CZinDoc& document);
// The work waits until the next finish of its document (what the document has waiting is
// finished first). Not owned: its owner withdraws it before it goes.
void DeferWork(CZinDoc& document, IWaitingWork& work);
// The work no longer waits in the document, undone (the document goes).
void WithdrawWork(CZinDoc& document, const IWaitingWork& work);
