#pragma once
// CPopupMenu: a context menu loaded from a menu resource (its first sub-menu) whose items are
// addressed by position. It is the score model's pop-up menu (the track chooser), the status
// bar's and the page pane's context menus. Track shows it at a screen point and answers the
// chosen item's position (TrackCommand: its command id) without sending any command.
//
// What holds: every operation on a position outside the menu does nothing (or answers 0, -1 or
// an empty text); InsertItem gives the item command id position + 1 and starts a new column at
// every position that is a multiple of 30 above 0.
#include "model/PopupMenu.h"
#include "platform/ui/Menu.h"

#include <functional>
#include <memory>

class CPopupMenu : public IPopupMenu
{
public:
    static constexpr int kItemsPerColumn = 30;
    static constexpr int kTextLimit = 30; // characters GetItemText copies

    bool LoadPopup(int menuId) override;
    void CheckItem(int position, bool on) override;
    void EnableItem(int position);
    void DisableItem(int position);
    // At most 30 characters of the item's text, always terminated (buffer of 32).
    void GetItemText(int position, char* text);
    void SetItemText(int position, const char* text);
    UINT GetItemId(int position);
    void SetItemId(int position, UINT id);
    void DeleteItem(int position) override;
    void InsertItem(int position, const char* text) override;
    int Track(int x, int y) override;
    UINT TrackCommand(int x, int y);
    int GetItemCount();
    CMenu* GetMenu() const { return m_popup; }

    // Who chooses while the menu is shown: the user (a Qt menu, the default), or a test's
    // chooser given the menu and the point, answering a command id (0: dismissed).
    using TChooser = std::function<UINT(const CMenu& menu, int x, int y)>;
    static void SetChooser(TChooser chooser);

    // The factory the assembly installs for the score model.
    static std::unique_ptr<IPopupMenu> Create();

private:
    std::unique_ptr<CMenu> m_menu;
    CMenu* m_popup = nullptr;
};
