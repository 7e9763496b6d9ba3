/*
 * Runs the lyric window, where each tab is one verse of the score and the editor holds its text.
 * SelectVerse loads a verse into the editor and the fields; StoreVerse goes the other way, cutting
 * the text into measured syllables and replacing the verse's record. A verse must therefore be
 * stored before another is selected, or the typed text is lost. Apply, insert and delete change
 * the score's syllables as well and hand an undo task to the document. The current verse index
 * ties tabs, editor and score together, and a flag keeps tab changes made by the code from acting
 * as clicks.
 */
#include "shell/dialogs/LyricWnd.h"

#include "editing/LyricTask.h"
#include "editing/ScoreViewHost.h"
#include "foundation/Strings.h"
#include "model/KindRegistry.h"
#include "model/LyricArray.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/FontChoices.h"
#include "notation/FontList.h"
#include "notation/Lyric.h"
#include "notation/LyricLine.h"
#include "platform/gdi/Font.h"
#include "resources/CommandIds.h"
#include "shell/TextBlock.h"
#include "shell/TextEdit.h"
#include "editing/Preferences.h"

#include <QScrollBar>
#include <QTabBar>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

namespace {

constexpr int kStrLyrics = 6040;    // "Lyrics": the name of a new verse, before its number
constexpr int kLyricStyleIndex = 4; // "LyricText" among the preferences' text styles
constexpr uint8_t kJapaneseCharset = 128;
constexpr int kMaxVoices = 8;
constexpr int kMaxVerses = 8;
constexpr int16_t kNewVerseLength = 50;
constexpr uint8_t kExtenderSeparatorLabel = 0; // string 9000 + n
constexpr uint8_t kHyphenSeparatorLabel = 1;
constexpr uint8_t kJoinerSeparatorLabel = 2;
// The verse's fields before its text block; the block the editor gives starts with the text's
// length, the record's last fixed field.
constexpr int kHeaderLength = int(offsetof(TLyricLineRec, textLength));
constexpr int kSyllableSize = int(sizeof(TLyricSyllable));
constexpr int kMaxRunIndex = 63; // the flags keep a run index in six bits

bool Matches(const std::string& text, int at, const std::string& what)
{
    // An empty separator matches nowhere, so a label that is not set cannot stop the parser. The
    // position must not lie beyond the end of the text, because compare throws there.
    return !what.empty() && text.compare(std::size_t(at), what.size(), what) == 0;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

// Every live sung syllable of the score, with the track and bar that hold it.
template <class TVisit> void ForEachSungSyllable(CScore& score, TVisit visit)
{
    for (int16_t t = 0; t < score.GetTrackCount(); ++t)
        for (int16_t b = 0; b < score.GetBarCount(); ++b) {
            CTrkBar* trkBar = score.GetTrkBar(t, b);
            // A missing bar is skipped. The next item is read after the visit, so a visitor may
            // renumber a syllable or mark it deleted but must leave it linked in its bar.
            for (CBarItem* item = trkBar ? trkBar->GetItems() : nullptr; item && !item->IsEnd();
                 item = item->GetNext())
                if (!item->IsDeleted() && item->Header().kind == CLyric::kKind)
                    visit(t, b, item->As<CLyric>());
        }
}

} // namespace

CLyricWnd::CLyricWnd() = default;

CLyricWnd::~CLyricWnd()
{
    // The host pointer is cleared just when it still names this window, so a different window
    // registered since then stays registered.
    if (&GetLyricWindowHost() == this)
        SetLyricWindowHost(nullptr);
    m_editor.reset();
    DestroyWindow();
}

bool CLyricWnd::Create(CWnd* parent)
{
    if (!CreateHidden(UINT(kTemplateId), parent))
        return false;
    QWidget* dialog = GetWidget();
    m_inChange = true;
    // The tab bar lies over frame 6, the editor over frame 15.
    const QRect tabRect = GetItemRect(kTabs);
    ShowDlgItem(kTabs, false);
    m_tabBar = new QTabBar(dialog);
    m_tabBar->setGeometry(tabRect);
    m_tabBar->setExpanding(false);
    m_tabBar->show();
    // Tab changes go through RunControl like those of the other controls. The flag is tested
    // because QTabBar also emits this signal when code adds, removes or selects tabs.
    QObject::connect(m_tabBar, &QTabBar::currentChanged, [this](int) {
        if (!m_fillingTabs)
            RunControl(kTabs);
    });
    const QRect frame = GetItemRect(kEditorFrame);
    ShowDlgItem(kEditorFrame, false);
    m_editor = std::make_unique<CTextEdit>();
    // QRect gives the last pixel inside, RECT the first one outside: a frame at x 10, 200 wide,
    // has right() 209 and needs 210 here.
    const RECT rect{frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1};
    if (!m_editor->Create(this, rect, 0)) {
        m_editor.reset();
        m_inChange = false;
        return false;
    }
    if (QTextEdit* edit = m_editor->GetEdit()) {
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->setFocusPolicy(Qt::StrongFocus);
        edit->setAcceptRichText(false);
        edit->show();
    }
    m_editor->SetOpaque(false);
    m_editor->SetSelStyle(DefaultStyle());
    FillFontCombo(kFontBox);
    ClearCombo(kSizeBox);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        AddComboString(kSizeBox, std::to_string(size).c_str());
    ClearCombo(kStyleBox);
    for (const char* style : {"Regular", "Bold", "Italic", "Bold Italic"})
        AddComboString(kStyleBox, style);
    m_inChange = false;
    Reset();
    CenterWindow();
    // Registered last, once the editor and the boxes exist; a failed creation returns earlier and
    // leaves the host as it was.
    SetLyricWindowHost(this);
    return true;
}

TFontSpec CLyricWnd::DefaultStyle()
{
    TFontSpec style = gPreferences.textStyles[kLyricStyleIndex];
    // A lyric style the preferences never set is the program's text face at 12 points (its font
    // index 0 would be the music font).
    if (style.size <= 0)
        style = TFontSpec{gTextFont.font, 12, 0, 0};
    return style;
}

void CLyricWnd::ShowStyle(const TFontSpec& style)
{
    SetFontCombo(kFontBox, style.font);
    SelectComboNumber(kSizeBox, style.size);
    // The box has four entries, so the low two bits of the style are enough. The higher bits are
    // not shown, and OnCommand keeps them when a new entry is chosen.
    SetStyleCombo(kStyleBox, int16_t(style.style & 3));
}

void CLyricWnd::SetRanges(int track, int bar, int voice, int verse)
{
    // The old value is put back at the end instead of false, because Reset and SelectVerse call
    // this with the flag already set and still need it afterwards.
    const bool wasInChange = m_inChange;
    m_inChange = true;
    // With no score, or one without tracks or bars, the upper limit is 1, so the range from 1 is
    // never empty.
    const int tracks = m_score ? std::max<int>(m_score->GetTrackCount(), 1) : 1;
    const int bars = m_score ? std::max<int>(m_score->GetBarCount(), 1) : 1;
    SetNumber(kTrackField, 0, int16_t(track), 1, int16_t(tracks), 0);
    SetNumber(kMeasureField, 0, int16_t(bar), 1, int16_t(bars), 0);
    SetNumber(kVoiceField, 0, int16_t(voice), 1, kMaxVoices, 0);
    SetNumber(kVerseField, 0, int16_t(verse), 1, kMaxVerses, 0);
    m_inChange = wasInChange;
}

void CLyricWnd::Reset()
{
    const bool wasInChange = m_inChange;
    m_inChange = true;
    if (m_editor)
        m_editor->ReplaceAll("");
    SetText(kNameField, "");
    if (m_score)
        SetRanges(1, 1, 1, 1);
    ShowStyle(DefaultStyle());
    m_inChange = wasInChange;
}

void CLyricWnd::SetDocument(CZinDoc* document)
{
    CScore* score = document ? &document->GetScore() : nullptr;
    if (document == m_document && score == m_score)
        return;
    // Both are set together, so a document always comes with its score. Other methods rely on this
    // when they test one and then use the other.
    m_document = document;
    m_score = score;
    // A visible window goes to the first verse of the new score at once. A hidden one leaves its
    // tabs alone, as Show fills them. Without a score the tabs are emptied either way.
    if (m_score && IsVisible()) {
        m_currentVerse = 0;
        RefillTabs();
    } else if (!m_score) {
        m_currentVerse = -1;
        RefillTabs();
    }
    UpdateControls();
}

bool CLyricWnd::IsVisible() const
{
    return GetWidget() && IsWindowVisible();
}

void CLyricWnd::Show()
{
    if (!GetWidget())
        return;
    if (m_document) {
        m_currentVerse = 0;
        // Kept for Hide, which compares it with the count at closing time to decide whether the
        // view must be laid out again.
        m_savedVerseCount = m_document->GetVerseCount();
        RefillTabs();
    }
    UpdateControls();
    QWidget* widget = GetWidget();
    widget->showNormal();
    widget->raise();
    widget->activateWindow();
    if (m_editor && m_editor->GetEdit())
        m_editor->GetEdit()->setFocus();
}

void CLyricWnd::Hide()
{
    if (!GetWidget())
        return;
    if (m_document) {
        // The editor's text is stored before the verses are counted, so that the comparison below
        // sees the last edits too.
        StoreVerse();
        m_score->CountVerses();
        // The page layout depends on the number of verses.
        if (m_document->GetVerseCount() != m_savedVerseCount)
            GetScoreViewHost().InvalidateView(*m_document);
    }
    GetWidget()->hide();
}

void CLyricWnd::OnControl(int16_t id)
{
    if (id == kCloseButton) {
        m_currentControl = -1; // the window stays, hidden
        Hide();
        return;
    }
    CStdDlg::OnControl(id);
    m_currentControl = -1;
    if (id >= 3 && id <= 32)
        OnCommand(kCommandBase + id);
    // Runs after each control except the close button, so a number just typed into a field enables
    // or disables the apply button at once.
    UpdateControls();
}

void CLyricWnd::OnCommand(int id)
{
    switch (id) {
    case kCmdScoreChanged:
        if (m_editor && m_editor->GetWidget())
            m_editor->GetWidget()->update();
        return;
    case kCommandBase + kFontBox:
    case kCommandBase + kSizeBox:
    case kCommandBase + kStyleBox: {
        if (!m_editor)
            return;
        // Starts from the selection's present style, so the box that was used changes its own
        // attribute and the other two stay.
        TFontSpec style = m_editor->GetSelStyle();
        if (id == kCommandBase + kFontBox) {
            // A negative result means that no font is chosen in the box; the selection then keeps
            // its font.
            const int16_t font = GetFontCombo(kFontBox);
            if (font >= 0)
                style.font = font;
        } else if (id == kCommandBase + kSizeBox) {
            style.size = GetSizeCombo(kSizeBox);
        } else {
            // Replaces the low two bits and keeps the rest: style 6 with entry 1 chosen becomes 4
            // | 1 = 5.
            style.style = uint8_t((style.style & ~3) | GetStyleCombo(kStyleBox));
        }
        m_editor->SetSelStyle(style);
        return;
    }
    case kCommandBase + kTabs: {
        const int tab = m_tabBar ? m_tabBar->currentIndex() : -1;
        if (tab < 0 || tab == m_currentVerse)
            return;
        // The order matters: StoreVerse writes the editor's text to the verse that is still
        // current, and SelectVerse then overwrites the editor.
        StoreVerse();
        SelectVerse(tab);
        if (QTextEdit* edit = m_editor ? m_editor->GetEdit() : nullptr) {
            // The editor shows the middle of the verse's lines.
            const int lines = m_editor->GetLineCount();
            QScrollBar* bar = edit->verticalScrollBar();
            if (bar && bar->maximum() > 0 && lines > 0)
                bar->setValue(bar->maximum() / 2);
        }
        return;
    }
    case kCommandBase + kInsertButton:
        // InsertVerse ends by selecting the new verse, which empties the editor, so the current
        // text has to be stored first.
        StoreVerse();
        InsertVerse();
        return;
    case kCommandBase + kDeleteButton:
        if (GetVerse(m_currentVerse))
            DeleteVerse();
        return;
    case kCommandBase + kApplyButton: {
        if (!m_document || !GetVerse(m_currentVerse))
            return;
        // Undo brings back the verses as they were before this text was stored, so that the
        // syllables it brings back find their own text.
        std::unique_ptr<CLyricArray> before(
            static_cast<CLyricArray*>(m_score->GetLyricArray()->Clone()));
        if (!before || !StoreVerse())
            return;
        auto task = std::make_unique<CLyricTask>();
        task->Init(m_document, m_track, m_currentVerse);
        task->KeepLyrics(std::move(before));
        // When nothing could be applied the task is dropped and no undo step is added; the text
        // stored above stays in the verse.
        if (!task->ApplyLyrics(m_currentVerse, true, true))
            return;
        // The document takes the task over from here. The plain pointer is kept for the redraw
        // that follows.
        CLyricTask* done = task.release();
        m_document->AddUndoTask(done);
        if (m_editor && m_editor->GetWidget())
            m_editor->GetWidget()->update();
        done->Redraw();
        return;
    }
    default:
        return;
    }
}

int CLyricWnd::GetVerseCount() const
{
    return m_score ? m_score->GetLyricLineCount() : 0;
}

CLyricLine* CLyricWnd::GetVerse(int index) const
{
    return m_score ? m_score->GetLyricLine(int16_t(index)) : nullptr;
}

void CLyricWnd::VersesChanged(const CZinDoc& document)
{
    if (&document == m_document)
        RefillTabs();
}

int16_t CLyricWnd::ExchangeCurrentVerse(const CZinDoc& document, int16_t verse)
{
    if (&document != m_document)
        return verse;
    // Swaps the index with the caller's, so calling again with the returned value restores the
    // first state. Tabs and editor are not touched; they follow at the next RefillTabs. For
    // another document the argument comes back unchanged.
    const int16_t current = m_currentVerse;
    m_currentVerse = verse;
    return current;
}

// ---- fields ------------------------------------------------------------------------------------

int CLyricWnd::FieldValue(int16_t id, int lo, int hi) const
{
    char text[33] = "";
    GetText(id, text, sizeof(text));
    char* end = nullptr;
    // The whole text has to be a number within the limits. With limits 1 and 8, an empty field,
    // "3x" and "9" all give 0, one below the lower limit, which callers take as invalid.
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || value < lo || value > hi)
        return lo - 1;
    return int(value);
}

