// CFontList::ChooseFont: what the font dialog is started with and what the choice gives.
#include "notation/FontList.h"
#include "platform/FontDialog.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ChooseFontTest : public testing::Test
{
protected:
    // The recorded dialogs and queued answers outlive a single test, so they are cleared here as
    // well as in TearDown; a leftover request would break the checks that exactly one was
    // recorded.
    void SetUp() override
    {
        SetMessageBoxTestMode(true);
        ClearRecordedFontDialogs();
        // Build calls this with an empty name to list the whole machine and with a face name to
        // look up that one face. The list therefore has the same three faces wherever the tests
        // run.
        m_list.Build([](const std::string& name) {
            std::vector<TSystemFace> faces = {{"Arial", kTrueTypeFontType},
                                              {"Brevalt New", kTrueTypeFontType},
                                              {"Times New Roman", kTrueTypeFontType}};
            if (name.empty())
                return faces;
            std::vector<TSystemFace> found;
            for (const TSystemFace& face : faces)
                if (face.face == name)
                    found.push_back(face);
            return found;
        });
    }
    void TearDown() override { ClearRecordedFontDialogs(); }

    CFontList m_list;
};

TEST_F(ChooseFontTest, StartsOnTheSpecAndTakesTheChoice)
{
    const int16_t times = m_list.FindFace("Times New Roman", false);
    ASSERT_GE(times, 0);
    TFontSpec spec{times, 12, kFontStyleBold | kFontStyleItalic, 0};
    // The answer differs from the spec in face, size and style: bold goes off, italic stays and
    // underline comes on. A field that ChooseFont forgot to copy back would show.
    QueueFontDialogAnswer(TFontDialogAnswer{"Arial", 145, false, true, true});
    ASSERT_TRUE(m_list.ChooseFont(spec));

    ASSERT_EQ(GetRecordedFontDialogs().size(), 1u);
    const TFontDialogRequest& request = GetRecordedFontDialogs()[0];
    EXPECT_EQ(request.face, "Times New Roman");
    // Points become pixels at 72 to the inch, negative as GDI wants a character height: at 96
    // pixels per inch, 12 points give -(96 * 12) / 72 = -16.
    EXPECT_EQ(request.height, -(request.pixelsPerInch * 12) / 72);
    EXPECT_TRUE(request.bold);
    EXPECT_TRUE(request.italic);
    EXPECT_FALSE(request.underline);

    EXPECT_EQ(spec.font, m_list.FindFace("Arial", false));
    EXPECT_EQ(spec.size, 14); // 14.5 points: tenths divided by 10
    EXPECT_EQ(spec.style, kFontStyleItalic | kFontStyleUnderline);
}

TEST_F(ChooseFontTest, CancelLeavesTheSpec)
{
    TFontSpec spec{1, 24, kFontStyleBold, 0};
    // An empty answer stands for the cancelled dialog. ChooseFont must then return false and write
    // nothing to the spec.
    QueueFontDialogAnswer(std::nullopt);
    EXPECT_FALSE(m_list.ChooseFont(spec));
    EXPECT_EQ(spec.font, 1);
    EXPECT_EQ(spec.size, 24);
    EXPECT_EQ(spec.style, kFontStyleBold);
}

TEST_F(ChooseFontTest, UnknownFacesAndSpecsWithoutAFace)
{
    // A spec of no face starts the dialog on its own choice; a face not in the list gives 0.
    TFontSpec spec{-1, 9, 0, 0};
    QueueFontDialogAnswer(TFontDialogAnswer{"No Such Face", 100, true, false, false});
    ASSERT_TRUE(m_list.ChooseFont(spec));
    ASSERT_EQ(GetRecordedFontDialogs().size(), 1u);
    EXPECT_EQ(GetRecordedFontDialogs()[0].face, "");
    // The size of 9 is not passed on when the spec has no face: height 0 goes with the empty face
    // name.
    EXPECT_EQ(GetRecordedFontDialogs()[0].height, 0);
    EXPECT_EQ(spec.font, 0);
    EXPECT_EQ(spec.size, 10);
    EXPECT_EQ(spec.style, kFontStyleBold);
}

} // namespace
