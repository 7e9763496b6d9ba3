/*
 * Sets up a jump mark through its kind's handler, or JumperHandler() without one.
 */
#include "notation/Jumper.h"

#include "model/HandlerCast.h"
#include "notation/JumperHandler.h"

void CJumper::Init(uint8_t subtype)
{
    const auto* handler = FindHandlerAs<CJumperHandler>(*this);
    (handler ? *handler : JumperHandler()).Init(*this, subtype);
}
