// The track-bar's spacing and placement: the room its items need in the bar's spacing columns,
// and the positions of its items once the bar's columns and beat chart are known.
#include "model/TrkBar.h"

#include "model/SpacingColumn.h"

void CTrkBar::LayoutSpacing(TSpacingColumn*, int) {}

void CTrkBar::GetNoteRoom(CBarItem*, CBarItem*, TSpacingColumn*, int) {}

void CTrkBar::PlaceItems(int) {}
