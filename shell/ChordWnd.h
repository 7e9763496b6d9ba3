#pragma once
// CChordWnd: the chord palette "Chord Input", a floating tool window from which the chord tool
// takes the chord it places. Its header holds the root and bass choosers (and in guitar-frame
// mode the suffix and tuning choosers), the "Guitar Frames", "Bass on Bottom" and "Text Only"
// boxes and a picture of the chosen chord; below it a grid offers the chord library's suffixes,
// or in guitar-frame mode the guitar library's frames of the chosen chord and tuning.
//
// Typed keys choose too: a letter A-H the root (with Shift the bass; H is B, and in the "B = H"
// style B is B flat), # or S a semitone up, W down, + and - a step of the root, the bass or the
// suffix, M minor (Shift+M major), 6, 7 and 9 those suffixes, and the arrows and brackets move
// through the cells. Keys do nothing while the transport runs or the palette is hidden. A suffix
// chosen by key also makes the library's cell of that chord current.
//
// What is chosen is published (StoreChordChoice) as the chord-entry settings of the chord tool.
#include "resources/CommandIds.h"
#include "shell/controls/FloatWnd.h"

#include <cstdint>
#include <memory>
#include <string>

class CChordHeader;
class CChordView;
class CPopupMenu;
class CTonePane;
class QCheckBox;

// The chord the palette offers to the chord tool.
struct TChordChoice
{
    int rootLetter = 0; // 0 C .. 6 B
    int rootAccidental = 0;
    int bassLetter = -1; // -1 with no bass
    int bassAccidental = -1;
    bool hasBass = false;
    bool bassOnBottom = false;
    bool textOnly = false;
    uint16_t chordType = 0; // the pitch mask of the chord
    int frame = -1;         // guitar-frame mode: the guitar library's index of the frame
};

class CChordWnd : public CFloatWnd
{
public:
    static constexpr int kTitle = 6050;
    static constexpr int16_t kRootPane = 23000;
    static constexpr int16_t kBassPane = 23001;
    static constexpr int16_t kTuningPane = 23002;
    static constexpr int16_t kSuffixPane = 23003;
    static constexpr int16_t kGuitarBox = 1000;
    static constexpr int16_t kBassOnBottomBox = 2000;
    static constexpr int16_t kTextOnlyBox = 3000;
    static constexpr int kHintChoiceChanged = 23004;
    static constexpr int kPitchChoices = 17;  // menu 327
    static constexpr int kSuffixChoices = 13; // menu 329
    static constexpr int kHeaderHeight = 60;  // pixels
    static constexpr int kListTop = 62;       // pixels
    // Suffix choices (menu 329).
    enum ESuffix
    {
        kMajor,
        kMinor,
        kSus2,
        kSus4,
        kSixth,
        kMinorSixth,
        kSeventh,
        kMinorSeventh,
        kMajorSeventh,
        kNinth,
        kAddNine,
        kAugmented,
        kDiminished
    };

    CChordWnd();
    ~CChordWnd() override;

    // The palette of the program, null while none was made.
    static CChordWnd* Get();
    // Makes the window and its children in the application's main frame (or the given frame).
    bool CreatePalette(CFrameWnd* frame = nullptr);

    CWnd* CreateView() override;
    void Show() override;
    void Hide() override;
    void OnKey(UINT code, UINT flags) override;
    void SetTrackLimits() override;
    void SizeView(int cx, int cy) override;

    // A typed key with the Shift state; false when ignored.
    bool HandleKey(int code, bool shift);
    // 4332: a library changed; 23004: the choice changed.
    void Update(int hint);
    void SetPaneChoice(int16_t pane, int16_t choice);
    int16_t GetPaneValue(int16_t pane) const;
    void SetGuitarMode(bool on);
    static bool IsGuitarFrames();
    void StoreChordChoice();
    // The stored choice becomes the chord tool's (gChordEntry).
    void PublishChoice() const;
    const TChordChoice& GetChoice() const { return m_choice; }
    // A pitch choice (menu 327) as letter step and accidental (0 none, 1 sharp, 2 flat).
    static void GetPaneChoice(int choice, int& letter, int& accidental);
    // The chooser's menu before it drops: the pitches spelled in the note-name style, the
    // tunings of the guitar library.
    void PrepareMenu(int16_t pane, CPopupMenu& menu) const;
    // A check box was used.
    void OnCheckBox(int16_t id);
    bool IsBoxChecked(int16_t id) const;
    void SetBoxChecked(int16_t id, bool on);

    CChordView* GetList() const { return m_list; }
    CChordHeader* GetHeader() const { return m_header.get(); }
    CTonePane* GetPane(int16_t pane) const;
    QRect GetChordRect() const { return m_chordRect; }
    int16_t GetLastPane() const { return m_lastPane; }
    int16_t GetPitchPane() const { return m_pitchPane; }

private:
    QCheckBox* Box(int16_t id) const;
    std::string PitchLabel(int choice) const;
    void SetPaneLabel(int16_t pane);
    // The suffix chooser's chord as the palette's current cell (suffix mode).
    void SelectSuffixCell();

    std::unique_ptr<CChordHeader> m_header;
    std::unique_ptr<CTonePane> m_panes[4]; // root, bass, tuning, suffix
    QCheckBox* m_boxes[3] = {};
    std::unique_ptr<CChordView> m_listOwned;
    CChordView* m_list = nullptr;
    QRect m_chordRect;
    int16_t m_values[4] = {}; // root, bass, tuning, suffix
    int16_t m_lastPane = kRootPane;
    int16_t m_pitchPane = kRootPane;
    bool m_minor = false;
    int m_lastKey = 0;
    TChordChoice m_choice;
};
