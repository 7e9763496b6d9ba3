#pragma once
// "Layout Page...": how many systems a page holds and how many bars a system holds, for the shown
// page or for it and every later page, and the systems and pages of the score rebuilt to match.
// The new layout is first written as two tables - the bars of each system and the systems of each
// page, in order - which the score's systems and pages then take; bars are added at the end when
// the systems ask for more than the score has. Each moved system keeps its distance from the
// system above it (or, starting a page, from the page's top).
//
// What holds: the tables cover the score exactly once done (a multi-measure rest counts as one bar
// of its system and takes its whole span with it); the score's default bars per system and
// systems per page are the same after the task as before it, though pages added by the change
// take the new counts.
#include "editing/Cruise.h"

#include <cstdint>
#include <vector>

class CPageLayoutTask : public CCruise
{
public:
    static constexpr int kCommand = 33002;
    static constexpr int kMostSystems = 4096;
    static constexpr int kMostPages = 1024;

    static CPageLayoutTask* Create(CZinDoc& document);

    // The dialog; false on Cancel.
    bool Prepare() override;
    void Do() override;

    // Without the dialog: systems per page and bars per system (0 keeps the counts as they are),
    // for the shown page or, with allRemaining, from it to the end.
    void SetLayout(int16_t systems, int16_t bars, bool allRemaining);

    // The tables of the last Do: bars of each system, systems of each page.
    const std::vector<int16_t>& GetSystemTable() const { return m_systemTable; }
    const std::vector<int16_t>& GetPageTable() const { return m_pageTable; }

private:
    // The bars of each system, walking the score's systems and bars from the first.
    void BuildSystemTable(int16_t shown, int affectedEnd);
    // The systems of each page; defaultSystems for pages beyond the existing ones.
    void BuildPageTable(int16_t shown);
    // The score's systems and pages take the tables (the distances measured before from the
    // shown page's first system on, and turned back after).
    void ApplyTables(int firstSystem);

    uint16_t m_allRemaining = 0;
    int16_t m_systems = 0; // systems per page; 0 keeps each page's count
    int16_t m_bars = 0;    // bars per system; 0 keeps each system's count
    std::vector<int16_t> m_systemTable;
    std::vector<int16_t> m_pageTable;
};
