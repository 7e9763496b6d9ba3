#pragma once
// A document: the data one or more views show. It takes the commands its views pass on, among
// them its own file commands: Close (57602), Save (57603) and Save As (57604).
#include "platform/ui/CmdTarget.h"
#include "resources/CommandIds.h"

#include <cstdint>
#include <string>
#include <vector>

class CView;
class CDocTemplate;

// A place in the walk over a document's views; 0 when no view is left.
using TViewPosition = std::intptr_t;

class CDocument : public CCmdTarget
{
public:
    // Registers the file commands.
    CDocument();
    ~CDocument() override;

    virtual bool OnNewDocument() { return true; }
    virtual bool OnOpenDocument(const char* path) { return true; }
    virtual void OnCloseDocument() {}
    // Writes the document to the file; false when that failed (the document says why).
    virtual bool OnSaveDocument(const char* path) { return false; }
    virtual bool IsModified() const { return false; }
    // Before the document closes: when it has changes, asks whether to save them ("Save changes
    // to <title>?") and saves on Yes. False when the user cancelled or the save failed: the
    // document must stay open.
    virtual bool SaveModified();
    // Saves to the document's file, asking for a file first when it has none; false when the
    // user cancelled or the save failed.
    virtual bool DoFileSave();
    // Asks for a file (the title as its name, the template's filter) and saves there; false when
    // the user cancelled or the save failed.
    bool DoSaveAs();
    // Close: when the changes may go (saved or let go), the document closes with its windows.
    void OnFileClose();

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return m_views; }
    // The walk over the views that document-wide updates reach: the views of GetViews here; a
    // document may add windows that show it without being in that list. GetNextView gives the
    // view at the position and moves the position on.
    virtual TViewPosition GetFirstViewPosition() const;
    virtual CView* GetNextView(TViewPosition& position) const;
    // Tells every view of the walk except the sender that the document changed.
    void UpdateAllViews(CView* sender, LPARAM hint = 0);

    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    const std::string& GetPathName() const { return m_path; }
    void SetPathName(const std::string& path) { m_path = path; }
    CDocTemplate* GetDocTemplate() const { return m_template; }

private:
    friend class CDocTemplate;
    std::vector<CView*> m_views;
    std::string m_title;
    std::string m_path;
    CDocTemplate* m_template = nullptr;
};
