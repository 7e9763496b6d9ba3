// The in-place text editor: the text block it writes (sizes, zero fill, style runs), the font
// choice it reads back at every screen resolution, its default format, its length limit, the
// Windows-1252 texts, its style and edit commands, and the document's commands reaching the
// editor of an open text entry.
#include "FontListScope.h"
#include "model/DocTestSupport.h"

#include "editing/CommandIds.h"
#include "model/ZinDoc.h"
#include "platform/ui/CmdUI.h"
#include "shell/Assembly.h"
#include "shell/TextBlock.h"
#include "shell/TextEdit.h"
#include "shell/TextEntries.h"

#include <QApplication>
#include <QClipboard>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Exercises the in-place text editor by setting text and font choices, then reading them back
// through the selection, the default format and the text block. The usual path is Fill, which puts
// in a text and styles it, then Runs, which has the editor write its block and parses that into
// style runs. Positions count characters, with a line break as one. Style values are bits: 1 bold,
// 2 italic, 4 underline. The last test opens an editor as a document's text entry and sends it
// commands through the document.
class TextEditTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The rectangle and the 4-pixel border band are the numbers the border test's points are
        // measured against.
        ASSERT_TRUE(m_editor.Create(nullptr, RECT{0, 0, 300, 120}, 4));
        // Font choices are stored as indexes into the font list, so the tests look up both faces
        // by name and compare indexes; a negative result means the face is not there.
        m_serif = gFontList->FindFace("DejaVu Serif", false);
        m_sans = gFontList->FindFace("DejaVu Sans", false);
        ASSERT_GE(m_serif, 0);
        ASSERT_GE(m_sans, 0);
    }
    // The editor's text, all of it in one font choice.
    void Fill(const std::string& text, int16_t size = 12, uint8_t style = 0)
    {
        // The styling covers text.size() characters, which matches the editor's count only for
        // texts without CR LF pairs, since the editor counts such a pair as one. The multi-line
        // test therefore sets its own selection.
        m_editor.ReplaceAll(text);
        m_editor.SetSel(0, long(text.size()));
        m_editor.SetSelStyle(TFontSpec{m_serif, size, style, 0});
    }
    std::vector<TTextRun> Runs(std::vector<uint8_t>* bytes = nullptr)
    {
        std::vector<uint8_t> block;
        int16_t alignment = -1;
        // The alignment comes back beside the block, not inside it, and is dropped here because
        // only the runs are wanted.
        m_editor.GetTextBlock(block, alignment);
        std::string text;
        std::vector<TTextRun> runs;
        EXPECT_TRUE(ReadTextBlock(block, text, runs));
        if (bytes)
            *bytes = block;
        return runs;
    }

    // Declared before the editor, so the font list is set up before the editor is built and is
    // still there when the editor is destroyed.
    CFontListScope m_fonts{{"DejaVu Sans", "DejaVu Serif"}};
    CTextEdit m_editor;
    int16_t m_serif = -1;
    int16_t m_sans = -1;
};

int16_t TextEditInt16At(const std::vector<uint8_t>& bytes, std::size_t at)
{
    // Copied rather than read through a cast pointer, because the offset need not be aligned for
    // an int16. The caller must make sure two bytes exist at that offset.
    int16_t value = 0;
    std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

} // namespace

TEST_F(TextEditTest, TheBlockHoldsTheTextZeroFilledToAnEvenSize)
{
    struct Case
    {
        const char* text;
        int written;    // bytes GetTextBlock returns
        int stringSize; // the first int16
    };
    // The text with its closing zero is rounded up to an even size, then come a two-byte run count
    // and eight bytes for each run. "abc" needs 3 + 1 = 4 bytes, giving 16 in all; "abcd" needs 4
    // + 1 = 5, rounded to 6, giving 18.
    const Case kCases[] = {
        {"", 0, 0},
        {"abc", 2 + 4 + 2 + 8, 4},
        {"abcd", 2 + 6 + 2 + 8, 6},
    };
    for (const Case& c : kCases) {
        Fill(c.text);
        std::vector<uint8_t> block;
        int16_t alignment = -1;
        EXPECT_EQ(m_editor.GetTextBlock(block, alignment), c.written) << c.text;
        EXPECT_EQ(alignment, 0);
        // For an empty text the call reports 0 bytes written, yet the block still holds the
        // two-byte size, so that field can be read in every case.
        ASSERT_GE(block.size(), 2u);
        EXPECT_EQ(TextEditInt16At(block, 0), c.stringSize) << c.text;
        if (c.stringSize == 0)
            continue;
        const std::size_t length = std::strlen(c.text);
        EXPECT_EQ(std::string(block.begin() + 2, block.begin() + 2 + long(length)), c.text);
        // For "abcd" this checks bytes 4 and 5 of the string: the closing zero and the filler.
        for (int n = int(length); n < c.stringSize; ++n)
            EXPECT_EQ(block[std::size_t(2 + n)], 0) << c.text << " byte " << n;
        // The run count follows the string, at offset 6 for "abc" and 8 for "abcd". Fill uses one
        // font choice, so it is 1.
        EXPECT_EQ(TextEditInt16At(block, std::size_t(2 + c.stringSize)), 1) << c.text;
        // The caret is left at the end of the text.
        long start = -1, end = -1;
        m_editor.GetSel(start, end);
        EXPECT_EQ(start, long(length));
        EXPECT_EQ(end, long(length));
    }
}

