#pragma once
// The placing tools of note entry: the note tool (notes and rests put in with the mouse) and the
// mark tool (a mark put on a note or rest). The application asks for them by kind when a page is
// clicked with the note tool or one of the mark palettes.
#include "editing/tools/PlacingTool.h"

class CEditTool;

// A new tool of the kind (EPlacingTool::kNote: the note tool placing rests, kMark: the mark
// tool), not yet begun; null for any other kind.
CEditTool* CreateNoteEntryTool(EPlacingTool kind);
