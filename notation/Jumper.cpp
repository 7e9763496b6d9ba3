#include "notation/Jumper.h"

#include "model/KindRegistry.h"
#include "notation/JumperHandler.h"

void CJumper::Init(uint8_t subtype)
{
    const auto* handler = dynamic_cast<const CJumperHandler*>(&GetItemHandler(*this));
    (handler ? *handler : JumperHandler()).Init(*this, subtype);
}
