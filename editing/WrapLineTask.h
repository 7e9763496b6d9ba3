#pragma once
// "Increase Systems on Page" and "Decrease Systems on Page": the shown page pulls the next page's
// first system onto itself, or pushes its last system on to the next page, and the later pages
// flow again. On the last page Increase adds a system of new empty bars (as many as the page's
// bars per system) and Decrease changes nothing.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

class CWrapLineTask : public CCruise
{
public:
    static CWrapLineTask* Create(CZinDoc& document, int command);

    void Do() override;

private:
    // A system of empty bars at the end of the last page.
    void AddSystem(int16_t pageIndex);
};