TEST_F(TextEditTest, ARunStartsWhereTheFontChoiceChanges)
{
    Fill("abcd", 14);
    std::vector<TTextRun> runs = Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].start, 0);
    EXPECT_EQ(runs[0].font.font, m_serif);
    EXPECT_EQ(runs[0].font.size, 14);
    EXPECT_EQ(runs[0].font.style, 0);

    // The last character alone bold.
    m_editor.SetSel(3, 4);
    m_editor.OnEditCommand(kCmdBold);
    runs = Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].start, 0);
    EXPECT_EQ(runs[0].font.style, 0);
    EXPECT_EQ(runs[1].start, 3);
    EXPECT_EQ(runs[1].font.style, 1);
    EXPECT_EQ(runs[1].font.size, 14);

    // Another face in the middle of a second line: a line break is one character.
    m_editor.ReplaceAll("ab\r\ncd");
    EXPECT_EQ(m_editor.GetTextLength(), 5);
    // The whole text gets one font choice first, so the only change left is at position 4: a and b
    // are 0 and 1, the line break 2, c 3 and d 4.
    m_editor.SetSel(0, 5);
    m_editor.SetSelStyle(TFontSpec{m_serif, 12, 0, 0});
    m_editor.SetSel(4, 5);
    m_editor.SetSelStyle(TFontSpec{m_sans, 12, 2, 0});
    runs = Runs();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].start, 4);
    EXPECT_EQ(runs[1].font.font, m_sans);
    EXPECT_EQ(runs[1].font.style, 2);
    std::string text;
    m_editor.GetAllText(text);
    // The CR LF pair that went in comes out as a single CR, in line with the length of 5.
    EXPECT_EQ(text, "ab\rcd");
}

TEST_F(TextEditTest, EverySizeReadsBackAsSetAtEveryResolution)
{
    m_editor.ReplaceAll("x");
    for (int dpi : {72, 96, 120, 144}) {
        m_editor.SetResolutionY(dpi);
        for (int16_t size = 8; size <= 72; ++size) {
            // Selected anew in each round, because reading the block in Runs leaves the caret at
            // the end and the next size would otherwise have no character to apply to.
            m_editor.SetSel(0, 1);
            m_editor.SetSelStyle(TFontSpec{m_serif, size, 0, 0});
            // The size is checked on both ways out, the selection's style and the stored run, so a
            // rounding loss in the conversion to screen height would show in either.
            ASSERT_EQ(m_editor.GetSelStyle().size, size) << "dpi " << dpi;
            const std::vector<TTextRun> runs = Runs();
            ASSERT_EQ(runs.size(), 1u);
            ASSERT_EQ(runs[0].font.size, size) << "dpi " << dpi;
        }
    }
    // 12 points of the score at 96 dots per inch are 9 points on the screen: 12 pixels.
    m_editor.SetResolutionY(96);
    // The height is in twentieths of a point: 12 x 72 / 96 = 9 points, and 9 x 20 = 180.
    EXPECT_EQ(m_editor.HeightFromSize(12), 180);
}

TEST_F(TextEditTest, AStyleFromTheFirstCharacterAlsoSetsTheDefaultFormat)
{
    Fill("abcd", 12);
    const LONG before = m_editor.GetDefaultCharFormat().height;
    // This selection starts at the third character, so the default format must stay as it was; the
    // next one starts at 0 and changes it.
    m_editor.SetSel(2, 4);
    m_editor.SetSelStyle(TFontSpec{m_sans, 30, 0, 0});
    EXPECT_EQ(m_editor.GetDefaultCharFormat().height, before);
    m_editor.SetSel(0, 2);
    m_editor.SetSelStyle(TFontSpec{m_sans, 30, 1, 0});
    const TCharFormat fallback = m_editor.GetDefaultCharFormat();
    EXPECT_EQ(fallback.height, m_editor.HeightFromSize(30));
    EXPECT_EQ(fallback.face, "DejaVu Sans");
    EXPECT_TRUE(fallback.effects & CFE_BOLD);

    // Typing into the emptied editor uses it.
    m_editor.ReplaceAll("");
    m_editor.SetCaret(0);
    // With no text there is nothing to restyle, so the choice can only be kept for what is typed
    // next. Its size of 20 and style of 4 differ from the 30 and bold set before, which tells the
    // two apart.
    m_editor.SetSelStyle(TFontSpec{m_sans, 20, 4, 0});
    // Inserted through the Qt widget, as typing would be, so the text takes the format waiting at
    // the caret.
    m_editor.GetEdit()->insertPlainText("new");
    const std::vector<TTextRun> runs = Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].font.font, m_sans);
    EXPECT_EQ(runs[0].font.size, 20);
    EXPECT_EQ(runs[0].font.style, 4);
}

