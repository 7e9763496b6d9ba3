#pragma once
// A document: the data one or more views show. It takes the commands its views pass on.
#include "platform/ui/CmdTarget.h"

#include <string>
#include <vector>

class CView;
class CDocTemplate;

class CDocument : public CCmdTarget
{
public:
    ~CDocument() override;

    virtual bool OnNewDocument() { return true; }
    virtual bool OnOpenDocument(const char* path) { return true; }
    virtual void OnCloseDocument() {}

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return m_views; }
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