bool CLyricWnd::FieldsValid() const
{
    if (!m_score)
        return false;
    // In a score without tracks or bars the upper limit is 0, so no entry passes and the apply
    // button stays disabled.
    return FieldValue(kTrackField, 1, m_score->GetTrackCount()) >= 1 &&
           FieldValue(kMeasureField, 1, m_score->GetBarCount()) >= 1 &&
           FieldValue(kVoiceField, 1, kMaxVoices) >= 1 &&
           FieldValue(kVerseField, 1, kMaxVerses) >= 1;
}

void CLyricWnd::UpdateControls()
{
    if (!GetWidget())
        return;
    // The boxes follow the selection just while the editor has the focus. Otherwise a choice being
    // made in one of them would be overwritten by the style of the text. Boxes that already agree
    // are left alone.
    if (m_document && m_editor && m_editor->GetEdit() && m_editor->GetEdit()->hasFocus()) {
        const TFontSpec style = m_editor->GetSelStyle();
        if (GetFontCombo(kFontBox) != style.font)
            SetFontCombo(kFontBox, style.font);
        if (GetSizeCombo(kSizeBox) != style.size)
            SelectComboNumber(kSizeBox, style.size);
        if (GetStyleCombo(kStyleBox) != (style.style & 3))
            SetStyleCombo(kStyleBox, int16_t(style.style & 3));
    }
    const bool hasVerse = GetVerseCount() > 0;
    EnableItem(kInsertButton, m_document != nullptr);
    for (int16_t id :
         {kDeleteButton, kNameField, kTrackField, kMeasureField, kVoiceField, kVerseField})
        EnableItem(id, hasVerse);
    if (m_editor && m_editor->GetWidget())
        m_editor->GetWidget()->setEnabled(hasVerse);
    EnableItem(kApplyButton, hasVerse && m_currentVerse >= 0 && FieldsValid());
}

