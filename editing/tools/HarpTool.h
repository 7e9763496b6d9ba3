#pragma once
// The groups palette's harp pedal tool (button 13): places the harp pedal diagram whose settings
// were chosen before the press, at the height of the press; it follows the pointer while the
// button is held.
#include "editing/tools/EditTool.h"

class CHarpPed;

class CHarpTool : public CEditTool
{
public:
    // record: the 28-byte harp pedal record to place (its settings; null leaves a blank diagram,
    // every pedal natural).
    void BeginPlace(CZinDoc* document, CScoreItem* item, int32_t nameId,
                    const void* record) override;
    void CreateItem() override;

private:
    CHarpPed* m_created = nullptr; // the diagram in the scratch buffer
};
