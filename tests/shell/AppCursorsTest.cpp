// The program's cursors by number: drawn pictures with their hot spots where they act, the
// system's shapes where one fits, the arrow for a number the program has no cursor for.
#include "platform/CursorShape.h"
#include "shell/Assembly.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

struct AppCursorCase
{
    int id;
    Qt::CursorShape shape;
    QPoint hotSpot; // drawn pictures only
};

const AppCursorCase kAppCursorCases[] = {
    {202, Qt::BitmapCursor, {1, 30}},  // the pencil draws with its tip
    {200, Qt::BitmapCursor, {7, 27}},  // the eraser rubs with its lower edge
    {501, Qt::BitmapCursor, {16, 16}}, // the crosshair at its centre
    {509, Qt::BitmapCursor, {12, 12}}, // the magnifier at its lens
    {512, Qt::IBeamCursor, {}},        {201, Qt::ForbiddenCursor, {}}, {513, Qt::SplitHCursor, {}},
};

} // namespace

TEST(AppCursors, EveryCursorOfTheProgramHasItsPicture)
{
    CAssembly assembly;
    for (const AppCursorCase& c : kAppCursorCases) {
        SetAppCursorShape(c.id);
        const QCursor* shown = QGuiApplication::overrideCursor();
        ASSERT_NE(shown, nullptr) << c.id;
        EXPECT_EQ(shown->shape(), c.shape) << c.id;
        if (c.shape == Qt::BitmapCursor) {
            EXPECT_EQ(shown->hotSpot(), c.hotSpot) << c.id;
            EXPECT_FALSE(shown->pixmap().isNull()) << c.id;
        }
    }
    SetAppCursorShape(4711); // no such cursor: the windows' own arrow
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    SetStandardCursor(EStdCursor::Arrow);
}