// ---- tabs and verses ---------------------------------------------------------------------------

void CLyricWnd::SetTab(int index, const std::string& name, bool insert)
{
    if (!m_tabBar)
        return;
    const QString label = QString::fromLatin1(name.c_str());
    // An index past the last tab adds a tab even when a rename was asked for, which lets
    // RefillTabs use one call for both cases.
    if (insert || index >= m_tabBar->count())
        m_tabBar->insertTab(index, label);
    else
        m_tabBar->setTabText(index, label);
}

void CLyricWnd::RefillTabs()
{
    if (!m_tabBar)
        return;
    // Without the flag, the first tab added or the removal of the current one would run the tab
    // command and store the editor's text in the wrong verse.
    m_fillingTabs = true;
    if (!m_document) {
        while (m_tabBar->count() > 0)
            m_tabBar->removeTab(0);
        m_fillingTabs = false;
        return;
    }
    const int count = GetVerseCount();
    // Existing tabs are renamed, missing ones added and surplus ones removed. With 2 tabs and 4
    // verses, tabs 0 and 1 get new names and 2 and 3 are appended.
    for (int i = 0; i < count; ++i)
        SetTab(i, GetVerse(i)->GetName(), false);
    while (m_tabBar->count() > count)
        m_tabBar->removeTab(m_tabBar->count() - 1);
    m_tabBar->update();
    m_fillingTabs = false;
    m_score->CountVerses();
    SelectVerse(m_currentVerse);
}