TEST_F(TextEditTest, StyleCommandsToggleAndAlign)
{
    Fill("one two", 12);
    const bool opaque = m_editor.IsOpaque();
    m_editor.OnEditCommand(kCmdOpaque);
    EXPECT_NE(m_editor.IsOpaque(), opaque);
    m_editor.OnEditCommand(kCmdOpaque);
    EXPECT_EQ(m_editor.IsOpaque(), opaque);

    m_editor.SetSel(0, 3);
    m_editor.OnEditCommand(kCmdItalic);
    m_editor.OnEditCommand(kCmdUnderline);
    // Italic and underline add up, 2 + 4 = 6; the second italic command takes away only its own
    // bit and leaves 4.
    EXPECT_EQ(m_editor.GetSelStyle().style, 6);
    m_editor.OnEditCommand(kCmdItalic);
    EXPECT_EQ(m_editor.GetSelStyle().style, 4);

    // An alignment is kept and the selection collapses to its start.
    m_editor.SetSel(2, 5);
    m_editor.OnEditCommand(kCmdAlignRight);
    EXPECT_EQ(m_editor.GetAlignment(), 2);
    long start = -1, end = -1;
    m_editor.GetSel(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 2);
    // The alignment is checked in three places, the editor's own value, the one handed out with
    // the block and the Qt paragraph's, so that what is stored agrees with what is shown.
    std::vector<uint8_t> block;
    int16_t alignment = -1;
    m_editor.GetTextBlock(block, alignment);
    EXPECT_EQ(alignment, 2);
    EXPECT_EQ(m_editor.GetEdit()->document()->firstBlock().blockFormat().alignment(),
              Qt::AlignRight);
}

TEST_F(TextEditTest, TheEditorNeverHoldsMoreThanABlockCanSize)
{
    // 40000 is more than the block's int16 size field can express, so the editor has to cut the
    // text on the way in.
    m_editor.ReplaceAll(std::string(40000, 'x'));
    EXPECT_EQ(m_editor.GetTextLength(), kMaxTextLength);
    std::vector<uint8_t> block;
    int16_t alignment = 0;
    m_editor.GetTextBlock(block, alignment);
    // One closing zero is added and no filler, so the longest text together with its zero already
    // has an even size.
    EXPECT_EQ(TextEditInt16At(block, 0), kMaxTextLength + 1);

    // Pasting into a nearly full editor takes what fits.
    m_editor.ReplaceAll(std::string(kMaxTextLength - 2, 'x'));
    m_editor.SetCaret(0);
    QApplication::clipboard()->setText("abcdef");
    m_editor.OnEditCommand(kCmdPaste);
    EXPECT_EQ(m_editor.GetTextLength(), kMaxTextLength);
    std::string text;
    m_editor.GetAllText(text);
    EXPECT_EQ(text.substr(0, 3), "abx");
}

TEST_F(TextEditTest, TextsAreWindows1252WithAQuestionMarkForOtherCharacters)
{
    m_editor.ReplaceAll("caf\xE9 \x80");
    std::string text;
    // One byte stands for one character: c, a, f, e acute (E9), a space and the euro sign (80).
    EXPECT_EQ(m_editor.GetAllText(text), 6);
    EXPECT_EQ(text, "caf\xE9 \x80");
    m_editor.SetCaret(6);
    // Qt holds the character as Unicode, but Windows-1252 has no code for it, so the question mark
    // appears when the text is read out.
    m_editor.GetEdit()->insertPlainText(QString::fromUtf8("\xC5\x82")); // Latin small l stroke
    m_editor.GetAllText(text);
    EXPECT_EQ(text, "caf\xE9 \x80?");
}

