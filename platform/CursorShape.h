#pragma once
// The mouse cursor's shape and visibility for the whole program. Shapes are set as Qt override
// cursors; without a user interface every call only keeps the state.
#include <functional>

#include <QCursor>

enum class EStdCursor
{
    Arrow,
    Wait,
    Cross,
    IBeam,
};

void SetStandardCursor(EStdCursor shape);
// A cursor resource of the program by number; the window layer registers where they come from.
// An unknown number shows the arrow.
void SetAppCursorShape(int id);
void SetAppCursorProvider(std::function<bool(int id, QCursor& cursor)> provider);
// The display count: ShowCursor(true) adds 1, ShowCursor(false) takes 1 away; the cursor is shown
// while the count is not negative. Returns the new count.
int ShowCursor(bool show);
// The shape last set (for tests).
EStdCursor GetStandardCursor();
int GetAppCursorShape(); // the resource number last set, or -1
