#pragma once
// Ottava lines: "Ottava..." (35302) asks for the kind and look in the Insert Ottava dialog and
// puts the line over the selected notes (or over the whole cursor bar when none is selected);
// 4325 and 4326 put an 8va or an 8vb there at once; "Edit Ottava" (4109) changes the look of the
// line the user opened, in every bar it spans from there on.
#include "editing/Cruise.h"
#include "resources/CommandIds.h"

#include <cstdint>

struct TOttavaSettings
{
    int16_t type = 0; // 0 8va, 1 8vb, 2 15ma
    int16_t suffix = 1;
    int16_t dashed = 1;
    int16_t courtesies = 1;
    int16_t brackets = 1;
};

class CAddOttavaTask : public CCruise
{
public:
    static constexpr int kInsert = 35302;
    static constexpr int kAdd8va = 4325;
    static constexpr int kAdd8vb = 4326;
    static constexpr int16_t kOffset = 600; // layout units from the staff's middle line

    static CAddOttavaTask* Create(CZinDoc& document, int command);

    bool Prepare() override;
    void Do() override;
    void DoItem() override {}

    const TOttavaSettings& GetSettings() const { return m_settings; }

private:
    void EditLine();
    void InsertLine();

    TOttavaSettings m_settings;
};
