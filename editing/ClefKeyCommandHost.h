#pragma once
// What clefs, key signatures and multi-measure rests ask of the editing subsystem: their editing
// command goes to the current document (the one whose score is current) as a menu command would,
// through the document shell's command entry; and the current mouse tool.
#include "notation/ClefKeyHost.h"

class CClefKeyCommandHost : public IClefKeyHost
{
public:
    void PostDocumentCommand(int commandId) override;
    int GetCurrentToolId() const override;
};
