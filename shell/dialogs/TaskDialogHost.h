/*
 * Implements the dialog interface that editing tasks call, so a task can ask for input while
 * knowing only ITaskDialogs and not the dialog classes. Values to edit come in by reference or
 * pointer, and the bool result tells the task whether to carry on. The class has no data members;
 * whatever a request needs must be in its arguments.
 */
#pragma once
// The shell's answer to the tasks' dialog requests (ITaskDialogs): each request runs its dialog
// modally (in test mode the dialog takes the test's answers). The assembly installs it beside the
// items' dialogs.
#include "editing/TaskDialogs.h"

class CTaskDialogHost : public ITaskDialogs
{
public:
    // For both add requests, insert and largest only go in, while count and after carry the
    // answers.
    bool RunAddBars(bool insert, int16_t largest, int16_t& count, bool& after) override;
    bool RunAddPages(bool insert, int16_t largest, int16_t& count, bool& after) override;
    bool RunBarNumbers(TBarNumberRec& record, int16_t runningNumber) override;
    bool RunEnding(TEndingRec& record) override;
    bool RunJumper(TTextJumperRec& record, int16_t bar) override;
    bool RunRepeat(uint8_t& count) override;
    bool RunMultiBar(TMultiRestRec& record, int16_t& count, int16_t largest, bool editing,
                     int16_t firstBar) override;
    bool RunMeter(TMeter& meter, int16_t* pickup) override;
    // Both keys are inputs only; the result is the bool.
    bool RunKeySignature(int16_t key, int16_t cancel) override;
    bool RunTempo(CTempo& mark) override;
    bool RunPageLayout(int16_t defaultSystems, int16_t defaultBars) override;
    bool RunPageSize(CZinDoc& document) override;
    bool RunRespace() override;
    bool RunOptimize(CZinDoc& document, int16_t* count, int16_t* autoHide, uint8_t* shown) override;
    // firstPage picks the sheet's opening page, and pairBlock (0 or 1) picks which block of a
    // header or footer pair it shows first.
    bool RunTitlePage(CZinDoc& document, int firstPage, int pairBlock) override;
    bool RunViewPercent(int16_t& percent) override;
    bool RunTrackSetup(CScore& score, int16_t track, uint8_t* kindChanged) override;
    // The choice is written only when the result is true.
    bool RunAddTrack(TAddTrackChoice& choice) override;
    bool RunExtractParts(CZinDoc& document) override;
    bool RunMidiData(CZinDoc& document) override;
    bool RunTuplet(TTupletSpec& spec) override;
    bool RunBarre(TBarreSettings& settings) override;
    bool RunOttava(TOttavaSettings& settings) override;
    bool RunTranspose(TTransposeSettings& settings) override;
    bool RunQuantize(TQuantizeSettings& settings) override;
    bool RunModify(TModifyMemory& memory) override;
    bool RunTablature(TTablatureSettings& settings) override;
    bool RunStemHeight(int16_t& quarterSpaces) override;
    bool RunScaleFactor(int16_t& percent) override;
    bool RunDynamic(CDynamic& copy) override;
    bool RunHairpin(CCresc& copy) override;
    bool RunHarpPedals(CHarpPed& copy) override;
    bool RunGuitarFrame(CGuitarFrame& frame) override;
    bool RunPasteSpecial() override;
};
