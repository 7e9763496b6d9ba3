#pragma once
// How the port, patch and controller choosers show their pop-ups: a list at a screen point, the
// number picker and the bank select dialog. The program installs the screen's pop-ups; the
// built-in default cancels every one, so nothing is ever chosen.
#include <cstdint>

class CChooserMenu;

class IChooserPopups
{
public:
    virtual ~IChooserPopups() = default;
    // Shows the list with `item` preselected (-1 none); true with the chosen item in `item`.
    virtual bool RunMenu(int x, int y, CChooserMenu& menu, int16_t& item) { return false; }
    // The number picker for first..last with an optional first cell "none": `index` is relative
    // to first, -1 the "none" cell; true with the choice.
    virtual bool PickNumber(int x, int y, int16_t first, int16_t last, int16_t& index,
                            bool withNone)
    {
        return false;
    }
    // The bank select dialog for an output port (id), channel and patch word; true on OK.
    virtual bool RunBankDialog(int16_t port, int16_t channel, int32_t patch) { return false; }
};

// The installed pop-ups (the default when none was installed).
IChooserPopups& GetChooserPopups();
// Installs the pop-ups; null puts the default back.
void SetChooserPopups(IChooserPopups* popups);
