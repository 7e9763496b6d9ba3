#pragma once
// An ending bracket (kind 50): a line above the system over one or more bars, with a hook down
// at either end and a number text ("1.", "2.") over its first bar, telling on which passes through
// a repeat its bars are played (the pass mask). It is held by its first bar; every later bar of
// its span draws its part of the line through its ending source (the index of the ending's bar,
// set by renumbering), so a bracket over a system break is drawn on both systems.
//
// What holds: the left hook and the text belong to the first bar, the right hook to the last
// (first bar + span - 1); a hook of length 0 or less is neither drawn nor hit.
#include "notation/FontSpec.h"
#include "notation/Jumper.h"
#include "notation/ShortText.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CBar;

struct __attribute__((packed, may_alias)) TEndingRec
{
    TJumperRec jumper;  // kind 50, subtype 9; target: the span in bars; count: the pass mask
    int16_t leftX;      // page units from the first bar's left edge
    int16_t leftHook;   // layout units; 0 or less: no hook
    int16_t rightX;     // page units from the last bar's right edge
    int16_t rightHook;  // layout units; 0 or less: no hook
    int16_t lineHeight; // layout units: the line above the system's top
    int16_t textX;      // page units from the first bar's left edge
    int16_t textHeight; // layout units: the text's baseline above the system's top
    TFontSpec font;     // the text's style
    TShortText text;    // the number text
};
static_assert(sizeof(TEndingRec) == 76);
static_assert(offsetof(TEndingRec, leftX) == 24);
static_assert(offsetof(TEndingRec, font) == 38);
static_assert(offsetof(TEndingRec, text) == 44);

// Hit parts of an ending.
constexpr int16_t kEndingLeftHook = 0;
constexpr int16_t kEndingLeftEnd = 1;
constexpr int16_t kEndingRightEnd = 2;
constexpr int16_t kEndingRightHook = 3;
constexpr int16_t kEndingText = 4;

class CEnding : public CJumper
{
public:
    static constexpr uint8_t kKind = 50;
    static constexpr int16_t kLength = sizeof(TEndingRec);
    // The shortest left hook a drag leaves (layout units).
    static constexpr int16_t kMinDraggedHook = 240;

    TEndingRec& Rec() { return *reinterpret_cast<TEndingRec*>(this); }
    const TEndingRec& Rec() const { return *reinterpret_cast<const TEndingRec*>(this); }

    std::string GetText() const { return Rec().text.Get(); }
    void SetText(const std::string& text) { Rec().text.Set(text); }
    uint8_t GetPassMask() const { return Rec().jumper.count; }

    // The bar that holds the ending: the current bar when its list holds this record, else the
    // current bar's ending source; null when neither.
    CBar* FindStartBar() const;
    // The last bar of the span (start + span - 1, held to the score), or null.
    static CBar* GetLastBar(const CBar& start, int span);

    // Draws the part of the bracket that lies in the current bar, which the start bar's ending
    // spans: the line, the left hook and the text in the start bar, the right hook in the last.
    void DrawInBar(const CBar& startBar);
    // The text's rectangle over the start bar (with the start bar's system current).
    RECT GetTextRect(const CBar& startBar);
};