TEST_F(TextEditTest, EditCommandsStatesAreOnlyEverEnabled)
{
    m_editor.ReplaceAll("abc");
    struct Probe : CCmdUI
    {
        void Enable(bool on) override { enabled = on ? 1 : 0; }
        void SetText(const char* text) override { said = text; }
        // Starts at -1 to tell a state that was not touched from one that was disabled, which
        // would be 0.
        int enabled = -1;
        std::string said;
    };
    // Gives Paste something to insert before its state is asked for.
    QApplication::clipboard()->setText("z");
    for (int id : {kCmdCut, kCmdCopy, kCmdClear, kCmdPaste}) {
        Probe probe;
        probe.m_nID = UINT(id);
        m_editor.OnUpdateEditCommands(&probe);
        EXPECT_EQ(probe.enabled, 1) << id;
    }
    Probe undo;
    undo.m_nID = kCmdUndo;
    // Replacing the whole text leaves no undo step behind, so at this point the command's state is
    // not touched.
    m_editor.OnUpdateEditCommands(&undo);
    EXPECT_EQ(undo.enabled, -1); // nothing to undo yet: left as it is
    m_editor.SetCaret(3);
    // An edit through a Qt cursor is entered in the document's undo history, which the next state
    // update and the undo command then rely on.
    m_editor.GetEdit()->textCursor().insertText("d");
    m_editor.OnUpdateEditCommands(&undo);
    EXPECT_EQ(undo.enabled, 1);
    EXPECT_EQ(undo.said, "&Undo ");
    m_editor.OnEditCommand(kCmdUndo);
    std::string text;
    m_editor.GetAllText(text);
    EXPECT_EQ(text, "abc");
}

TEST_F(TextEditTest, TheBorderResizesOnlyWhenAllowed)
{
    struct Case
    {
        int x, y, zone;
    };
    // A 300 x 120 editor with 4-pixel bands.
    const Case kCases[] = {
        {150, 60, CTextEdit::kZoneInside},       {2, 60, CTextEdit::kZoneLeft},
        {297, 60, CTextEdit::kZoneRight},        {150, 2, CTextEdit::kZoneTop},
        {150, 117, CTextEdit::kZoneBottom},      {2, 2, CTextEdit::kZoneTopLeft},
        {297, 2, CTextEdit::kZoneTopRight},      {2, 117, CTextEdit::kZoneBottomLeft},
        {297, 117, CTextEdit::kZoneBottomRight},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(m_editor.ZoneAt(QPoint(c.x, c.y)), c.zone) << c.x << "," << c.y;

    // Not resizable: the pointer over the border leaves the zone inside and a press moves nothing.
    m_editor.OnMouseMove(0, QPoint(2, 60));
    EXPECT_EQ(m_editor.GetZone(), CTextEdit::kZoneInside);
    // A full drag of 38 pixels from the left band; were it taken as a resize, the left edge would
    // have moved.
    m_editor.OnLButtonDown(0, QPoint(2, 60));
    m_editor.OnMouseMove(0, QPoint(40, 60));
    m_editor.OnLButtonUp(0, QPoint(40, 60));
    EXPECT_EQ(m_editor.GetWidget()->geometry(), QRect(0, 0, 300, 120));

    m_editor.SetResizable(true);
    // The same kind of pointer move now reports the corner and changes the cursor to the matching
    // diagonal arrow.
    m_editor.OnMouseMove(0, QPoint(297, 117));
    EXPECT_EQ(m_editor.GetZone(), CTextEdit::kZoneBottomRight);
    EXPECT_EQ(m_editor.GetWidget()->cursor().shape(), Qt::SizeFDiagCursor);
}

// A document's commands while its text entry is open: the editor's own go to the editor, any
// other ends the entry first.
TEST(TextEntryTest, TheDocumentsCommandsReachTheOpenEditor)
{
    // Locals are destroyed in reverse order, so the assembly and the fonts outlast the document
    // and the editor that are built after them.
    CAssembly assembly;
    CFontListScope fonts{{"DejaVu Sans", "DejaVu Serif"}};
    std::unique_ptr<CZinDoc> doc = MakeDocument();
    CTextEdit editor;
    ASSERT_TRUE(editor.Create(nullptr, RECT{0, 0, 200, 60}, 2));
    editor.ReplaceAll("abc");
    editor.SetSel(0, 3);
    int ended = 0;
    // The callback is what ends the entry: it has to close the editor itself, and the counter
    // shows how often it ran.
    CTextEntries::Get().Open(*doc, editor, [&ended, &editor] {
        ++ended;
        CTextEntries::Get().Close(editor);
    });
    ASSERT_TRUE(GetTextEntryState().IsTextEntryOpen(*doc));

    doc->DoCommand(kCmdBold);
    EXPECT_EQ(editor.GetSelStyle().style, 1);
    EXPECT_EQ(ended, 0);
    doc->DoCommand(kCmdFirstPage);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(GetTextEntryState().IsTextEntryOpen(*doc));
    // With no entry open the call returns false and does not run the callback again, so the count
    // stays at 1.
    EXPECT_FALSE(GetTextEntryState().EndTextEntry(*doc));
    EXPECT_EQ(ended, 1);
}
