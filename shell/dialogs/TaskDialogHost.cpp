/*
 * Turns each task request into one dialog run and hands its result back as a bool. Most requests
 * go straight to the dialog class's own Run; others build the dialog here and run it with its
 * template id. Where the dialog keeps its answers to itself, they are copied to the caller's
 * arguments only after it returned true. The title page request does more: it builds a sheet of
 * pages bound to the document's text blocks. The host holds no state, so requests do not depend on
 * one another.
 */
#include "shell/dialogs/TaskDialogHost.h"

#include "editing/mouse/DragTask.h"
#include "foundation/Strings.h"
#include "model/ZinDoc.h"
#include "shell/dialogs/AddBarDlg.h"
#include "shell/dialogs/AddOttavaDlg.h"
#include "shell/dialogs/AddPageDlg.h"
#include "shell/dialogs/AddTrackDlg.h"
#include "shell/dialogs/BarNumDlg.h"
#include "shell/dialogs/BarreDlg.h"
#include "shell/dialogs/CrescDlg.h"
#include "shell/dialogs/DynaDlg.h"
#include "shell/dialogs/EditDataDlg.h"
#include "shell/dialogs/EndingDlg.h"
#include "shell/dialogs/ExtractPartsDlg.h"
#include "shell/dialogs/GuitarFrameDlg.h"
#include "shell/dialogs/HarpDlg.h"
#include "shell/dialogs/JumperDlg.h"
#include "shell/dialogs/KeySigDlg.h"
#include "shell/dialogs/MeterDlg.h"
#include "shell/dialogs/ModifyDlg.h"
#include "shell/dialogs/MultiBarDlg.h"
#include "shell/dialogs/OptimizeDlg.h"
#include "shell/dialogs/PageLayoutDlg.h"
#include "shell/dialogs/PageSizeDlg.h"
#include "shell/dialogs/PasteDlg.h"
#include "shell/dialogs/PctDlg.h"
#include "shell/dialogs/QuantizeDlg.h"
#include "shell/dialogs/RepeatDlg.h"
#include "shell/dialogs/RespaceDlg.h"
#include "shell/dialogs/StemDlg.h"
#include "shell/dialogs/TabDlg.h"
#include "shell/dialogs/TempoDlg.h"
#include "shell/dialogs/TitlePage.h"
#include "shell/dialogs/TitlePageSheet.h"
#include "shell/dialogs/TrackDlg.h"
#include "shell/dialogs/TransposeDlg.h"
#include "shell/dialogs/TupletDlg.h"
#include "shell/dialogs/ViewPctDlg.h"

#include <algorithm>
#include <array>
#include <memory>

bool CTaskDialogHost::RunAddBars(bool insert, int16_t largest, int16_t& count, bool& after)
{
    return CAddBarDlg::Run(insert, largest, count, after);
}

bool CTaskDialogHost::RunAddPages(bool insert, int16_t largest, int16_t& count, bool& after)
{
    CAddPageDlg dialog(insert, largest);
    if (!dialog.Run())
        return false;
    // Reached only after the dialog was accepted, so a cancelled request leaves count and after as
    // the caller set them.
    count = dialog.GetCount();
    after = dialog.IsAfter();
    return true;
}

bool CTaskDialogHost::RunBarNumbers(TBarNumberRec& record, int16_t runningNumber)
{
    // Nothing is copied back here: what becomes of the record is up to the dialog that was given
    // it. The ending, jumper and repeat requests below work the same way.
    CBarNumDlg dialog(record, runningNumber);
    return dialog.RunModal(CBarNumDlg::kTemplateId);
}

bool CTaskDialogHost::RunEnding(TEndingRec& record)
{
    CEndingDlg dialog(record);
    return dialog.RunModal(CEndingDlg::kTemplateId);
}

bool CTaskDialogHost::RunJumper(TTextJumperRec& record, int16_t bar)
{
    CJumperDlg dialog(record, bar);
    return dialog.RunModal(CJumperDlg::kTemplateId);
}

bool CTaskDialogHost::RunRepeat(uint8_t& count)
{
    CRepeatDlg dialog(count);
    return dialog.RunModal(CRepeatDlg::kTemplateId);
}

bool CTaskDialogHost::RunMultiBar(TMultiRestRec& record, int16_t& count, int16_t largest,
                                  bool editing, int16_t firstBar)
{
    CMultiBarDlg dialog(record, count, largest, editing, firstBar);
    if (!dialog.RunModal(CMultiBarDlg::kTemplateId))
        return false;
    // The edited record is fetched from the dialog and replaces the caller's only on acceptance;
    // count is not assigned here.
    record = dialog.GetRecord();
    return true;
}

bool CTaskDialogHost::RunMeter(TMeter& meter, int16_t* pickup)
{
    // The pickup pointer is passed on unchecked, so what a null one means is decided by the meter
    // dialog.
    return CMeterDlg::Run(meter, pickup);
}

bool CTaskDialogHost::RunKeySignature(int16_t key, int16_t cancel)
{
    // Both keys are passed by value, so the caller learns only whether the dialog was accepted; a
    // chosen key does not come back through the arguments.
    return CKeySigDlg::Run(key, cancel);
}

bool CTaskDialogHost::RunTempo(CTempo& mark)
{
    return CTempoDlg::Run(mark);
}

bool CTaskDialogHost::RunPageLayout(int16_t defaultSystems, int16_t defaultBars)
{
    CPageLayoutDlg dialog(defaultSystems, defaultBars);
    return dialog.Run();
}

