#pragma once
// The kit of the visual tests: small scores built through the document in the program's headless
// assembly, their notes entered as the editor enters them (at the entry cursor, by pitch, as step
// entry does), and what hangs on notes put on as the editing code leaves it (ties by the tie
// maker, tuplets through the track-bar, marks through the note, verses typed into the lyric
// window, tools pressed on the page as a user clicks them). Each score is open in a score window, as a user has it: the page is drawn by the
// program's own page painter, and printed by the window's File > Print to a PDF file.
//
// The text faces the program names are pinned to the Liberation families (fonts-liberation), so
// that a picture does not depend on which stand-in the machine would choose.
//
// A bar's notes are written as words, entered one after another from time 0: "67/4" a note of
// MIDI pitch 67 of note-value code 4 (an eighth; 3 a quarter, 2 a half), "67/4." dotted, "+71"
// adds a head of pitch 71 to the last chord, "r/3" a rest, "v1" enters in voice 1 from the bar's
// start, "@960" moves the entry to time 960, "t" makes the following notes triplet notes (3 in
// the time of 2) and "T" ends that.
//
// ZIN_VISUAL_SAVE=1 in the environment also saves each scene's score beside its pictures (the
// build's visual folder), for zintool dump and render.
#include "ReferenceImage.h"

#include "editing/CommandIds.h"
#include "model/Bar.h"
#include "model/KindRegistry.h"
#include "model/Line.h"
#include "model/NewScoreSettings.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScorePos.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Dynamic.h"
#include "notation/FontChoices.h"
#include "notation/NoteMark.h"
#include "notation/RawNote.h"
#include "notation/Rest.h"
#include "notation/Slur.h"
#include "notation/Tie.h"
#include "notation/Tuplet.h"
#include "platform/Fonts.h"
#include "platform/MessageBox.h"
#include "platform/PrintDialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/MouseState.h"
#include "shell/Assembly.h"
#include "shell/PagePainter.h"
#include "shell/ScriptPress.h"
#include "shell/ScriptScoreSteps.h"
#include "shell/TextEdit.h"
#include "shell/ZinView.h"
#include "shell/ZinWnd.h"
#include "shell/dialogs/LyricWnd.h"
#include "shell/panes/PagePane.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class VisualTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PinTextFaces();
        m_assembly = std::make_unique<CAssembly>();
        ASSERT_TRUE(m_assembly->Ready()) << GetMusicFontPath();
        SetMessageBoxTestMode(true);
        ClearRecordedMessageBoxes();
        m_frame = std::make_unique<CMDIFrameWnd>();
        m_frame->LoadFrame(0);
        m_template = std::make_unique<CDocTemplate>(
            129, [] { return std::make_unique<CZinDoc>(); }, [] { return new CZinWnd; },
            [] { return std::make_unique<CZinView>(); });
    }
    void TearDown() override
    {
        ClearRecordedPrintDialogs();
        m_doc = nullptr;
        m_template.reset();
        m_frame.reset();
        CMouseState::PumpFor(20);
        m_assembly.reset();
    }

    // A new score of the type (kNewScore*) in 4/4, without tempo mark text or title texts of
    // its own, with `bars` bars, the active document, in a score window of its own.
    CZinDoc& NewScore(int scoreType, int bars = 2)
    {
        TNewScoreSettings settings{};
        settings.SetDefaults();
        settings.scoreType = scoreType;
        settings.instrument = 0;
        settings.showTempo = 0;
        settings.meterCell = 4; // 4/4
        std::strcpy(settings.title, "Visual");
        settings.composer[0] = 0;
        settings.copyright[0] = 0;
        const TNewScoreSettings saved = gNewScoreSettings;
        gNewScoreSettings = settings;
        m_doc = static_cast<CZinDoc*>(m_template->OpenDocumentFile(nullptr, m_frame.get()));
        gNewScoreSettings = saved;
        EXPECT_NE(m_doc, nullptr);
        m_doc->Activate();
        CScore& score = Score();
        if (score.GetBarCount() != bars) {
            EXPECT_TRUE(score.SetSize(int16_t(bars), score.GetTrackCount()));
        }
        m_doc->ApplyPaperSize(false, false);
        return *m_doc;
    }

    CZinDoc& Doc() { return *m_doc; }
    CScore& Score() { return m_doc->GetScore(); }
    CTrkBar& TrkBar(int t, int b) { return *Score().GetTrkBar(int16_t(t), int16_t(b)); }

    // Enters the words (see the header comment) into track t's bar b.
    void Enter(int t, int b, const char* words)
    {
        CTrkBar& trkBar = TrkBar(t, b);
        CBar& bar = *Score().GetBar(int16_t(b));
        trkBar.MakeCurrent();
        TScorePos entry = Doc().GetCursor();
        entry.entryByPitch = 1;
        entry.voice = 0;
        entry.time = 0;
        entry.velocity = 80;
        entry.accidental = 0;
        entry.tupletDivisor = 0;
        entry.tupletMultiplier = 0;
        std::istringstream in(words);
        std::string word;
        while (in >> word) {
            if (word[0] == 'v') {
                entry.voice = int16_t(std::stoi(word.substr(1)));
                entry.time = 0;
                continue;
            }
            if (word[0] == '@') {
                entry.time = std::stoi(word.substr(1));
                continue;
            }
            if (word == "t" || word == "T") {
                entry.tupletDivisor = word == "t" ? 3 : 0;
                entry.tupletMultiplier = word == "t" ? 2 : 0;
                continue;
            }
            const bool addHead = word[0] == '+';
            const bool rest = word[0] == 'r';
            const std::size_t slash = word.find('/');
            entry.noteValue =
                int16_t(slash == std::string::npos ? 3 : std::stoi(word.substr(slash + 1)));
            entry.dots = int16_t(word.back() == '.' ? 1 : 0);
            entry.playedDuration = int16_t((1920 >> (entry.noteValue - 1)) * 9 / 10);
            if (rest) {
                // The rest buttons of the note-value palette.
                TScorePos restEntry = entry;
                restEntry.noteValue = int16_t(kRestPaletteBase + entry.noteValue);
                restEntry.staffStep = 0;
                restEntry.position = int16_t(bar.TimeToPos(int(entry.time)));
                ASSERT_TRUE(trkBar.AddRestAtCursor(restEntry)) << word;
                entry.time = restEntry.time;
                continue;
            }
            entry.pitch = int16_t(std::stoi(word.substr(addHead ? 1 : 0, slash)));
            if (addHead) {
                // The head goes into the chord just entered.
                TScorePos chord = entry;
                chord.time = m_lastTime;
                chord.position = int16_t(bar.TimeToPos(m_lastTime));
                ASSERT_TRUE(trkBar.AddNoteAtCursor(chord, true, 0)) << word;
                continue;
            }
            // The voice's stem direction, as the hit test gives it from the track's setting.
            entry.stemDirection =
                int16_t(Score().GetTrack(int16_t(t))->GetStemDirection(entry.voice));
            m_lastTime = int(entry.time);
            entry.position = int16_t(bar.TimeToPos(int(entry.time)));
            ASSERT_TRUE(trkBar.AddNoteAtCursor(entry, false, 0)) << word;
        }
    }

    // Every bar spaced, every system laid out, the items placed, as after an edit.
    void Settle()
    {
        CScore& score = Score();
        const auto lastTrack = int16_t(score.GetTrackCount() - 1);
        for (int16_t b = 0; b < score.GetBarCount(); ++b) {
            score.GetBar(b)->MakeCurrent();
            score.GetBar(b)->Respace(0, lastTrack);
        }
        for (int16_t l = 0; l < score.GetLineCount(); ++l)
            score.GetLine(l)->Layout();
        for (int16_t b = 0; b < score.GetBarCount(); ++b)
            for (int16_t t = 0; t <= lastTrack; ++t) {
                CTrkBar& trkBar = TrkBar(t, b);
                trkBar.MakeCurrent();
                trkBar.PlaceItems(-1);
            }
    }

    // The live notes and rests of a track-bar in time order.
    std::vector<CBarItem*> Items(int t, int b)
    {
        std::vector<CBarItem*> found;
        for (CBarItem* item = TrkBar(t, b).GetItems(); item && !item->IsEnd();
             item = item->GetNext())
            if (!item->IsDeleted() && item->IsNoteOrRest())
                found.push_back(item);
        return found;
    }
    CBarItem& Item(int t, int b, int n) { return *Items(t, b).at(std::size_t(n)); }

    // Ties every head of note n of track t's bar b to the next note of the bar, as the tie
    // command makes them.
    void TieToNext(int t, int b, int n)
    {
        CTrkBar& trkBar = TrkBar(t, b);
        trkBar.MakeCurrent();
        auto& note = Item(t, b, n).As<CRawNote>();
        const int16_t end = Item(t, b, n + 1).GetPosition();
        std::vector<unsigned char> ties(std::size_t(CTie::kLength) *
                                        std::size_t(note.GetHeadCount()));
        int count = 0;
        CTie::CreateTies(note, true, end, 1, ties.data(), false, count);
        for (int h = 0; h < note.GetHeadCount(); ++h) {
            THeadRec head = note.GetHead(h);
            head.ties |= kHeadTieStart;
            note.SetHead(h, head);
        }
        auto& next = Item(t, b, n + 1).As<CRawNote>();
        for (int h = 0; h < next.GetHeadCount(); ++h) {
            THeadRec head = next.GetHead(h);
            head.ties |= kHeadTieEnd;
            next.SetHead(h, head);
        }
        for (int i = 0; i < count; ++i)
            ASSERT_NE(trkBar.InsertItemCopy(
                          *reinterpret_cast<CBarItem*>(ties.data() + CTie::kLength * i)),
                      nullptr);
    }

    // A slur over notes `from` to `to` of track t's bar b: made under the notes, with its inner
    // control points at a quarter and three quarters of its width, then turned over them by the
    // slur's own flip, which gives it its heights clear of the notes.
    void Slur(int t, int b, int from, int to)
    {
        CTrkBar& trkBar = TrkBar(t, b);
        trkBar.MakeCurrent();
        CBarItem& first = Item(t, b, from);
        CBarItem& last = Item(t, b, to);
        first.As<CRawHead>().SetSlurStart(true);
        last.As<CRawHead>().SetSlurEnd(true);
        std::vector<unsigned char> bytes(64, 0);
        auto& made = ConstructItemOfClass(kClassSlur, bytes.data())->As<CSlur>();
        made.InitAt(first.GetVoice(), first.GetTime(), first.GetPosition());
        made.Rec().curve.endPosition = last.GetPosition();
        made.Rec().curve.startLine = int16_t(first.As<CRawNote>().GetHead(0).line - 4);
        made.Rec().curve.endLine = int16_t(last.As<CRawNote>().GetHead(0).line - 4);
        made.Rec().controlPosition[0] = 256;
        made.Rec().controlPosition[1] = 768;
        made.Rec().curve.item.flags |= kItemNew;
        CBarItem* slur = trkBar.InsertItemCopy(made);
        ASSERT_NE(slur, nullptr);
        trkBar.MakeCurrent();
        slur->As<CSlur>().Flip(0);
        ASSERT_TRUE(slur->As<CSlur>().IsCurveUp());
    }

    // A triplet bracket over notes `from` to `to` (entered as triplet notes) of track t's bar b,
    // above them: placed as the tuplet maker places one, from what its notes tell (their voice,
    // ends and upper mark positions).
    void Triplet(int t, int b, int from, int to)
    {
        std::vector<CBarItem*> notes;
        for (int n = from; n <= to; ++n)
            notes.push_back(&Item(t, b, n));
        TrkBar(t, b).MakeCurrent();
        TTupletSetup setup;
        CTuplet::InitFromNotes(notes.data(), int(notes.size()), setup);
        TTupletPlacement placement;
        placement.voice = setup.voice;
        placement.time = setup.time;
        placement.position = setup.position;
        placement.endPosition = setup.endPosition;
        placement.startStaffOffset = setup.startStaffOffset;
        placement.endStaffOffset = setup.endStaffOffset;
        placement.startLine = int16_t(setup.startMark);
        placement.endLine = int16_t(setup.endMark);
        placement.hook = 120;
        placement.bracket = kBracketStraight;
        ASSERT_TRUE(TrkBar(t, b).AddTuplet(placement));
    }

    // An articulation (a mark code: 24 staccato, 25 tenuto, 15 marcato...) on note n of track
    // t's bar b.
    void Mark(int t, int b, int n, int code)
    {
        TrkBar(t, b).MakeCurrent();
        TNoteMark mark{};
        mark.Init(code);
        ASSERT_NE(Item(t, b, n).As<CRawHead>().AddMark(mark), nullptr);
    }

    // A dynamic sign (0 ppp ... 8 fff) under note n of track t's bar b, placed as a click below
    // the staff places it.
    void Dynamic(int t, int b, int n, int sign)
    {
        CTrkBar& trkBar = TrkBar(t, b);
        trkBar.MakeCurrent();
        const CBarItem& note = Item(t, b, n);
        TScorePos entry = Doc().GetCursor();
        entry.time = note.GetTime();
        entry.position = note.GetPosition();
        entry.voice = note.GetVoice();
        entry.staffStep = -10;
        std::vector<unsigned char> bytes(CDynamic::kLength, 0);
        reinterpret_cast<TScoreItemRec*>(bytes.data())->length = CDynamic::kLength;
        ConstructItemOfKind(CDynamic::kKind, bytes.data());
        auto& dynamic = *reinterpret_cast<CDynamic*>(bytes.data());
        ASSERT_TRUE(trkBar.AddItemAtCursor(entry, dynamic));
        for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd(); item = item->GetNext())
            if (item->Header().kind == CDynamic::kKind && (item->Rec().flags & kItemNew)) {
                item->As<CDynamic>().SetSign(sign);
                item->SetYOffset(660); // the sign's baseline 5.5 spaces below the middle line
                item->Rec().flags &= uint8_t(~kItemNew);
            }
    }

    // A press of the tool's button `code` on the page, as a user's click: the button goes down
    // where the spot (track, bar, time, staff step) lies and comes up there, or at `to` (a drag).
    void PressTool(int tool, int code, const TScriptSpot& at, const TScriptSpot* to = nullptr)
    {
        TScriptLine line;
        line.tool = tool;
        line.code = code;
        std::string why;
        ASSERT_TRUE(CScriptScoreSteps::SetTool(line, why)) << why;
        TScriptPress press;
        ASSERT_TRUE(CScriptScoreSteps::LocateSpot(Doc(), at, press.page, press.from, why)) << why;
        press.to = press.from;
        int16_t page = 0;
        if (to) {
            ASSERT_TRUE(CScriptScoreSteps::LocateSpot(Doc(), *to, page, press.to, why)) << why;
        }
        CZinView* view = CZinView::FromDocument(Doc());
        ASSERT_NE(view, nullptr);
        CPagePane* pane = view->GetVisiblePagePane(press.page);
        ASSERT_NE(pane, nullptr) << "page " << press.page << " is not shown";
        CScriptPress::Run(*pane, press);
    }

    // The verse as a user types it into the lyric window (Window > Lyrics Window) as a new verse
    // of the first track from the first bar, and applies it: "-" joins syllables of a word, "_"
    // holds a syllable on.
    void TypeVerse(const std::string& text)
    {
        CLyricWnd window;
        ASSERT_TRUE(window.Create(m_frame.get()));
        window.SetDocument(m_doc);
        window.Show();
        CMouseState::PumpFor(20);
        window.SendCommand(unsigned(CLyricWnd::kInsertButton), BN_CLICKED);
        window.GetEditor()->ReplaceAll(text);
        window.SendCommand(unsigned(CLyricWnd::kApplyButton), BN_CLICKED);
        CMouseState::PumpFor(20);
    }

    // ---- pictures

    // The page as the page pane shows it at the zoom (percent); the zoom comes back to 100.
    QImage Screen(int zoom = 100, int page = 0)
    {
        if (zoom != 100)
            Doc().SetZoom(int16_t(zoom), false);
        QImage image = CPagePainter(Doc()).PaintImage(page);
        if (zoom != 100)
            Doc().SetZoom(100, false);
        return image;
    }

    // The first page printed as File > Print prints it, to a PDF file chosen in the print
    // dialog, and rasterized by pdftoppm at dotsPerInch (72: one pixel per point, the screen's
    // scale at 100 percent); a null image when that failed (`why` says).
    QImage Printed(const std::string& name, int dotsPerInch, std::string& why)
    {
        const std::string pdf = VisualOutputFolder() + "/" + name + ".pdf";
        QFile::remove(QString::fromStdString(pdf));
        CZinView* view = CZinView::FromDocument(Doc());
        if (!view) {
            why = "the score has no window to print from";
            return QImage();
        }
        TPrintChoice choice;
        choice.outputFile = pdf;
        QueuePrintDialogAnswer(choice);
        view->OnCommand(kCmdPrint);
        if (!QFile::exists(QString::fromStdString(pdf))) {
            why = "File > Print wrote no " + pdf;
            return QImage();
        }
        return RasterizePdf(pdf, dotsPerInch, why);
    }

    // The page as `zintool render` writes it to a PDF file, rasterized as Printed does.
    QImage Rendered(const std::string& name, int dotsPerInch, std::string& why, int page = 0)
    {
        const std::string pdf = VisualOutputFolder() + "/" + name + "-render.pdf";
        if (!CPagePainter(Doc()).WritePdf(page, page, pdf)) {
            why = "the page could not be written to " + pdf;
            return QImage();
        }
        return RasterizePdf(pdf, dotsPerInch, why);
    }

    // The most the page drawn at 200 percent and halved may differ from the page drawn at 100
    // percent (mean grey levels over the page): what is left is the smoothing of edges, not
    // lines of another weight or music that stands elsewhere.
    static constexpr double kMaxZoomDifference = 4.0;

    // The page drawn at 200 percent and halved against the page drawn at 100 percent: their
    // mean grey difference (MeanGreyDifference). With ZIN_VISUAL_SAVE=1 the figure is printed,
    // and the difference picture and both pages are saved in the visual folder
    // (<name>-zoom-difference.png, <name>-at100.png, <name>-at200.png).
    double ZoomDifference(const QImage& atHundred, const QImage& atTwoHundred,
                          const std::string& name)
    {
        QImage difference;
        const double mean =
            MeanGreyDifference(atHundred, HalvedPicture(atTwoHundred), &difference);
        if (std::getenv("ZIN_VISUAL_SAVE")) {
            std::printf("[  zoom    ] %s: %.2f grey levels\n", name.c_str(), mean);
            const std::string stem = VisualOutputFolder() + "/" + name;
            difference.save(QString::fromStdString(stem + "-zoom-difference.png"), "PNG");
            atHundred.save(QString::fromStdString(stem + "-at100.png"), "PNG");
            atTwoHundred.save(QString::fromStdString(stem + "-at200.png"), "PNG");
        }
        return mean;
    }

    // The scene's three pictures (100 and 200 percent on screen, printed by File > Print)
    // against their references "<name>-100", "<name>-200" and "<name>-pdf"; and the page at
    // 200 percent, halved, close to the page at 100 percent.
    void ExpectScene(const std::string& name)
    {
        if (std::getenv("ZIN_VISUAL_SAVE"))
            Doc().OnSaveDocument((VisualOutputFolder() + "/" + name + ".zin").c_str());
        const QImage atHundred = Screen(100);
        const QImage atTwoHundred = Screen(200);
        EXPECT_TRUE(MatchesReference(atHundred, name + "-100"));
        EXPECT_TRUE(MatchesReference(atTwoHundred, name + "-200"));
        EXPECT_LT(ZoomDifference(atHundred, atTwoHundred, name), kMaxZoomDifference)
            << name << ": the page at 200 percent differs from the page at 100 percent";
        std::string why;
        const QImage printed = Printed(name, 72, why);
        ASSERT_FALSE(printed.isNull()) << why;
        EXPECT_TRUE(MatchesReference(printed, name + "-pdf"));
    }

    std::unique_ptr<CAssembly> m_assembly;
    std::unique_ptr<CMDIFrameWnd> m_frame;
    std::unique_ptr<CDocTemplate> m_template;
    CZinDoc* m_doc = nullptr; // the template's

private:
    // The program's text faces drawn in the Liberation families whatever the machine would
    // choose for them (the families must be installed: fonts-liberation).
    static void PinTextFaces()
    {
        for (const char* face : {"Times New Roman", "Times", "Courier New"})
            QFont::insertSubstitution(face, "Liberation Serif");
        for (const char* face : {"MS Sans Serif", "Arial", "Helvetica", "MS Shell Dlg"})
            QFont::insertSubstitution(face, "Liberation Sans");
        ASSERT_TRUE(QFontDatabase::hasFamily("Liberation Serif") &&
                    QFontDatabase::hasFamily("Liberation Sans"))
            << "the visual tests draw texts in the Liberation fonts (fonts-liberation)";
    }

    int m_lastTime = 0;
};
