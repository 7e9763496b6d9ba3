#pragma once
// ITaskDialogs: the dialogs that the editing tasks and the document's commands run. The dialogs
// themselves are the shell's, above this library; it implements this interface with them and the
// program's assembly installs it (SetTaskDialogs). Each operation answers true for OK; arguments
// marked as changed on OK keep what the user chose, and a dialog that edits a copy or a
// program-wide setting in place says so (the caller keeps what Cancel puts back where the
// operation says so).
//
// What holds: every task that asks the user goes through the installed dialogs; a program that
// has not installed any cannot run such a task (GetTaskDialogs raises std::logic_error), it never
// takes a silent Cancel for an answer.
#include <cstdint>

class CCresc;
class CDynamic;
class CGuitarFrame;
class CHarpPed;
class CScore;
class CTempo;
class CZinDoc;
struct TBarNumberRec;
struct TBarreSettings;
struct TEndingRec;
struct TMeter;
struct TModifyMemory;
struct TMultiRestRec;
struct TOttavaSettings;
struct TQuantizeSettings;
struct TTablatureSettings;
struct TTextJumperRec;
struct TTransposeSettings;
struct TTupletSpec;

// What "Insert Track" chose.
struct TAddTrackChoice
{
    // The list's entries: a treble staff, a bass staff, then the instrument library's entries.
    static constexpr int kTrebleStaff = 0;
    static constexpr int kBassStaff = 1;
    static constexpr int kFirstInstrument = 2;

    int32_t type = 0;       // the track type (0 single staff, 1 bass staff, 4 percussion, 5
                            // tablature, 6 piano)
    int32_t listChoice = 0; // for a single staff: the list's entry
    bool after = false;     // the track goes after the current one
};

class ITaskDialogs
{
public:
    virtual ~ITaskDialogs() = default;

    // ---- bars, pages and the marks of bars
    // "Insert Measure" (insert) or "Delete Measure": on OK the count (1 to largest) and, when
    // inserting, whether the bars go after the current one.
    virtual bool RunAddBars(bool insert, int16_t largest, int16_t& count, bool& after) = 0;
    // "Insert Page" (insert) or "Delete Page": on OK the count (1 to largest) and, when
    // inserting, whether the pages go after the current one.
    virtual bool RunAddPages(bool insert, int16_t largest, int16_t& count, bool& after) = 0;
    // "Set Measure Numbers" on the bar-numbering record, edited in place; runningNumber is the
    // number the bar shows now.
    virtual bool RunBarNumbers(TBarNumberRec& record, int16_t runningNumber) = 0;
    // "Set Ending" on the ending's record, edited in place.
    virtual bool RunEnding(TEndingRec& record) = 0;
    // "Set Codas, Segnos, etc." on the jump mark's record, edited in place, for the bar (from 0).
    virtual bool RunJumper(TTextJumperRec& record, int16_t bar) = 0;
    // "Repeat Setting": how many times the section plays, 1-99, changed in place.
    virtual bool RunRepeat(uint8_t& count) = 0;
    // "Set Multi-measure Rest" from firstBar: on OK the rest's record and the count of bars
    // (1 to largest); editing one rest hides the count.
    virtual bool RunMultiBar(TMultiRestRec& record, int16_t& count, int16_t largest, bool editing,
                             int16_t firstBar) = 0;
    // "Set Time Signature" on the working meter (gWorkingMeter), loaded from meter and copied
    // back to it on OK; pickup is the bar's pickup flag, changed by the dialog.
    virtual bool RunMeter(TMeter& meter, int16_t* pickup) = 0;
    // "Set Key Signature", first showing the key (0 C, 1-7 flats, 8-14 sharps) with its
    // cancellation (-1 none); OK stores the choice in gKeySigSettings.
    virtual bool RunKeySignature(int16_t key, int16_t cancel) = 0;
    // "Set Tempo" on the tempo mark, edited in place (the caller keeps the copy Cancel needs);
    // OK also keeps what the mark shows in gTempoShowText and gTempoShowMetronome.
    virtual bool RunTempo(CTempo& mark) = 0;