void CLyricWnd::SelectVerse(int index)
{
    const bool wasInChange = m_inChange;
    m_inChange = true;
    const int count = GetVerseCount();
    // No verse to show: the index becomes -1, the fields and the editor are emptied and all tabs
    // go.
    if (index < 0 || count == 0) {
        m_currentVerse = -1;
        Reset();
        if (m_tabBar) {
            m_fillingTabs = true;
            while (m_tabBar->count() > 0)
                m_tabBar->removeTab(0);
            m_fillingTabs = false;
        }
        m_inChange = wasInChange;
        return;
    }
    // An index past the end falls back to the last verse. After the last of 3 verses is deleted,
    // index 2 becomes 1.
    m_currentVerse = int16_t(std::min(index, count - 1));
    const CLyricLine& verse = *GetVerse(m_currentVerse);
    // Remembered because InsertVerse gives a new verse the same track and the undo tasks are set
    // up with it.
    m_track = verse.Rec().track;

    std::string text = verse.GetText();
    // Cuts the text at its first null character, if it has one, so that the clamps below work with
    // the length the editor really gets.
    text.resize(strnlen(text.c_str(), text.size()));
    if (m_editor) {
        if (!text.empty()) {
            m_editor->ReplaceAll(text);
            // Each run of the font table styles the characters up to the next one.
            int fontCount = 0;
            const TLyricFont* fonts = verse.GetFontTable(fontCount);
            for (int r = 0; r < fontCount; ++r) {
                // For 10 characters and runs starting at 0 and 4, the first pass selects 0 to 4
                // and the second 4 to 10. The clamps keep a start beyond the text, or before the
                // previous one, from giving a reversed or outside selection.
                const int first = std::clamp<int>(fonts[r].first, 0, int(text.size()));
                const int last = r + 1 < fontCount
                                     ? std::clamp<int>(fonts[r + 1].first, first, int(text.size()))
                                     : int(text.size());
                m_editor->SetSel(first, last);
                m_editor->SetSelStyle(fonts[r].font);
            }
            m_editor->SetCaret(0);
            ShowStyle(fontCount > 0 ? TFontSpec(fonts[0].font) : DefaultStyle());
        } else {
            m_editor->SetCaret(0);
            m_editor->ReplaceAll("");
            // Empty text has no characters to carry a font, so the style for what is typed next is
            // set outright.
            m_editor->SetSelStyle(DefaultStyle());
            ShowStyle(DefaultStyle());
        }
    }
    SetText(kNameField, verse.GetName().c_str());
    SetRanges(verse.Rec().track + 1, verse.Rec().startBar + 1, verse.Rec().voice + 1,
              verse.Rec().verse + 1);
    if (m_tabBar) {
        m_fillingTabs = true;
        m_tabBar->setCurrentIndex(m_currentVerse);
        m_fillingTabs = false;
    }
    if (IsVisible() && m_editor && m_editor->GetEdit()) {
        m_editor->GetEdit()->setEnabled(true); // a disabled editor takes no focus
        m_editor->GetEdit()->setFocus();
        m_editor->GetEdit()->viewport()->update();
    }
    m_inChange = wasInChange;
}

