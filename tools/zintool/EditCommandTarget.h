#pragma once
// What `zintool edit` runs its steps on: one score document opened through the editor's document
// path, without windows. Commands go the document's command route, with its update handlers
// deciding whether they may run; keys go through the frame's accelerator table and then to the
// document's own key handling; a report lists the commands of the editor's menu bar as the
// document's route leaves them (commands only the application or its windows take stay
// disabled). A press on a spot goes through a page pane of the document's page made for it
// (without a score window), with the pointer and the buttons the pane reads given by the press;
// clicks and drags at page points and screenshots need the editor's windows and are refused.
#include "platform/ui/Menu.h"
#include "shell/ScriptTarget.h"

#include <map>
#include <memory>

class CPagePane;
class CZinDoc;

class CEditCommandTarget : public IScriptTarget
{
public:
    CEditCommandTarget();
    ~CEditCommandTarget() override;

    // The document steps act on (null before a file was opened).
    CZinDoc* GetDocument() const { return m_document.get(); }

    // A file that opens replaces the document; one that cannot be opened leaves it (the program
    // says why in a message).
    bool Open(const std::string& path, std::string& why) override;
    bool RunCommand(unsigned id, std::string& why) override;
    bool TypeKey(const TScriptLine::TKey& key, std::string& why) override;
    bool Click(const TScriptLine& line, std::string& why) override;
    bool Drag(const TScriptLine& line, std::string& why) override;
    bool Press(const TScriptPress& press, std::string& why) override;
    bool SaveAs(const std::string& path, std::string& why) override;
    bool Screenshot(const std::string& path, std::string& why) override;
    // The steps end; the output file is still written.
    bool Quit() override { return true; }
    std::vector<CZinDoc*> GetDocuments() override;
    CZinDoc* GetActiveDocument() override { return m_document.get(); }
    CMenu* UpdateMenu() override;
    std::vector<std::pair<std::string, bool>> GetWindows() override { return {}; }

private:
    bool NeedDocument(std::string& why) const;
    // The pane of the page, made when first needed, as large as the page at the zoom.
    CPagePane& PageOf(int16_t page);

    std::unique_ptr<CZinDoc> m_document;
    std::map<int16_t, std::unique_ptr<CPagePane>> m_panes; // by page, on m_document
    CMenu m_menu;                                          // the editor's menu bar, for the report
};
