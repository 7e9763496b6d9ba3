/*
 * Keeps one cursor state for the whole program, a standard shape or a program cursor number plus a
 * display count, and turns it into a single Qt override cursor. The shape setters and ShowCursor
 * change the state first and then rebuild the override from it, so showing the cursor again brings
 * back a shape set while it was hidden.
 */
#include "platform/CursorShape.h"

#include <QGuiApplication>

namespace {

EStdCursor gShape = EStdCursor::Arrow;
int gAppCursor = -1;
int gShowCount = 0;
std::function<bool(int, QCursor&)> gProvider;

bool HasGui()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void Apply(const QCursor* cursor)
{
    if (!HasGui())
        return;
    // Qt stacks override cursors, so the stack is emptied first; otherwise each change would leave
    // one more behind.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    if (gShowCount < 0)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    else if (cursor)
        QGuiApplication::setOverrideCursor(*cursor);
}

void ApplyCurrent()
{
    if (gAppCursor >= 0 && gProvider) {
        QCursor cursor;
        if (gProvider(gAppCursor, cursor)) {
            Apply(&cursor);
            return;
        }
    }
    switch (gShape) {
    case EStdCursor::Wait: {
        QCursor wait(Qt::WaitCursor);
        Apply(&wait);
        break;
    }
    case EStdCursor::Cross: {
        QCursor cross(Qt::CrossCursor);
        Apply(&cross);
        break;
    }
    case EStdCursor::IBeam: {
        QCursor beam(Qt::IBeamCursor);
        Apply(&beam);
        break;
    }
    default:
        Apply(nullptr); // the windows' own cursor, the arrow
        break;
    }
}

} // namespace

void SetStandardCursor(EStdCursor shape)
{
    gShape = shape;
    gAppCursor = -1;
    ApplyCurrent();
}

void SetAppCursorShape(int id)
{
    gShape = EStdCursor::Arrow;
    gAppCursor = id;
    ApplyCurrent();
}

void SetAppCursorProvider(std::function<bool(int id, QCursor& cursor)> provider)
{
    // Storing the provider redraws nothing; a number set earlier is looked up at the next shape or
    // count change.
    gProvider = std::move(provider);
}

int ShowCursor(bool show)
{
    gShowCount += show ? 1 : -1;
    ApplyCurrent();
    return gShowCount;
}

EStdCursor GetStandardCursor()
{
    return gShape;
}

int GetAppCursorShape()
{
    return gAppCursor;
}
