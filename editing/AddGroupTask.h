#pragma once
// "Add Parentheses", "Add Brace" and "Add Bracket": one grouping sign per staff beside the
// selected notes of the walked voice, centred on their height; a brace or a bracket is as tall as
// they are. Parentheses on a single note put its selected heads in parentheses (or take them out)
// instead.
#include "editing/AddSlurTask.h"
#include "resources/CommandIds.h"

#include <cstdint>

class CAddGroupTask : public CAddSlurTask
{
public:
    static constexpr int8_t kDefaultHeight = 24; // points

    static CAddGroupTask* Create(CZinDoc& document, int command);

    void CreateItem() override;
    void DoItem() override;
    void Finish() override;

protected:
    void InsertItem() override;

private:
    // The heads of the first note that were selected (bit n: head n).
    uint64_t m_firstHeads = 0;
    // Whether the first note started a line before the walk marked it as this sign's start.
    bool m_firstHadLineStart = false;
};
