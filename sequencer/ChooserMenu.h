#pragma once
// The items of a chooser's pop-up list: each can be chosen or not and carries a byte and a word
// for the chooser (a channel and a port id, a program) and a text of at most 63 characters.
// A list may give its texts on demand instead (GetItemText). The screen shows it through the
// chooser pop-ups (sequencer/ChooserPopups.h), numbers right-aligned in a column of
// m_numberWidth characters at the start of each text when that is not 0.
#include <cstdint>
#include <string>
#include <vector>

struct TChooserItem
{
    uint8_t enabled = 1;
    uint8_t tag = 0;  // the chooser's byte (a channel)
    int32_t data = 0; // the chooser's word (a port id, a program, a bank)
    char text[64] = {};
};

class CChooserMenu
{
public:
    static constexpr int kMaxItems = 0x7FFF;
    static constexpr int kLabelWidth = 64; // the width numbered labels are cut for

    virtual ~CChooserMenu() = default;

    // Makes room for count items, each enabled with no text; false for no items or too many.
    bool SetItemCount(int count);
    int16_t GetItemCount() const { return int16_t(m_items.size()); }
    // The item, or null outside the list.
    TChooserItem* GetItem(int item);
    const TChooserItem* GetItem(int item) const;
    // Cuts the text at 63 characters.
    void SetItemText(int item, const char* text);
    // The item's text as shown: the stored text unless a list makes its own.
    virtual void GetItemText(int item, std::string& text);

    int16_t m_numberWidth = 0;

private:
    std::vector<TChooserItem> m_items;
};
