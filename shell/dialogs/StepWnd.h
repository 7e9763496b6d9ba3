#pragma once
// CStepWnd: the step-input window (dialog 224 "Step Input"). On top of the note-value panel it
// enters music at the bound document's cursor one step at a time: a chord played on the MIDI
// keyboard (gathered by its own input queue while the window is shown) or Enter with a pitch
// chosen by keys becomes a note with one head per key, a rest, a slash or rhythm note or a chord
// symbol, by the window's mode, and the cursor moves on by one step. Keys also step back,
// delete, skip, enter rests and change the octave; the Options menu forces stem directions and
// accidental spellings and duplicates the bar before the cursor.
//
// What holds: the cursor's time inside its bar is a double number of ticks, so tuplet steps add
// up without loss; wherever whole ticks are needed it is truncated toward zero (with 0.0001 added
// when the cursor moves on to the next bar). While shown, the window's queue is the engine's
// current input queue; hidden, the queue that was current before is again. Every entry, step
// back with delete and duplication is one undoable change on the document's undo list.
#include "editing/StepQueue.h"
#include "resources/CommandIds.h"
#include "shell/dialogs/NoteSize.h"

#include <cstdint>

class CQueue;
class CScore;
class CScoreTask;
class CTrkBar;
class CZinDoc;
struct TScorePos;

class CStepWnd : public CNoteSize
{
public:
    static constexpr int16_t kStepTemplateId = 224;
    static constexpr int16_t kModeBitmap = 117;
    static constexpr int16_t kOptionsMenu = 136;

    // Modes: what a chord becomes.
    static constexpr int16_t kModeNotes = 0;
    static constexpr int16_t kModeRests = 1;
    static constexpr int16_t kModeSlashes = 2;
    static constexpr int16_t kModeRhythm = 3;
    static constexpr int16_t kModeChords = 4;
    static constexpr int16_t kModeCount = 5;

    // Controls of the template besides the panel's.
    static constexpr int16_t kOptionsText = 3;
    static constexpr int16_t kModePlaceholder = 5;
    static constexpr int16_t kBarText = 30;
    static constexpr int16_t kBeatText = 31;
    static constexpr int16_t kTickText = 32;
    static constexpr int16_t kPitchText = 33;
    static constexpr int16_t kSizeFrame = 41;
    static constexpr int16_t kDurationFrame = 42;
    static constexpr int16_t kVelocityFrame = 43;

    // Commands (and kCmdCursorMoved, step input following the cursor).
    static constexpr UINT kCmdOptions = 21103;
    static constexpr UINT kCmdStemsUp = 24000;
    static constexpr UINT kCmdStemsDown = 24001;
    static constexpr UINT kCmdSharps = 24003;
    static constexpr UINT kCmdFlats = 24004;
    static constexpr UINT kCmdTiePrevious = 24006;
    static constexpr UINT kCmdDuplicate = 24007;
    static constexpr UINT kCmdDuplicateToEnd = 24008;
    static constexpr UINT kCmdMode = 24100;

    // Keys of the window.
    static constexpr int16_t kKeyKeypadEnter = 3;
    static constexpr int16_t kKeyBackspace = 8;
    static constexpr int16_t kKeyEnter = 13;
    static constexpr int16_t kKeyEscape = 27;
    static constexpr int16_t kKeyLeft = 28;
    static constexpr int16_t kKeyRight = 29;
    static constexpr int16_t kKeyUp = 30;
    static constexpr int16_t kKeyDown = 31;

    explicit CStepWnd(CWnd* owner = nullptr);
    ~CStepWnd() override;

    // Registers the mode pictures (bitmap 117) once.
    static void RegisterModePictures();

    bool Create() override;
    void Setup() override;
    // Shows the window and takes the engine's input; Hide gives it back.
    void Show() override;
    void Hide() override;
    bool OnCommand(UINT id) override;
    bool OnKey(int16_t code, int16_t flags) override;
    // Keyboard entry; false while hidden, while the transport runs and for keys nobody takes.
    bool HandleKey(int16_t key) override;

