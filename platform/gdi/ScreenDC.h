#pragma once
// The screen's device context for measuring outside a paint: layout that measures texts and
// glyphs while no view is drawing (a new score, a file being read, items invalidated) measures
// them here, at the screen resolution the page panes draw with. Null until the application
// object exists; it lives until the program ends.
class CDC;

CDC* GetScreenDC();
