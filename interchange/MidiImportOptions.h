#pragma once
// Choices made for the "Import File" dialog from outside it, as the headless tool takes them
// from its command line: they are applied to the proposed rows before the dialog runs (each one
// to every row), and a run that only wants to see the rows gets them and ends the import there.
#include <functional>
#include <optional>

struct TImportTable;

struct TMidiImportOptions
{
    std::optional<bool> mapChannels; // "&Map Channels to Staves" (the rows are guessed again)
    bool optimize = false;           // "&Optimize Staves"
    bool manual = false;             // every row "Manual" (performed notes left as they are)
    bool multiple = false;           // every row "Multiple" voices
    bool noSplit = false;            // no row split
    int quantize = -1;               // 2-7: every row's grid note value; -1 as proposed
    // Shown the rows after the options; the import ends there (cancelled) when it returns false.
    std::function<bool(const TImportTable&)> inspect;
};

// The options for the imports that follow (null: none); the caller keeps them alive while set.
void SetMidiImportOptions(const TMidiImportOptions* options);
const TMidiImportOptions* GetMidiImportOptions();
// Applies them to the table: the shown rows are rebuilt when the mapping changes.
void ApplyMidiImportOptions(const TMidiImportOptions& options, TImportTable& table);