bool CTaskDialogHost::RunPageSize(CZinDoc& document)
{
    return CPageSizeDlg::Run(document);
}

bool CTaskDialogHost::RunRespace()
{
    // No arguments go in or out; the caller gets only the yes or no.
    return CRespaceDlg::Run();
}

bool CTaskDialogHost::RunOptimize(CZinDoc& document, int16_t* count, int16_t* autoHide,
                                  uint8_t* shown)
{
    return COptimizeDlg::Run(document, count, autoHide, shown);
}

bool CTaskDialogHost::RunTitlePage(CZinDoc& document, int firstPage, int pairBlock)
{
    // Declared before the sheet, so the pages are destroyed after it. The sheet is given plain
    // pointers and must not outlive them.
    std::array<std::unique_ptr<CTitlePage>, CTitlePage::kPageCount> pages;
    CTitlePageSheet sheet(GetResString(kNameTitleText).c_str());
    for (int i = 0; i < CTitlePage::kPageCount; ++i) {
        auto& page = pages[std::size_t(i)];
        page = std::make_unique<CTitlePage>(int16_t(i), CTitlePage::TemplateOf(i));
        const int first = CTitlePage::FirstBlockOfPage(i);
        // The page gets the address of the document's own block, not a copy, so what it stores
        // lands in the document directly.
        page->SetBlock(&document.GetTitleText(first), 0);
        // Header and footer pages edit two neighbouring blocks, the second directly after the
        // first; the other pages have one.
        if (page->IsHeaderFooter())
            page->SetBlock(&document.GetTitleText(first + 1), 1);
        sheet.AddPage(page.get());
    }
    // An index outside the sheet is pulled to the nearest page, so the array access below stays in
    // range.
    firstPage = std::clamp(firstPage, 0, CTitlePage::kPageCount - 1);
    // Must come before DoModal, because the page reads its current block when it is initialised.
    // Pages without a pair fall back to block 0.
    pages[std::size_t(firstPage)]->SetCurrentBlock(pairBlock);
    sheet.SetActivePage(firstPage);
    // The sheet reports a button id, which is turned into the bool the other requests return.
    return sheet.DoModal() == IDOK;
}

bool CTaskDialogHost::RunViewPercent(int16_t& percent)
{
    return CViewPctDlg::Run(percent);
}

bool CTaskDialogHost::RunTrackSetup(CScore& score, int16_t track, uint8_t* kindChanged)
{
    // The score, the track number and the kindChanged pointer all go to the dialog; nothing is
    // read back from it here.
    CTrackDlg dialog(score, track, kindChanged);
    return dialog.RunModal(CTrackDlg::kTemplateId);
}

bool CTaskDialogHost::RunAddTrack(TAddTrackChoice& choice)
{
    CAddTrackDlg dialog;
    if (!dialog.RunModal(CAddTrackDlg::kTemplateId))
        return false;
    // The three answers are copied together, so the caller never sees a half-filled choice.
    choice.type = dialog.GetType();
    choice.listChoice = dialog.GetListChoice();
    choice.after = dialog.IsAfter();
    return true;
}

bool CTaskDialogHost::RunExtractParts(CZinDoc& document)
{
    return CExtractPartsDlg::Run(document);
}

bool CTaskDialogHost::RunMidiData(CZinDoc& document)
{
    CEditDataDlg dialog;
    // The document is set before the dialog runs, since the constructor does not take it.
    dialog.SetDocument(&document);
    return dialog.RunModal(CEditDataDlg::kTemplateId);
}

bool CTaskDialogHost::RunTuplet(TTupletSpec& spec)
{
    return CTupletDlg::Run(spec);
}

bool CTaskDialogHost::RunBarre(TBarreSettings& settings)
{
    return CBarreDlg::Run(settings);
}

bool CTaskDialogHost::RunOttava(TOttavaSettings& settings)
{
    return CAddOttavaDlg::Run(settings);
}

bool CTaskDialogHost::RunTranspose(TTransposeSettings& settings)
{
    return CTransposeDlg::Run(settings);
}

bool CTaskDialogHost::RunQuantize(TQuantizeSettings& settings)
{
    return CQuantizeDlg::Run(settings);
}

bool CTaskDialogHost::RunModify(TModifyMemory& memory)
{
    return CModifyDlg::Run(memory);
}

bool CTaskDialogHost::RunTablature(TTablatureSettings& settings)
{
    return CTabDlg::Run(settings);
}

bool CTaskDialogHost::RunStemHeight(int16_t& quarterSpaces)
{
    return CStemDlg::Run(quarterSpaces);
}

bool CTaskDialogHost::RunScaleFactor(int16_t& percent)
{
    return CPctDlg::Run(percent);
}

bool CTaskDialogHost::RunDynamic(CDynamic& copy)
{
    return CDynaDlg::Run(copy);
}

bool CTaskDialogHost::RunHairpin(CCresc& copy)
{
    return CCrescDlg::Run(copy);
}

bool CTaskDialogHost::RunHarpPedals(CHarpPed& copy)
{
    return CHarpDlg::Run(copy);
}

bool CTaskDialogHost::RunGuitarFrame(CGuitarFrame& frame)
{
    return CGuitarFrameDlg::EditFrame(frame);
}

bool CTaskDialogHost::RunPasteSpecial()
{
    // Like the respace request, this one passes no settings; the result says only whether to go
    // on.
    return CPasteDlg::Run();
}
