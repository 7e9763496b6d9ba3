#pragma once
// CTextEntries: the in-place text entries open in the program, one editor per document at most.
// The owner of an editor (the text-entry task) opens the entry when its editor is shown and
// closes it when editing ends; an entry ended from outside (a click into the page, another
// command) is ended through the owner's end handler, which reads the text back and destroys the
// editor.
//
// What holds: an entry is forgotten before its end handler runs, so a handler that closes the
// entry itself, or opens a new one, finds the state it expects.
#include "shell/TextEntryState.h"

#include <functional>
#include <map>

class CTextEntries : public ITextEntryState
{
public:
    // The program's entries.
    static CTextEntries& Get();

    // Opens the document's entry on editor; an entry open before for the document is ended
    // first. end: how the owner ends it (may be empty: the entry is only forgotten).
    void Open(CZinDoc& document, CTextEdit& editor, std::function<void()> end);
    // Forgets the entry of the editor without running its end handler (the owner ended it).
    void Close(CTextEdit& editor);

    bool IsTextEntryOpen(CZinDoc& document) const override;
    bool EndTextEntry(CZinDoc& document) override;
    CTextEdit* GetTextEditor(CZinDoc& document) const override;

private:
    struct TEntry
    {
        CTextEdit* editor = nullptr;
        std::function<void()> end;
    };
    std::map<CZinDoc*, TEntry> m_entries;
};
