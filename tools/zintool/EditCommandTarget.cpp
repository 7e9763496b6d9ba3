#include "tools/zintool/EditCommandTarget.h"

#include "model/Score.h"
#include "model/ZinDoc.h"
#include "platform/KeyState.h"
#include "platform/ui/AccelTable.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Wnd.h"
#include "resources/menus/MenuResource.h"
#include "shell/Desktop.h"
#include "shell/ScriptCmdUI.h"
#include "shell/ScriptPress.h"
#include "shell/ScriptScoreSteps.h"
#include "shell/TextEntryState.h"
#include "shell/ZinApp.h"
#include "shell/panes/PagePane.h"

#include <QApplication>

namespace {

// Brings the items of the menu (and its sub-menus) up to date through the route, as the frame
// does before a menu opens.
void UpdateItems(CMenu& menu, CCmdTarget& route)
{
    CCmdUI state;
    state.m_pMenu = &menu;
    state.m_nIndexMax = UINT(menu.GetMenuItemCount());
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
        state.m_nIndex = UINT(pos);
        if (CMenu* sub = menu.GetSubMenu(pos)) {
            UpdateItems(*sub, route);
            continue;
        }
        const UINT id = menu.GetMenuItemID(pos);
        if (id == 0 || id == kMenuNotFound)
            continue;
        state.m_nID = id;
        state.DoUpdate(&route, true);
    }
}

} // namespace

CEditCommandTarget::CEditCommandTarget()
{
    m_menu.LoadMenu(CZinApp::kMainFrameId);
}

CEditCommandTarget::~CEditCommandTarget()
{
    m_panes.clear(); // before the document they show
}

bool CEditCommandTarget::NeedDocument(std::string& why) const
{
    if (m_document)
        return true;
    why = "no score is open";
    return false;
}

bool CEditCommandTarget::Open(const std::string& path, std::string& why)
{
    // The steps go on with the document they had when the file cannot be read: the program's
    // message says why.
    auto document = std::make_unique<CZinDoc>();
    if (!document->OnOpenDocument(path.c_str())) {
        if (m_document)
            m_document->Activate();
        return true;
    }
    m_panes.clear();
    m_document = std::move(document);
    m_document->Activate();
    return true;
}

bool CEditCommandTarget::RunCommand(unsigned id, std::string& why)
{
    if (!NeedDocument(why))
        return false;
    CScriptCmdUI state(id);
    state.Update(*m_document);
    if (!state.IsEnabled()) {
        why = ScriptRefusal("command " + std::to_string(id) + " is disabled");
        return false;
    }
    m_document->OnCmdMsg(id, CN_COMMAND, nullptr);
    return true;
}

bool CEditCommandTarget::TypeKey(const TScriptLine::TKey& key, std::string& why)
{
    if (!NeedDocument(why))
        return false;
    const UINT vk = CWnd::VirtualKeyOfQtKey(key.qtKey);
    // The frame's keys first: their commands run as the frame's shortcuts send them.
    CAccelTable accels;
    accels.Load(CZinApp::kMainFrameId);
    const unsigned modifiers =
        (key.shift ? kAccelShift : 0) | (key.ctrl ? kAccelControl : 0) | (key.alt ? kAccelAlt : 0);
    if (const UINT command = vk ? accels.Translate(vk, modifiers) : 0) {
        m_document->OnCmdMsg(command, CN_COMMAND, nullptr);
        return true;
    }
    // Then the document's own keys: a navigation key as its control code, else the character.
    int code = CDesktop::TranslateNavigationKey(vk);
    if (code == 0 && key.text.size() == 1 && key.qtKey != Qt::Key_Delete)
        code = static_cast<unsigned char>(key.text[0]);
    if (code == 0)
        return true; // a key the document does not take
    NoteKeyState(VK_SHIFT, key.shift);
    NoteKeyState(VK_CONTROL, key.ctrl);
    NoteKeyState(VK_MENU, key.alt);
    m_document->HandleKey(code, 0);
    NoteKeyState(VK_SHIFT, false);
    NoteKeyState(VK_CONTROL, false);
    NoteKeyState(VK_MENU, false);
    return true;
}

bool CEditCommandTarget::Click(const TScriptLine&, std::string& why)
{
    why = "clicks need the page panes of the editor: run the script in zinfonia";
    return false;
}

bool CEditCommandTarget::Drag(const TScriptLine&, std::string& why)
{
    why = "drags need the page panes of the editor: run the script in zinfonia";
    return false;
}

CPagePane& CEditCommandTarget::PageOf(int16_t page)
{
    std::unique_ptr<CPagePane>& pane = m_panes[page];
    const CPaperSetup& paper = m_document->GetZoomedPaper();
    if (!pane) {
        pane = std::make_unique<CPagePane>();
        pane->Create(nullptr, m_document.get(), QRect(0, 0, paper.GetWidth(), paper.GetHeight()),
                     page);
    }
    // The page keeps the size it has at the zoom now.
    pane->SetBounds(0, 0, paper.GetWidth(), paper.GetHeight());
    return *pane;
}

bool CEditCommandTarget::Press(const TScriptPress& press, std::string& why)
{
    if (!NeedDocument(why))
        return false;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        why = "a press needs the program's windows, which this tool was started without";
        return false;
    }
    // No window system here: the button goes to the pane straight.
    CScriptPress::Run(PageOf(press.page), press, CScriptPress::ERoute::kPane);
    return true;
}

bool CEditCommandTarget::SaveAs(const std::string& path, std::string& why)
{
    if (!NeedDocument(why))
        return false;
    // As the program's Save does, an open text entry ends first and its text is saved.
    GetTextEntryState().EndTextEntry(*m_document);
    m_document->OnSaveDocument(path.c_str()); // a failed save says why
    return true;
}

bool CEditCommandTarget::Screenshot(const std::string&, std::string& why)
{
    why = "screenshots need the editor's windows: run the script in zinfonia";
    return false;
}

std::vector<CZinDoc*> CEditCommandTarget::GetDocuments()
{
    if (!m_document)
        return {};
    return {m_document.get()};
}

CMenu* CEditCommandTarget::UpdateMenu()
{
    if (m_document)
        UpdateItems(m_menu, *m_document);
    return &m_menu;
}
