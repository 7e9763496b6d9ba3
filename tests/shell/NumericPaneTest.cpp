// The number pane: a click makes its field the active one, typed keys go to the field, and the
// subclass hooks hear of editing.
#include "shell/controls/NumericPane.h"
#include "shell/controls/PaneNumeric.h"

#include "notation/Artist.h"
#include "notation/DrawingContext.h"
#include "notation/DrawingState.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/MouseState.h"
#include "platform/ui/UiInput.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CHookPane : public CNumericPane
{
public:
    void OnBeginEdit() override { log.push_back("begin"); }
    void OnValueChanged() override { log.push_back("value " + std::to_string(GetValue())); }
    void OnEndEdit() override { log.push_back("end"); }
    std::vector<std::string> log;
};

} // namespace

TEST(NumericPane, ClickThenTypeEditsTheValue)
{
    CArtist artist;
    CArtist* saved = gCurrentArtist;
    gCurrentArtist = &artist;
    CWnd parent;
    parent.Attach(new QWidget);
    parent.GetWidget()->resize(200, 100);
    CHookPane pane;
    ASSERT_TRUE(pane.Create(&parent, QRect(10, 10, 60, 20), 5, 1, 127, nullptr));
    EXPECT_EQ(pane.GetField().m_baselineOffset, 20 - (20 - 9) / 2 - 1);

    // A click without movement: the field stays active for typing.
    CMouseState::SetSource([] { return CMouseState::TSample{}; });
    CUiInput::Click(pane.GetWidget(), QPoint(5, 5));
    CMouseState::SetSource({});
    EXPECT_EQ(ActiveNumeric, &pane.GetField());
    EXPECT_TRUE(pane.GetField().m_active);
    pane.OnKey('4', 0);
    pane.OnKey('2', 0);
    pane.OnKey(13, 0);
    EXPECT_EQ(pane.GetValue(), 42);
    EXPECT_EQ(ActiveNumeric, nullptr);
    EXPECT_EQ(pane.log, (std::vector<std::string>{"begin", "value 4", "value 42", "end"}));

    // The pane's own setters change the field without the hooks.
    pane.SetRange(7, 0, 9);
    EXPECT_EQ(pane.GetValue(), 7);
    EXPECT_EQ(pane.log.size(), 4u);
    gCurrentArtist = saved;
}

// A field changed while another window's drawing context is current (the page pane holds its
// own open through a drag, and the idle update sets the status bar's Bar field meanwhile) is
// drawn in the pane's own window, never into that context.
TEST(NumericPane, AFieldChangedOutsideItsPaintDrawsInItsOwnWindow)
{
    CArtist artist;
    CArtist* saved = gCurrentArtist;
    gCurrentArtist = &artist;
    CWnd parent;
    parent.Attach(new QWidget);
    parent.GetWidget()->resize(200, 100);
    CHookPane pane;
    ASSERT_TRUE(pane.Create(&parent, QRect(10, 10, 60, 20), 1, 1, 999, nullptr));
    QImage& own = pane.GetBackingImage();
    own.fill(Qt::white);

    CRecordingDC dragged;
    dragged.SetHasDeviceHandle(true);
    BeginDrawing(&dragged);
    pane.SetValue(2);
    EndDrawing();
    EXPECT_TRUE(dragged.GetRecords().empty()) << dragged.GetRecords().size() << " records";

    int dark = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            dark += qGray(own.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 0) << "the field's text is not in the pane's own picture";
    EXPECT_EQ(pane.GetValue(), 2);
    gCurrentArtist = saved;
}
