#pragma once
// CTextTask: typing a text into the score in place - a bar text, a system text, a rehearsal mark
// or a page text, new or already there. Begin opens the styled text editor (CTextEdit) over the
// place of the text on a page pane and goes onto the document's undo list at once; the pane keeps
// the task open while the user types and styles; EndEdit turns the editor's content into a text
// item (CText, or CPageText for a page text) and puts it into the score. An edited text is hidden
// while it is edited and replaced by the new item at the end; a text emptied in the editor is
// gone. Undo brings back the copies taken at the start: the old text, without the new one.
//
// Sizes: the editor shows the text as the page does (font sizes and the inset scaled by the
// zoom for a page text, by the staff's size for the others); the item keeps every size as at
// 100 % zoom and, except for page texts, on a staff of 100 %.
//
// What holds: a stored record is sized from its text, never longer than its content needs; the
// editor takes at most kMaxLength characters, so every text it holds is stored; the runs of a
// stored text start at the first character of each new font choice, the first at 0.
#include "editing/ScoreTask.h"
#include "notation/FontSpec.h"
#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CPagePane;
class CScoreItem;
class CStaff;
class CTextEdit;
class CZinDoc;

class CTextTask : public CScoreTask
{
public:
    // The undo name: the text tool's.
    static constexpr int32_t kNameText = 913;
    // The longest text a text item keeps.
    static constexpr int kMaxLength = 2048;
    // The new text's width in insets when the click dragged out nothing (a rehearsal mark's).
    static constexpr int kNewWidthInsets = 20;
    static constexpr int kRehearsalWidthInsets = 4;

    CTextTask();
    ~CTextTask() override;

    // Starts editing on the pane at (x, y) (pane coordinates): text is the text item to edit, or
    // null for a new text of the kind (0 bar text, 1 system text, 2 rehearsal mark, 3 page text),
    // whose width the rubber band dragged from (x, y) gives while the button stays down. The
    // document's cursor tells the place (page, bar, staff, time). False when no editor could be
    // opened (the task is then ended).
    bool Begin(CZinDoc& document, CPagePane& pane, CScoreItem* text, int x, int y, int kind);
    // Closes the editor and stores its text; nothing when no editor is open.
    void EndEdit();
    // The editor asked for a new window rectangle (pane coordinates).
    void OnRequestResize(const RECT& rect);

    // n scaled to the screen: by the zoom for a page text, else by the staff's size and zoom.
    int Scale(int n) const;
    // The editor's font choice at the caret (sizes as shown).
    void GetCharStyle(TFontSpec& spec) const;
    // Applies the font choice (sizes at 100 %) to the editor's selection, scaled to the screen.
    void ApplyStyle(const TFontSpec& spec);
    // Builds the text item record from the editor into record; false when nothing is to be
    // stored (an empty text).
    bool StoreText(std::vector<uint8_t>& record);

    CTextEdit* GetEditor() const { return m_editor.get(); }
    bool IsEditing() const { return m_editor != nullptr; }
    // The editor's text area (pane coordinates): the text's place.
    const RECT& GetEditorRect() const { return m_editorRect; }
    int GetInset() const { return m_inset; }
    int GetKind() const { return m_kind; }
    // The item the last EndEdit put into the score (null: none).
    CScoreItem* GetStoredItem() const { return m_stored; }

    // Whether task is a text task that still exists (the page pane keeps it untyped).
    static bool Exists(const void* task);
    // The document's task with an open editor, or null.
    static CTextTask* FindEditing(const CZinDoc& document);

private:
    // Makes the task's score, zoom and place the current context.
    void MakeContextCurrent() const;
    // The rubber band from (x, y) while the button is down; the normalised rectangle dragged.
    RECT TrackRubberBand(int x, int y);
    void BuildNewRecord();
    bool OpenEditor(CScoreItem* text, int x, int y);
    // The staff whose middle line and units the text's place is measured from, or null for a
    // page text.
    CStaff* ReferenceStaff() const;
    int ToUnits(int deviceValue) const;
    // Ends the entry the way its owner does: through the pane when it holds the task.
    void EndFromOutside();

    uint8_t m_opaque = 0;
    int32_t m_alignment = 0;
    int32_t m_kind = 0;
    int32_t m_inset = 0;
    // The text record being built: the fixed part of the edited text, or a new one.
    std::vector<uint8_t> m_record;
    POINT m_origin{};
    RECT m_editorRect{};
    std::unique_ptr<CTextEdit> m_editor;
    CPagePane* m_pane = nullptr;
    CScoreItem* m_stored = nullptr;
};