    // ---- pages and systems
    // "Layout Page" on gPageLayoutSettings, whose fields first show the score's defaults.
    virtual bool RunPageLayout(int16_t defaultSystems, int16_t defaultBars) = 0;
    // "Page Dimensions": on OK the document's paper setup holds the values.
    virtual bool RunPageSize(CZinDoc& document) = 0;
    // "Respace Staves" on gRespaceSettings.
    virtual bool RunRespace() = 0;
    // "Hide/Show Staves" on the caller's systems count, AutoHide flag and one shown flag per
    // track.
    virtual bool RunOptimize(CZinDoc& document, int16_t* count, int16_t* autoHide,
                             uint8_t* shown) = 0;
    // The "Title Page Text" sheet on the document's title blocks, which its pages write as the
    // user edits (the caller puts them back after Cancel); it opens at page firstPage (0-5, kept
    // in range) on block pairBlock of the page's pair.
    virtual bool RunTitlePage(CZinDoc& document, int firstPage, int pairBlock) = 0;
    // "View Percentage": on OK the percentage typed (10-800).
    virtual bool RunViewPercent(int16_t& percent) = 0;

    // ---- tracks
    // "Setup Track" on the score's tracks, edited live from the track given (the caller keeps
    // the copy Cancel puts back); a track that became percussion or tablature is marked in
    // kindChanged, one flag per track.
    virtual bool RunTrackSetup(CScore& score, int16_t track, uint8_t* kindChanged) = 0;
    // "Insert Track": on OK the choice.
    virtual bool RunAddTrack(TAddTrackChoice& choice) = 0;
    // "Extract Parts" on the document: the dialog, the parts' base name and the writing of the
    // parts. False when cancelled or when a part could not be written.
    virtual bool RunExtractParts(CZinDoc& document) = 0;
    // The MIDI data editor on the document cursor's measure and track: every stroke changes the
    // score at once (the caller keeps the undo copies and takes the changes back on Cancel).
    virtual bool RunMidiData(CZinDoc& document) = 0;

    // ---- notes and the items on them
    // "Set Tuplet" on the setting, changed in place (the caller puts it back on Cancel).
    virtual bool RunTuplet(TTupletSpec& spec) = 0;
    // "Barre Settings" on the settings, changed in place (the caller puts them back on Cancel).
    virtual bool RunBarre(TBarreSettings& settings) = 0;
    // "Insert Ottava" on the settings, changed in place.
    virtual bool RunOttava(TOttavaSettings& settings) = 0;
    // "Transpose": on OK the settings chosen.
    virtual bool RunTranspose(TTransposeSettings& settings) = 0;
    // "Quantize" on the settings, changed in place.
    virtual bool RunQuantize(TQuantizeSettings& settings) = 0;
    // "Modify Notes": on OK the amounts chosen.
    virtual bool RunModify(TModifyMemory& memory) = 0;
    // "Tablature Settings" on the settings (and the program's options), changed in place.
    virtual bool RunTablature(TTablatureSettings& settings) = 0;
    // "Set Stem Height": on OK the length (quarter spaces).
    virtual bool RunStemHeight(int16_t& quarterSpaces) = 0;
    // "Set Scale Factor": on OK the percentage (25-250).
    virtual bool RunScaleFactor(int16_t& percent) = 0;
    // "Edit Dynamic", "Edit Hairpin" and "Harp Pedal Settings" on a copy of the item: on OK the
    // copy holds the new values.
    virtual bool RunDynamic(CDynamic& copy) = 0;
    virtual bool RunHairpin(CCresc& copy) = 0;
    virtual bool RunHarpPedals(CHarpPed& copy) = 0;
    // The guitar frame dialog on a copy of one frame of the score: on OK the copy holds it.
    virtual bool RunGuitarFrame(CGuitarFrame& frame) = 0;
    // "Paste Special" on the program's paste options (Cancel puts them back).
    virtual bool RunPasteSpecial() = 0;
};

// The installed dialogs; raises std::logic_error when none are installed.
ITaskDialogs& GetTaskDialogs();
// Installs the dialogs (null: none); the caller keeps them alive while installed.
void SetTaskDialogs(ITaskDialogs* dialogs);
// The installed dialogs, or null.
ITaskDialogs* FindTaskDialogs();