// ---- storing a verse ---------------------------------------------------------------------------

int CLyricWnd::FindRun(const std::vector<TTextRun>& runs, int character)
{
    // Takes the last run that starts at or before the character: with starts 0 and 5, character 4
    // is in run 0 and character 5 in run 1. The result is also 0 for an empty list, so a caller
    // must check it against the size.
    int found = 0;
    for (std::size_t r = 0; r < runs.size(); ++r)
        if (runs[r].start <= character)
            found = int(r);
    return found;
}

TLyricSeparators CLyricWnd::SeparatorsOf(const TFontSpec& font) const
{
    // An empty label leaves the separator's default in place, and a font that cannot be made
    // leaves the default for the Japanese flag. Just the first character of each label is used.
    TLyricSeparators separators;
    char label[4] = "";
    GetShortLabel(label, kExtenderSeparatorLabel);
    if (label[0])
        separators.extender = std::string(1, label[0]);
    GetShortLabel(label, kHyphenSeparatorLabel);
    if (label[0])
        separators.hyphen = std::string(1, label[0]);
    GetShortLabel(label, kJoinerSeparatorLabel);
    if (label[0])
        separators.joiner = std::string(1, label[0]);
    CFont made;
    LOGFONT logFont{};
    if (gFontList && gFontList->CreateFont(made, font.font, font.size, font.style, 0) &&
        made.GetLogFont(&logFont))
        separators.japanese = logFont.lfCharSet == kJapaneseCharset;
    return separators;
}

