#pragma once
// The behaviour of key signatures (CKeySig, kind 23): where and whether the signature is drawn
// (the glyphs themselves are the staff's), its bounds, deletion (every signature at the same
// place goes, and the accidentals of the bar are set again), editing through the key-change
// command, its bar range, and the stored forms. A key signature is never dragged, copied by a
// drag or selected by a click, and always belongs to voice 0.
//
// The chunk form inside "BDAT" is key, previous key, concert key, the flags byte with its bits
// reversed, clef, symbol count, then x offset and second offset (big-endian, divided by 5). It is
// read as one raw block and converted in place (ConvertRaw); a record too short for its fields
// is marked deleted.
#include "model/BarItemHandler.h"

class CKeySigHandler : public CBarItemHandler
{
public:
    void Draw(CScoreItem& item) const override;
    void Edit(CScoreItem& item, int32_t value1, int32_t value2) const override;
    void GetBounds(CScoreItem& item, RECT& bounds) const override;
    CDragTask* CreateDragTask(CScoreItem& item, int16_t hitPart) const override;
    void WriteBody(const CScoreItem& item, CChunkStream& stream) const override;
    void ConvertRaw(CScoreItem& item) const override;
    bool CanDragCopy(const CScoreItem& item) const override { return false; }
    bool IsMovable(const CScoreItem& item) const override { return false; }
    bool IsSelectable(const CScoreItem& item) const override { return false; }

    void DeleteSelection(CBarItem& item) const override {}
    void MarkDeleted(CBarItem& item) const override;
    int GetBarRange(CBarItem& item, int& first, int& last, const CTrkBar& trkBar) const override;
    int16_t GetValue(const CBarItem& item) const override;
    void SetVoice(CBarItem& item, int voice) const override;
    void SetValue(CBarItem& item, int16_t value) const override;
    void SetXOffset(CBarItem& item, int16_t offset) const override;
    bool UsesVoiceColour(const CBarItem& item) const override { return false; }
};

const CKeySigHandler& KeySigHandler();

// The last bar of a clef's or key signature's range: the bar of the next live item of the same
// kind and voice after it (in its own store or a later bar of its track), else the score's last
// bar.
int FindAttributeRangeEnd(const CBarItem& item, const CTrkBar& trkBar);