    // The document entered into, or none.
    void SetDocument(CZinDoc* document);
    CZinDoc* GetDocument() const { return m_document; }
    // Idle work while shown: the waiting chords go into the score; the readouts follow.
    void DrainInput();
    // Enters `chord` at the cursor; with advance the cursor moves one step on.
    void EnterChord(bool advance);
    // Ticks of one step.
    double GetStepLength() const;
    // -1 asks with the mode popup.
    void SetMode(int16_t mode);
    // Moves the cursor into the bar its time falls in (appending bars at the score's end) and
    // refreshes the entry record; show scrolls to the bar.
    void Relocate(bool show);
    void Skip();
    // Deletes what starts within one step of the cursor in its voice.
    void ClearAhead();
    // Steps back to the previous item's start in the voice; erase deletes it.
    void StepBack(bool erase);
    // The bar before the cursor's bar copied over it (and every bar after it with toEnd).
    void DuplicatePrevious(bool toEnd);
    // Ties the last two notes of the voice up to the cursor (at most two bars back).
    void TiePreviousTwo();

    CStepQueue& GetQueue() { return m_queue; }
    const CNSBtn& GetModeButton() const { return m_modeButton; }

    // The window's state, as the tests and the report read it.
    int16_t m_shownBar = -1;
    int16_t m_shownBeat = -1;
    int16_t m_shownTick = -1;
    int16_t m_shownPitch = 60;
    int16_t m_shownKey = 0;
    int16_t m_mode = kModeNotes;
    int16_t m_layoutMode = kModeNotes;
    int16_t m_stemOption = 0;       // 0 free, 1 up, -1 down
    int16_t m_accidentalOption = 0; // 0 free, 1 sharps, 2 flats
    int16_t m_lastKey = 0;          // 13 Enter, 3 keypad Enter, 0 after anything else
    int16_t m_width = 0;            // pixels
    int16_t m_fullHeight = 0;
    int16_t m_compactHeight = 0; // without the duration and velocity frames
    int16_t m_pitch = 60;        // the keyboard pitch, 0-127
    int16_t m_clef = 0;          // clef and key in force at the cursor
    int16_t m_key = 0;
    int16_t m_chordCount = 0;
    TChordNote m_chord[kMaxChordNotes] = {};

protected:
    using CNoteSize::OnCommand;

private:
    // The deleting of ClearAhead without the spacing; false without a document.
    bool DeleteAhead();
    bool PrepareEntry(bool advance);
    bool EnterNotes(bool advance, CScoreTask& change);
    bool EnterChordSymbol(CScoreTask& change);
    // The chord's index in the chord library with its root and bass pitch classes; false when
    // the library knows no such chord (after offering to open its editor).
    bool RecognizeChord(int& root, int& bass, int& index);
    // The tuplet bracket over the voice's tuplet notes up to time t0, when they need one.
    bool BracketTuplet(int t0);
    // The bar's overflow: the note at t0 continues with tied notes into the bars the time
    // reaches; false when a bar could not be appended.
    bool CarryOver(int t0, CScoreTask& change);
    // Reads the clef and key at the cursor (or at its bar's start).
    void ReadClefAndKey(bool atBarStart);
    void ShowPosition();
    void ShowPitch(int16_t pitch, int16_t key);
    void RunOptionsMenu();
    void RedrawCursorBar(bool show);
    // The tie of the two notes (bar and time each); false when nothing was tied.
    bool TieNotes(int16_t firstBar, int16_t firstTime, int16_t secondBar, int16_t secondTime);
    // Whole ticks of the cursor's time.
    int CursorTicks() const;

    CWnd* m_owner;
    CQueue* m_savedQueue = nullptr;
    CStepQueue m_queue;
    CScore* m_score = nullptr;
    CZinDoc* m_document = nullptr;
    TScorePos* m_cursor = nullptr;
    CNSBtn m_modeButton;
    bool m_shown = false;
    unsigned char m_scratch[1024] = {};
};
