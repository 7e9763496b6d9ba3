#pragma once
// The behaviour of jump marks (CJumper, kind 48) and the base of the text jumps' and endings'
// handlers: a repeat mark draws nothing of its own (the bar draws its barline), its edit opens
// the repeat or jump dialog, and it is stored as its four bytes raw and three 16-bit fields
// big-endian, read as one raw block and converted in place.
#include "model/BarItemHandler.h"

#include <cstdint>

class CJumper;

class CJumperHandler : public CBarItemHandler
{
public:
    void Draw(CScoreItem& item) const override {}
    void Edit(CScoreItem& item, int32_t value1, int32_t value2) const override;
    int16_t ComputeLength(const CScoreItem& item) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;
    bool CanDragCopy(const CScoreItem& item) const override;
    bool IsMovable(const CScoreItem& item) const override;
    bool IsStaffAttached(const CBarItem& item) const override { return false; }
    void DrawInContext(CBarItem& item) const override {}

    // The operation jump marks add.
    virtual void Init(CJumper& jumper, uint8_t subtype) const;

protected:
    // The jump body (the four bytes and three 16-bit fields) for the subclasses' stored forms.
    static void WriteJumpFields(const CJumper& jumper, CChunkStream& stream);
    static void ReadJumpFields(CJumper& jumper, CChunkStream& stream);
};

const CJumperHandler& JumperHandler();
