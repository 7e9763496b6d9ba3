#pragma once
// An item array of guitar frames: variable-length CGuitarFrame records, always bound to kind 40
// whatever their kind byte says.
#include "model/ItemArray.h"

class CGuitarFrameArray : public CItemArray
{
public:
    static constexpr uint8_t kItemKind = 40;

    void ConstructItem(void* record) override;

protected:
    CStdArray* NewEmpty() const override;
};
