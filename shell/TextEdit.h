#pragma once
// CTextEdit: the styled text editor opened over the score to type or change a text (title and
// page texts, bar texts and other text marks) and used by the lyric window for verses. It turns
// its selection's character format into the program's font choice (TFontSpec: font index in the
// system font list, size in points of the score, style bits) and back, writes its whole content
// as a text block (shell/TextBlock.h), takes the style and edit commands of the text tools, and
// can be resized by dragging its border when its owner allows it.
//
// Sizes: a TFontSpec size is in points of the score (72 per inch at 100 %); the control works in
// twips. With dpiY the screen's vertical resolution, size s becomes the smallest height h >= 1
// with dpiY * h / 72 >= s * 20, and h reads back as (dpiY * h / 72) / 20 (integer divisions):
// the text shows at the pixel size the score gives it at 100 %, and every size reads back as set.
//
// What holds: it never holds more than kMaxTextLength characters, so every text it holds fits a
// text block; alignment is the last one set; the opaque flag changes only through its owner and
// command 2608.
#include "notation/FontSpec.h"
#include "platform/ui/RichEditCtrl.h"
#include "resources/CommandIds.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CCmdUI;

class CTextEdit : public CRichEditCtrl
{
public:
    static constexpr int kStrUndo = 1440;

    // Where the pointer is (GetZone): inside, or on a resize band.
    static constexpr int kZoneInside = 1;
    static constexpr int kZoneLeft = 10;
    static constexpr int kZoneRight = 11;
    static constexpr int kZoneTop = 12;
    static constexpr int kZoneTopLeft = 13;
    static constexpr int kZoneTopRight = 14;
    static constexpr int kZoneBottom = 15;
    static constexpr int kZoneBottomLeft = 16;
    static constexpr int kZoneBottomRight = 17;

    CTextEdit();
    ~CTextEdit() override;

    // Creates the editor hidden in parent at rect (parent coordinates), its text area inset by
    // borderWidth pixels on every side.
    bool Create(CWnd* parent, const RECT& rect, int borderWidth);
    using CRichEditCtrl::Create;

    // The whole text (Windows-1252, "?" for other characters); returns its length.
    int GetAllText(std::string& text) const;
    // Replaces the whole text (not undoable).
    void ReplaceAll(const std::string& text);
    // 0 left, 1 centred, 2 right: kept, applied to the selection's paragraphs, and the selection
    // collapsed to its start.
    void SetAlignment(int alignment);
    int GetAlignment() const { return m_alignment; }
    // An empty selection at the character position.
    void SetCaret(int position);
    TFontSpec GetSelStyle() const;
    // Applies the font choice to the selection; a selection from character 0 also sets the
    // default format (what typing into an empty editor uses). A font index without a face leaves
    // the face as it is.
    void SetSelStyle(const TFontSpec& spec);
    // Writes the whole text as a text block into block and the alignment into alignment;
    // returns the bytes written (0 for an empty editor, whose block is a zero string size). The
    // caret is left at the end of the text.
    int GetTextBlock(std::vector<uint8_t>& block, int16_t& alignment);

    // The style and edit commands; another id reads the selection's format and writes it back.
    void OnEditCommand(int id);
    // Enables Cut, Copy and Clear, Paste when the clipboard holds data, Undo (with its own text)
    // when there is something to undo; never disables.
    void OnUpdateEditCommands(CCmdUI* cmdUI);

    // The text area inside the client area (client coordinates), as SetRect set it.
    RECT GetRect() const;
    // The lines as the editor lays them out (a line the editor wraps counts as two): how many,
    // the line of a character position, and the first character of a line.
    int GetLineCount() const;
    int LineFromChar(int position) const;
    int LineIndex(int line) const;
    // Called with the window rectangle (parent coordinates) the text asks for whenever its
    // laid-out lines need another height, or more width than the text area has (a word is never
    // broken): the same left and top, a height that shows every line inside the border, and a
    // width that holds the widest line. Asked once at once.
    void SetRequestResize(std::function<void(const RECT&)> request);
    // The width of the widest laid-out line (pixels).
    int GetWidestLine() const;

    bool IsOpaque() const { return m_opaque; }
    void SetOpaque(bool opaque) { m_opaque = opaque; }
    bool IsResizable() const { return m_resizable; }
    void SetResizable(bool resizable) { m_resizable = resizable; }
    int GetBorderWidth() const { return m_borderWidth; }
    bool HasFrame() const { return m_frame != 0; }
    int GetZone() const { return m_zone; }
    // The zone of a point of the editor's window (client coordinates): the bands are the border
    // width wide, inside the window's rectangle inset by 1.
    int ZoneAt(QPoint point) const;

    // Vertical resolution of the size conversions (dots per inch): the screen's, unless set.
    int GetResolutionY() const;
    void SetResolutionY(int dotsPerInch) { m_dpiY = dotsPerInch; }
    // The size conversions at that resolution.
    LONG HeightFromSize(int size) const;
    int16_t SizeFromHeight(LONG height) const;

    void OnMouseMove(UINT flags, QPoint point) override;
    void OnLButtonDown(UINT flags, QPoint point) override;
    void OnLButtonUp(UINT flags, QPoint point) override;

private:
    void ToggleEffect(DWORD mask, DWORD effect);
    void ShowPointer();
    // Asks the owner for the size that fits the text (SetRequestResize) when it differs.
    void AskForFit();
    void SetFrame(bool on);

    bool m_opaque = false;
    bool m_resizable = false;
    int32_t m_zone = kZoneInside;
    int32_t m_borderWidth = 0;
    int16_t m_frame = 1;
    int16_t m_alignment = 0;
    int m_dpiY = 0;
    // A border drag: the window's rectangle (parent coordinates) and the pointer (screen) at the
    // press.
    bool m_sizing = false;
    QRect m_sizingStart;
    QPoint m_sizingFrom;
    std::function<void(const RECT&)> m_requestResize;
};
