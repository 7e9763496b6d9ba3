#pragma once
// CLyricWnd: the lyric window (dialog 272 "Lyrics"), the modeless window in which the verses of
// the active score are written. Each verse of the score's lyric array is a tab; under the tabs
// the verse's name, track, starting bar, voice and verse number are edited in number fields and
// its text is typed in a styled text editor with font, size and style boxes. Whenever the window
// stores a verse (choosing another tab, inserting, applying, hiding) the text is split into
// syllables; Apply Lyric then places them onto the notes through the lyric task, and Insert
// Lyric and Delete Lyric add and remove verses; all three are undoable steps.
//
// What holds: the current verse is -1 while there is no document or no verse, otherwise the
// index of the selected tab; the tabs name the verses in order. The window is the lyric task's
// window host while it exists.
#include "editing/LyricWindowHost.h"
#include "notation/FontSpec.h"
#include "resources/CommandIds.h"
#include "shell/controls/StdDlg.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CLyricLine;
class CScore;
class CTextEdit;
class CZinDoc;
class QTabBar;
struct TTextRun;

// The separators of the font a character is written in: strings 9000-9002 in that font's
// language, and whether it is the Japanese character set.
struct TLyricSeparators
{
    std::string extender = "_";
    std::string hyphen = "-";
    std::string joiner = "^";
    bool japanese = false;
};

// One syllable found by the parser.
struct TParsedSyllable
{
    int start = 0;       // first character
    int end = 0;         // the character after it
    int next = 0;        // where the next syllable is looked for
    uint8_t kind = 0;    // kSeparator* kind
    int joinedWidth = 0; // editor pixels of the joiners inside it
    bool doubleByte = false;
};

class CLyricWnd : public CStdDlg, public ILyricWindowHost
{
public:
    static constexpr int16_t kTemplateId = 272;
    // Controls of the template.
    static constexpr int16_t kCloseButton = 2;
    static constexpr int16_t kFontBox = 3;
    static constexpr int16_t kSizeBox = 4;
    static constexpr int16_t kStyleBox = 5;
    static constexpr int16_t kTabs = 6;
    static constexpr int16_t kNameField = 7;
    static constexpr int16_t kTrackField = 8;
    static constexpr int16_t kMeasureField = 9;
    static constexpr int16_t kVoiceField = 10;
    static constexpr int16_t kVerseField = 11;
    static constexpr int16_t kInsertButton = 12;
    static constexpr int16_t kDeleteButton = 13;
    static constexpr int16_t kApplyButton = 14;
    static constexpr int16_t kEditorFrame = 15;
    // Commands: a control's id + 20000; kCmdScoreChanged the score changed.
    static constexpr int kCommandBase = 20000;
    static constexpr int kNameLength = 30;

    CLyricWnd();
    ~CLyricWnd() override;

    // Creates the window hidden over parent, with its editor in place of frame 15.
    bool Create(CWnd* parent = nullptr);
    void Reset();
    void SetDocument(CZinDoc* document);
    bool IsVisible() const;
    void Show();
    void Hide();
    void OnControl(int16_t id) override;
    void OnCommand(int id);
    using CStdDlg::OnCommand;
    int GetVerseCount() const;
    CLyricLine* GetVerse(int index) const;
    bool WantsArrowKeys() override { return false; }

    void RefillTabs();
    void SelectVerse(int index);
    bool StoreVerse();
    void InsertVerse();
    void DeleteVerse();
    void UpdateControls();
    int16_t ExchangeCurrentVerse(const CZinDoc& document, int16_t verse) override;
    void VersesChanged(const CZinDoc& document) override;

    // Finds the syllable from position on in text (false at its end). separatorsAt gives the
    // separators of the font of character i; joinerWidth the editor width of a joiner.
    static bool ParseSyllable(const std::string& text, int position,
                              const std::function<TLyricSeparators(int)>& separatorsAt,
                              const std::function<int(const std::string&)>& joinerWidth,
                              TParsedSyllable& syllable);
    // The run that holds the character: the last whose first character is not after it.
    static int FindRun(const std::vector<TTextRun>& runs, int character);

    int16_t GetCurrentVerse() const { return m_currentVerse; }
    CTextEdit* GetEditor() const { return m_editor.get(); }
    CZinDoc* GetDocument() const { return m_document; }
    QTabBar* GetTabBar() const { return m_tabBar; }

protected:
    void OnOK() override {}
    void OnCancel() override { Hide(); }

private:
    // The default lyric style: the preferences' "LyricText".
    static TFontSpec DefaultStyle();
    void ShowStyle(const TFontSpec& style);
    // A field's number when it is a whole number in lo..hi, else lo - 1.
    int FieldValue(int16_t id, int lo, int hi) const;
    bool FieldsValid() const;
    void SetRanges(int track, int bar, int voice, int verse);
    // The separators of the run's font.
    TLyricSeparators SeparatorsOf(const TFontSpec& font) const;
    // The editor x (pixels) of a character position.
    int EditorX(int position) const;
    void SetTab(int index, const std::string& name, bool insert);

    int32_t m_savedVerseCount = 0;
    int32_t m_runFont = -1;
    int16_t m_track = 0;
    int16_t m_currentVerse = -1;
    std::unique_ptr<CTextEdit> m_editor;
    CZinDoc* m_document = nullptr;
    CScore* m_score = nullptr;
    QTabBar* m_tabBar = nullptr;
    bool m_fillingTabs = false;
};