int CLyricWnd::EditorX(int position) const
{
    QTextEdit* edit = m_editor ? m_editor->GetEdit() : nullptr;
    if (!edit)
        return 0;
    QTextCursor cursor(edit->document());
    // characterCount includes the closing paragraph mark, so the last valid cursor position is one
    // less: "abc" counts 4 and allows positions 0 to 3.
    cursor.setPosition(std::clamp(position, 0, edit->document()->characterCount() - 1));
    return edit->cursorRect(cursor).left();
}

bool CLyricWnd::ParseSyllable(const std::string& text, int position,
                              const std::function<TLyricSeparators(int)>& separatorsAt,
                              const std::function<int(const std::string&)>& joinerWidth,
                              TParsedSyllable& syllable)
{
    // Finds one syllable and where the next search starts. Outside Japanese fonts "glo-ri" gives
    // "glo" (next 3), the hyphen as a syllable of its own (next 4), then "ri". In "la  la" the
    // first space goes with "la" (end 2, next 3), and the second is a syllable of kind space. The
    // next position is always past the given one, so a caller's loop ends.
    const int n = int(text.size());
    if (position >= n)
        return false;
    syllable = TParsedSyllable{};
    syllable.start = position;
    for (int i = position; i < n;) {
        const TLyricSeparators separators = separatorsAt(i);
        const char c = text[std::size_t(i)];
        uint8_t kind = kSeparatorNone;
        int length = 1;
        // Text in other fonts is split at the fixed characters "_" and "-"; the separators from
        // the labels count for Japanese fonts alone.
        if (!separators.japanese) {
            kind = c == '_'                               ? kSeparatorExtender
                   : c == '-'                             ? kSeparatorHyphen
                   : IsSpace(c) || c == '\r' || c == '\n' ? kSeparatorSpace
                                                          : kSeparatorNone;
        } else if (Matches(text, i, separators.extender)) {
            kind = kSeparatorExtender;
            length = int(separators.extender.size());
        } else if (Matches(text, i, separators.hyphen)) {
            kind = kSeparatorHyphen;
            length = int(separators.hyphen.size());
        } else if (IsSpace(c) || c == '\r' || c == '\n') {
            kind = kSeparatorSpace;
        }
        if (kind != kSeparatorNone) {
            // What follows the separator and belongs to it: a full stop after an extender, a
            // line feed after a carriage return.
            int after = i + length;
            if (kind == kSeparatorExtender && after < n && text[std::size_t(after)] == '.')
                ++after;
            if (c == '\r' && after < n && text[std::size_t(after)] == '\n')
                ++after;
            // A separator at the very start is the syllable itself. One met later just ends the
            // syllable before it, whose kind stays none.
            if (i == position) {
                syllable.end = i + length;
                syllable.next = after;
                syllable.kind = kind;
                return true;
            }
            syllable.end = i;
            // An extra space that ends a syllable goes with it; an extender or hyphen is the
            // next syllable.
            syllable.next = kind == kSeparatorSpace ? after : i;
            return true;
        }
        if (separators.japanese) {
            // Every character is a syllable of its own unless a joiner ties it to the next.
            syllable.doubleByte = true;
            // With "+" as joiner, "a+b" is one syllable from 0 to 3: the position jumps from 0 to
            // 2 and the loop goes on with "b". The joiner's width is added up so that StoreVerse
            // can take it off the measured width.
            if (i + 1 < n && Matches(text, i + 1, separators.joiner)) {
                syllable.joinedWidth += joinerWidth ? joinerWidth(separators.joiner) : 0;
                i += 1 + int(separators.joiner.size());
                continue;
            }
            syllable.end = i + 1;
            syllable.next = i + 1;
            return true;
        }
        ++i;
    }
    syllable.end = n;
    syllable.next = n;
    return true;
}

