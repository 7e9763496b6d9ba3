#pragma once
// The text of the Undo and Redo items: the prefix (string 1440 "&Undo " or 1441 "&Redo "), the
// task's undo name (the text of string nameId after its first newline, the whole text when it
// has none, nothing for 0 or a missing string) and, for a menu item, the accelerator part of its
// current text (from the tab on). Set only when the request's id is commandId and the item is
// not a pop-up entry.
#include <cstdint>

class CCmdUIFilter;

constexpr int kTextUndoPrefix = 1440;
constexpr int kTextRedoPrefix = 1441;

void SetUndoMenuText(CCmdUIFilter& filter, int prefixId, unsigned commandId, int32_t nameId);
