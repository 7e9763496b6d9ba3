#pragma once
// "Respace Staves...": the shown page (and with All remaining pages every later one) takes the
// distances between staves, systems and groups chosen in the dialog, spaces its staves and systems
// again, and may then move staves apart where their items collide and spread the systems down to
// the bottom of the page. The distances also become the score's defaults; Undo brings back the
// old defaults with the old pages.
#include "editing/Cruise.h"

#include <cstdint>

class CRespaceTask : public CCruise
{
public:
    static constexpr int kCommand = 33010;

    static CRespaceTask* Create(CZinDoc& document);

    // The settings start from the shown page's distances (or the score's defaults on first use);
    // false on Cancel.
    bool Prepare() override;
    void Do() override;
    void Undo() override;

private:
    int16_t ShownPage() const;

    // The score's default distances (staff, system, group) on the other side of Undo.
    int16_t m_otherDefaults[3] = {};
    uint8_t m_defaultsSaved = 0;
};
