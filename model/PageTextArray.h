#pragma once
// An item array of the score's page texts: variable-length CPageText records, always bound to kind
// 12 whatever their kind byte says.
#include "model/ItemArray.h"

class CPageTextArray : public CItemArray
{
public:
    static constexpr uint8_t kItemKind = 12;

    void ConstructItem(void* record) override;

protected:
    CStdArray* NewEmpty() const override;
};
