/*
 * Keeps the installed drag-task factory, without owning it, and falls back to one whose tasks are
 * always null.
 */
#include "model/DragTaskFactory.h"

namespace {

IDragTaskFactory gBuiltInFactory;
IDragTaskFactory* gFactory = nullptr;

} // namespace

IDragTaskFactory& GetDragTaskFactory()
{
    return gFactory ? *gFactory : gBuiltInFactory;
}

void SetDragTaskFactory(IDragTaskFactory* factory)
{
    gFactory = factory;
}
