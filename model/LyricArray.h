#pragma once
// An item array of the score's lyric lines: variable-length CLyricLine records, always bound to
// kind 13 whatever their kind byte says.
#include "model/ItemArray.h"

class CLyricArray : public CItemArray
{
public:
    static constexpr uint8_t kItemKind = 13;

    void ConstructItem(void* record) override;

protected:
    CStdArray* NewEmpty() const override;
};
