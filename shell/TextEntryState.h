#pragma once
// ITextEntryState: whether a score document has an in-place text entry open (a CTextEdit over one
// of its pages, typing going into a text of the score), and ending it. A click into the page
// while an entry is open only ends it; a command other than the editor's own ends it before it
// runs.
//
// GetTextEntryState answers for the program: the entries opened through CTextEntries
// (shell/TextEntries.h). With none open, every document answers "none open" and ending does
// nothing.
class CTextEdit;
class CZinDoc;

class ITextEntryState
{
public:
    virtual ~ITextEntryState() = default;

    virtual bool IsTextEntryOpen(CZinDoc& document) const = 0;
    // Ends the document's open entry the way its owner ends it (the text goes back into the
    // score and the editor closes); true when one was open.
    virtual bool EndTextEntry(CZinDoc& document) = 0;
    // The open entry's editor, or null.
    virtual CTextEdit* GetTextEditor(CZinDoc& document) const = 0;
};

ITextEntryState& GetTextEntryState();
