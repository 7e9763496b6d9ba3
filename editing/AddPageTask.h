#pragma once
// "Insert Page..." and "Delete Page...": pages added before or after the cursor's page, each a
// copy of its neighbour's shape (as many systems of as many empty bars), or the bars of pages
// from the cursor's page on deleted. The spans that reach over the new bars or into the deleted
// ones are grown or cut back as Insert and Delete Measure do. Page texts follow their pages:
// those shown only on a deleted page go with it, and those on later pages move with them.
//
// What holds: after Insert After the cursor stands at the first bar of the first new page; the
// score always keeps at least one bar.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

#include <cstdint>

class CAddPageTask : public CCruise
{
public:
    // The most pages one Insert Page puts in.
    static constexpr int16_t kLargestInsert = 100;

    static CAddPageTask* Create(CZinDoc& document, int command);

    // The dialog: how many pages, and for Insert on which side; false on Cancel.
    bool Prepare() override;
    void Do() override;

    // Without the dialog: the pages to add or delete at the cursor's page.
    void SetPages(int16_t count, bool after);

private:
    void InsertPages();
    void DeletePages();
    // The page texts once the pages at..at+count-1 of the score's pagesBefore are gone.
    void MovePageTexts(int pagesBefore);

    uint8_t m_insert = 1;
    uint8_t m_after = 1;
    int16_t m_at = 0;
    int16_t m_count = 1;
};