bool CLyricWnd::StoreVerse()
{
    // Builds the new record in a buffer of its own: header, text block, then the syllable table.
    // The score's array is not touched until SetAt, so a failure before that leaves the old verse
    // in the score.
    const CLyricLine* old = GetVerse(m_currentVerse);
    if (!old || !m_editor)
        return false;
    std::vector<uint8_t> block;
    int16_t alignment = 0;
    m_editor->GetTextBlock(block, alignment);
    // The block begins with the text's length, so two zero bytes stand for empty text.
    if (block.size() < 2)
        block.assign(2, 0);
    std::string text;
    std::vector<TTextRun> runs;
    ReadTextBlock(block, text, runs);

    // The header, the text block, and room for one syllable per character and one more.
    std::vector<unsigned char> record;
    try {
        record.assign(std::size_t(kHeaderLength) + block.size() +
                          std::size_t(kSyllableSize) * (text.size() + 1),
                      0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The clamp keeps the copy within 0 to 50 bytes, however long the old record is. Its text and
    // syllables are built anew below.
    std::memcpy(record.data(), old,
                std::size_t(std::clamp<int>(old->Header().length, 0, kNewVerseLength)));
    ConstructItemOfKind(CLyricLine::kKind, record.data());
    auto& verse = *reinterpret_cast<CLyricLine*>(record.data());
    TLyricLineRec& rec = verse.Rec();
    rec.item.length = kNewVerseLength;
    char name[kNameLength + 1] = "";
    GetText(kNameField, name, sizeof(name));
    verse.SetName(name);
    const int tracks = m_score ? m_score->GetTrackCount() : 1;
    const int bars = m_score ? m_score->GetBarCount() : 1;
    // The fields count from 1, the record from 0: "3" is stored as 2. An invalid field reads as 0,
    // is raised to 1 and is stored as 0.
    rec.track = uint8_t(std::clamp(FieldValue(kTrackField, 1, tracks), 1, tracks) - 1);
    rec.startBar = int16_t(std::clamp(FieldValue(kMeasureField, 1, bars), 1, bars) - 1);
    rec.voice = uint8_t(std::clamp(FieldValue(kVoiceField, 1, kMaxVoices), 1, kMaxVoices) - 1);
    rec.verse = uint8_t(std::clamp(FieldValue(kVerseField, 1, kMaxVerses), 1, kMaxVerses) - 1);
    rec.syllableCount = 0;
    rec.joiner = 0;
    m_track = rec.track;
    std::memcpy(record.data() + kHeaderLength, block.data(), block.size());

    int count = 0;
    if (!text.empty()) {
        // Forces a lookup for the first character. After that the separators are looked up again
        // when the font number changes, because this runs for each character and SeparatorsOf
        // creates a font.
        m_runFont = -1;
        TLyricSeparators separators;
        auto separatorsAt = [&](int character) {
            const int run = FindRun(runs, character);
            const int font = run < int(runs.size()) ? runs[std::size_t(run)].font.font : -1;
            if (font != m_runFont || m_runFont < 0) {
                m_runFont = font;
                separators = run < int(runs.size()) ? SeparatorsOf(runs[std::size_t(run)].font)
                                                    : TLyricSeparators{};
            }
            return separators;
        };
        auto joinerWidth = [&](const std::string& joiner) {
            const QTextEdit* edit = m_editor->GetEdit();
            return edit ? edit->fontMetrics().horizontalAdvance(QString::fromLatin1(joiner.c_str()))
                        : 0;
        };
        const int right = m_editor->GetRect().right;
        unsigned char* syllables = record.data() + kHeaderLength + block.size();
        TParsedSyllable parsed;
        uint8_t previousKind = kSeparatorNone;
        for (int at = 0; ParseSyllable(text, at, separatorsAt, joinerWidth, parsed);
             at = parsed.next) {
            const uint8_t kind = parsed.kind;
            // One space right after an extender is dropped. The kind is noted before the skip, so
            // in "la_  la" the first space goes and the second, which follows a space, is kept.
            const bool skipped = kind == kSeparatorSpace && previousKind == kSeparatorExtender;
            previousKind = kind;
            if (skipped)
                continue;
            const int run = std::min(FindRun(runs, parsed.start), kMaxRunIndex);
            const int from = EditorX(parsed.start);
            const int to = EditorX(parsed.end);
            // A syllable that wraps onto the next line is as wide as the rest of its line.
            const int width = to < from ? right - from : to - from - parsed.joinedWidth;
            TLyricSyllable syllable{int16_t(parsed.start), int16_t(std::clamp(width, 0, 32767)),
                                    uint8_t(std::min(parsed.end - parsed.start, 255)),
                                    uint8_t((run << kSyllableFontShift) | kind)};
            // Each syllable uses up at least one character, so the count cannot outgrow the room
            // reserved above.
            std::memcpy(syllables + std::size_t(kSyllableSize) * std::size_t(count), &syllable,
                        sizeof(syllable));
            if (parsed.doubleByte)
                rec.joiner = 1;
            ++count;
            if (parsed.next <= at)
                break; // never the same place twice
        }
    }
    rec.syllableCount = int16_t(count);
    const int32_t length = kHeaderLength + int32_t(block.size()) + kSyllableSize * count;
    // The record's length field has 16 bits; a longer verse is refused and the stored one stays.
    if (length > 32767)
        return false;
    rec.item.length = int16_t(length);
    if (!m_score->GetLyricArray()->SetAt(m_currentVerse, record.data()))
        return false;
    SetTab(m_currentVerse, verse.GetName(), false);
    return true;
}

// ---- inserting and deleting verses -------------------------------------------------------------

void CLyricWnd::InsertVerse()
{
    if (!m_document)
        return;
    std::vector<unsigned char> record(std::size_t(kNewVerseLength), 0);
    ConstructItemOfKind(CLyricLine::kKind, record.data());
    auto& verse = *reinterpret_cast<CLyricLine*>(record.data());
    verse.Rec().item.length = kNewVerseLength;
    // The new verse goes on the track of the verse last shown, or on track 0 if the remembered one
    // is negative.
    verse.Rec().track = uint8_t(std::max<int>(m_track, 0));
    const std::string name = GetResString(kStrLyrics) + " " + std::to_string(GetVerseCount() + 1);
    verse.SetName(name.c_str());

    auto task = std::make_unique<CLyricTask>();
    task->Init(m_document, m_track, m_currentVerse);
    ForEachSungSyllable(*m_score, [&](int16_t t, int16_t b, CLyric& lyric) {
        // Verses after the current one move up to make room: with verse 0 current, the new one
        // becomes 1 and syllables of verse 1 become 2. The bar is saved before the change, so undo
        // gets the old numbers.
        if (lyric.Rec().verse <= m_currentVerse)
            return;
        task->SaveTrackBar(t, b);
        ++lyric.Rec().verse;
    });
    const int16_t at = int16_t(m_currentVerse + 1);
    // The syllables are already renumbered at this point, so a failed insertion has to undo that
    // before the task is dropped.
    if (!m_score->GetLyricArray()->InsertAt(at, record.data())) {
        task->Undo();
        return;
    }
    m_document->MarkModified(true);
    m_document->AddUndoTask(task.release());
    const bool first = GetVerseCount() == 1;
    // Adding a tab can change the bar's current index; the flag keeps that from storing the
    // editor's text in another verse.
    m_fillingTabs = true;
    SetTab(at, name, true);
    m_fillingTabs = false;
    SelectVerse(at);
    if (m_editor)
        m_editor->SetSelStyle(DefaultStyle());
    if (first && GetWidget())
        GetWidget()->update();
    UpdateControls();
    if (m_editor && m_editor->GetEdit() && IsVisible())
        m_editor->GetEdit()->setFocus();
}

void CLyricWnd::DeleteVerse()
{
    if (!m_document || m_currentVerse < 0)
        return;
    // A copy, because SelectVerse below changes the current index.
    const int16_t line = m_currentVerse;
    auto task = std::make_unique<CLyricTask>();
    task->Init(m_document, m_track, line);
    ForEachSungSyllable(*m_score, [&](int16_t t, int16_t b, CLyric& lyric) {
        // Deleting verse 1 marks its syllables deleted, turns those of verse 2 into verse 1 and
        // leaves verse 0 alone. As in InsertVerse, the bar is saved before it changes.
        if (lyric.Rec().verse < line)
            return;
        task->SaveTrackBar(t, b);
        if (lyric.Rec().verse == line)
            lyric.MarkDeleted();
        else
            --lyric.Rec().verse;
    });
    if (m_tabBar) {
        m_fillingTabs = true;
        m_tabBar->removeTab(line);
        m_fillingTabs = false;
    }
    m_score->GetLyricArray()->RemoveAt(line);
    m_score->CountVerses();
    // After the removal the same index names the verse that followed. SelectVerse steps back when
    // the last one was deleted and clears the window when none is left.
    SelectVerse(line);
    m_document->RedrawPages();
    m_document->AddUndoTask(task.release());
    if (GetVerseCount() == 0 && GetWidget())
        GetWidget()->update();
}
