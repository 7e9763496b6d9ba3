/*
 * Supplies empty defaults, so a derived task overrides just the phases it uses.
 */
#include "editing/MouseTask.h"

void CMouseTask::OnMouseDown(POINT) {}
void CMouseTask::OnMouseMove(POINT, POINT, POINT) {}
void CMouseTask::OnMouseUp(POINT, POINT, POINT) {}
