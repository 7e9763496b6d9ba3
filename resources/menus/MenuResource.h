#pragma once
// Menus and accelerator tables as data, addressed by resource number. A menu is a flat list of
// entries in reading order: a popup entry opens a sub-menu that runs until its matching end
// entry.
#include <cstdint>

enum class EMenuEntry : uint8_t
{
    kCommand,   // a command item with its id
    kSeparator, // a separator line
    kPopup,     // a popup entry: the items up to the matching kEnd form its sub-menu
    kEnd,       // ends the innermost open popup
};

struct TMenuEntry
{
    EMenuEntry kind;
    uint16_t id;      // command id (kCommand only)
    const char* text; // item text with '&' before the mnemonic and "\t" before the shortcut
};

struct TMenuResource
{
    uint16_t id;
    const TMenuEntry* entries;
    int16_t count;
};

// Accelerator flags: the modifier keys that must be held.
constexpr uint8_t kAccelShift = 0x04;
constexpr uint8_t kAccelControl = 0x08;
constexpr uint8_t kAccelAlt = 0x10;

struct TAccelEntry
{
    uint8_t flags;    // kAccel* bits
    uint16_t key;     // virtual key code
    uint16_t command; // command id sent
};

struct TAccelResource
{
    uint16_t id;
    const TAccelEntry* entries;
    int16_t count;
};

// The menu or accelerator table with resource number id, or null.
const TMenuResource* FindMenuResource(unsigned id);
const TAccelResource* FindAccelResource(unsigned id);
