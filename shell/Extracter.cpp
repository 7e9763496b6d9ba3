/*
 * Turns one full score into separate part files. ExtractParts cuts the row list into groups at the
 * part breaks and fills two shared maps for each: m_trackMap, from source track to place in the
 * part, and m_voiceMap, from source voice to part voice, with -1 for what is left out. ExtractPart
 * then copies the source document through memory, strips the copy by those maps, lays it out and
 * saves it. The maps must be filled before that, and the steps that still need the left-out tracks
 * come before these are deleted.
 */
#include "shell/Extracter.h"

#include "foundation/Messages.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "model/ZinDoc.h"
#include "notation/Beam.h"
#include "notation/BarNumber.h"
#include "notation/EngraverSettings.h"
#include "notation/Expression.h"
#include "notation/NoteMark.h"
#include "notation/RawNote.h"
#include "notation/Rest.h"
#include "notation/Text.h"
#include "platform/MemFile.h"
#include "platform/MessageBox.h"
#include "platform/Text1252.h"
#include "shell/controls/ProgressDlg.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int16_t kTextReplaceParts = 10017;
constexpr int16_t kProgressTemplate = 267;
constexpr std::size_t kNameLimit = 255; // bytes of a file name
const char kScoreExtension[] = ".zin";
// A bracket slot on the staves that a bracket starting higher up covers.
constexpr uint8_t kBracketContinuation = 7;
// A rehearsal text placed more than an inch (in item units) below its staff stays with the staff.
constexpr int32_t kLowestScoreText = 1440;
// Where a part's bar numbers stand: over the staff (layout units from its middle line), in
// 10-point type.
constexpr int16_t kPartNumberY = -360;
constexpr int16_t kPartNumberSize = 10;
// Stem directions of a chord: the automatic choice, and the one its voice sets.
constexpr int kStemsAutomatic = 0;
constexpr int kStemsOfVoice = 3;

} // namespace

// Both maps start neutral: no track is in a part and each voice stands for itself. The document's
// rest limits are clamped, so stored values of 0 and 5000 start as 1 and 999.
CExtracter::CExtracter(CZinDoc& source) : m_source(source)
{
    std::fill(std::begin(m_trackMap), std::end(m_trackMap), -1);
    for (int v = 0; v < kVoices; ++v)
        m_voiceMap[v] = v;
    const TEngraverSettings& engraver = source.GetEngraver();
    // Within the ranges the dialog's fields take.
    SetMultiRests(true, std::clamp<int>(engraver.m_multiRestMinimum, 1, 99),
                  std::clamp<int>(engraver.m_multiRestMaximum, 2, 999));
}

void CExtracter::ToggleSelected(int row, bool toRest)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    const bool selected = !m_rows[std::size_t(row)].selected;
    for (int r = row; r < (toRest ? int(m_rows.size()) : row + 1); ++r)
        m_rows[std::size_t(r)].selected = selected;
}

void CExtracter::SetSplit(int row, int split, bool toRest)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    split = std::clamp(split, 0, kMaxSplit);
    for (int r = row; r < (toRest ? int(m_rows.size()) : row + 1); ++r)
        m_rows[std::size_t(r)].split = split;
}

void CExtracter::TogglePartBreak(int row)
{
    if (row < 0 || row + 1 >= int(m_rows.size()))
        return;
    m_rows[std::size_t(row)].partBreak = !m_rows[std::size_t(row)].partBreak;
}

void CExtracter::MoveRow(int from, int to)
{
    const int count = int(m_rows.size());
    if (from < 0 || from >= count)
        return;
    to = std::clamp(to, 0, count);
    if (to == from || to == from + 1) {
        if (from == count - 1 && to == count && from > 0)
            m_rows[std::size_t(from - 1)].partBreak = true;
        return;
    }
    TRow moved = m_rows[std::size_t(from)];
    // The break is handed up before the row leaves; otherwise the rows above it would run on into
    // the part that followed. Row 0 has no row above, so its break is dropped.
    if (moved.partBreak && from > 0)
        m_rows[std::size_t(from - 1)].partBreak = true;
    moved.partBreak = to == count;
    m_rows.erase(m_rows.begin() + from);
    // The target is counted in the list as it was before the move. With rows A B C D, moving 0 to
    // 3 gives B C A D: once A is erased, the place before D has slid from 3 to 2. Moving 3 to 1
    // needs no such step and gives A D B C.
    m_rows.insert(m_rows.begin() + (to > from ? to - 1 : to), moved);
    m_rows.back().partBreak = true;
}

int CExtracter::CountSelected() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(),
                             [](const TRow& row) { return row.selected; }));
}

void CExtracter::InitRows()
{
    CScore& score = m_source.GetScore();
    const int count = std::min<int>(score.GetTrackCount(), kMaxRows);
    m_rows.assign(std::size_t(count), TRow{});
    for (int t = 0; t < count; ++t) {
        TRow& row = m_rows[std::size_t(t)];
        row.track = t;
        // An unnamed track goes by "Track n", as everywhere else a track is listed, so that no
        // part file is named after nothing.
        char name[128] = {};
        score.GetTrack(int16_t(t))->GetName(name, false);
        row.name = name;
        row.selected = t == m_source.GetCursor().trackIndex;
    }
    if (CLine* line = score.GetLineCount() > 0 ? score.GetLine(0) : nullptr) {
        for (int t = 0; t < count && t < line->GetStaffCount(); ++t) {
            // The span counts the staves below the first one: a bracket of kind 1 on staff 2 with
            // span 1 clears the break of row 2 alone, while row 3 keeps its own and ends the
            // shared part.
            const TBracketSlot bracket = line->GetStaff(int16_t(t))->GetBracket(0);
            if (bracket.kind != 1)
                continue;
            for (int r = t; r < t + bracket.span && r < count; ++r)
                m_rows[std::size_t(r)].partBreak = false;
        }
    }
    if (!m_rows.empty())
        m_rows.back().partBreak = true;
}

void CExtracter::SetMultiRests(bool on, int minimum, int maximum)
{
    m_multiRests = on;
    // Zero or less becomes 1, and the maximum is lifted to the minimum: 5 and 3 are kept as 5 and
    // 5, which CanExtract then turns down.
    m_minimum = minimum <= 0 ? 1 : minimum;
    m_maximum = std::max(maximum, m_minimum);
}

std::string CExtracter::VoiceGroupName(const std::string& name, int firstVoice, int count)
{
    std::string result = name + " ";
    for (int n = 0; n < count; ++n) {
        if (n > 0)
            result += n == count - 1 ? "&" : ",";
        result += std::to_string(firstVoice + n + 1);
    }
    return result;
}

std::string CExtracter::PartPath(const std::string& base, const std::string& partName)
{
    std::string safe;
    // Separators have to go before the name joins the path, or a track called "Flute/Piccolo"
    // would lead into another folder; it becomes "Flute-Piccolo".
    for (unsigned char c : partName)
        safe += (c < 0x20 || c == 0x7F || c == '/' || c == '\\') ? '-' : char(c);
    const std::string name = FromWin1252(safe).toUtf8().toStdString();
    const std::filesystem::path basePath(base);
    std::string file = basePath.filename().string() + "-" + name;
    // The limit counts bytes of base, name and extension together; less the closing zero, ".zin"
    // takes four, which leaves 251.
    const std::size_t room = kNameLimit - (sizeof kScoreExtension - 1);
    if (file.size() > room) {
        // file[cut] is the first byte dropped. While it is a continuation byte (10xxxxxx) the cut
        // moves back: with a two-byte character at 250 and 251 it goes from 251 to 250, so the
        // whole character is left out.
        std::size_t cut = room;
        // Never cut inside a UTF-8 character.
        while (cut > 0 && (static_cast<unsigned char>(file[cut]) & 0xC0) == 0x80)
            --cut;
        file.resize(cut);
    }
    return (basePath.parent_path() / (file + kScoreExtension)).string();
}

// Looks at the source through the maps just set, so that a voice group without notes of its own
// writes no file. Items that are not note-bound do not count, since ExtractPart keeps them
// whatever the group.
bool CExtracter::VoiceGroupHasItems() const
{
    CScore& score = m_source.GetScore();
    for (int t = 0; t < score.GetTrackCount() && t < kMaxRows; ++t) {
        if (m_trackMap[t] < 0)
            continue;
        for (int16_t b = 0; b < score.GetBarCount(); ++b)
            for (CBarItem* item = score.GetTrkBar(int16_t(t), b)->GetItems();
                 item && !item->IsEnd() && item->Header().length > 0; item = item->GetNext())
                if (!item->IsDeleted() && item->IsNoteBound() && m_voiceMap[item->GetVoice()] >= 0)
                    return true;
    }
    return false;
}

bool CExtracter::ExtractParts(const std::string& base, std::vector<std::string>* written)
{
    m_askBeforeReplacing = true;
    if (m_multiRests) {
        // The limits used are the document's from now on.
        TEngraverSettings& engraver = m_source.GetEngraver();
        engraver.m_multiRestMinimum = int16_t(m_minimum);
        engraver.m_multiRestMaximum = int16_t(m_maximum);
    }
    std::unique_ptr<CProgressDlg> progress;
    if (m_showProgress) {
        progress = std::make_unique<CProgressDlg>();
        if (!progress->Open(kProgressTemplate))
            progress.reset();
    }
    // Only borrowed: the dialog belongs to the local pointer, so the member is cleared before this
    // method returns. Without a dialog it stays null and the extraction goes on.
    m_progress = progress.get();
    bool ok = true;
    bool cancelled = false;
    int parts = 0;
    std::size_t start = 0;
    while (start < m_rows.size() && !cancelled) {
        // Takes the rows up to and including the next break: with breaks after rows 1 and 2 of
        // four, the groups are 0-1, 2 and 3. The end of the list closes the last group even
        // without a break.
        std::size_t end = start;
        while (end + 1 < m_rows.size() && !m_rows[end].partBreak)
            ++end;
        std::fill(std::begin(m_trackMap), std::end(m_trackMap), -1);
        int position = 0;
        const TRow* first = nullptr;
        for (std::size_t r = start; r <= end; ++r)
            if (m_rows[r].selected && m_rows[r].track >= 0 && m_rows[r].track < kMaxRows) {
                // Places follow the rows: with tracks 2 and 5 selected, entry 2 becomes 0, entry 5
                // becomes 1 and the rest stay -1.
                m_trackMap[m_rows[r].track] = position++;
                if (!first)
                    first = &m_rows[r];
            }
        start = end + 1;
        if (!first)
            continue;
        std::string name = first->name;
        // A name shared with any other row, selected or not, gets the number of the part, not of
        // the repeat: with Violin leading the first and third parts, they become Violin#1 and
        // Violin#3. Groups without a selected row are not counted.
        for (const TRow& other : m_rows)
            if (&other != first && other.name == name) {
                name += "#" + std::to_string(parts + 1);
                break;
            }
        m_split = std::clamp(first->split, 0, kMaxSplit);
        if (m_split == 0) {
            for (int v = 0; v < kVoices; ++v)
                m_voiceMap[v] = v;
            const int status = ExtractPart(base, name);
            if (status == 0 && written)
                written->push_back(PartPath(base, name));
            if (status != 0 && status != 1)
                ok = false;
            cancelled = status == 1 && m_progress && m_progress->IsCancelPressed();
        } else {
            // Cuts the eight voices into runs of m_split and renumbers each from 0. With a split
            // of 3 the second group maps voices 3, 4, 5 to 0, 1, 2 and the others to -1; the last
            // group holds only voices 6 and 7, hence the min in its name.
            for (int f = 0; f < kVoices; f += m_split) {
                for (int v = 0; v < kVoices; ++v)
                    m_voiceMap[v] = v >= f && v < f + m_split ? v - f : -1;
                if (!VoiceGroupHasItems())
                    continue;
                const std::string groupName =
                    VoiceGroupName(name, f, std::min(m_split, kVoices - f));
                const int status = ExtractPart(base, groupName);
                if (status == 0 && written)
                    written->push_back(PartPath(base, groupName));
                if (status != 0 && status != 1)
                    ok = false;
                if (status != 0)
                    break;
            }
        }
        ++parts;
    }
    m_progress = nullptr;
    if (progress)
        progress->Close();
    m_source.Activate();
    return ok;
}

// Relies on m_trackMap, m_voiceMap and m_split as ExtractParts left them. Once the copy has been
// made active, each way out drops it first and then activates the source again; a new early return
// has to do the same.
int CExtracter::ExtractPart(const std::string& base, const std::string& name)
{
    const std::string path = PartPath(base, name);
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        if (m_askBeforeReplacing) {
            m_askBeforeReplacing = false;
            m_replace = ShowMessageId(kSeverityCaution, kTextReplaceParts, MB_YESNO) == IDYES;
        }
        if (!m_replace)
            return 1;
    }

    if (m_progress) {
        m_progress->SetMessage(name.c_str());
        m_progress->SetRange(0, int16_t(std::max(m_source.GetScore().GetLineCount() - 4, 1)));
        if (!m_progress->StepIt())
            return 1;
    }
    // The part is built from a copy of the source, so that nothing of the source changes.
    m_source.Activate();
    CMemFile copy;
    if (m_source.SaveFile(copy) != 0)
        return 100;
    auto part = std::make_unique<CZinDoc>();
    CMemFile in(copy.GetBytes().data(), copy.GetBytes().size());
    if (part->LoadFile(in) != 0) {
        part.reset();
        m_source.Activate();
        return 100;
    }
    part->Activate();
    CScore& score = part->GetScore();
    // This step needs the items of the tracks that are left out, and KeepOnPartStaves needs their
    // clefs, so both must run before the deletion.
    if (!KeepScoreItems(score)) {
        part.reset();
        m_source.Activate();
        return 100;
    }
    KeepOnPartStaves(score);
    // Going from the last track down keeps the lower indices, and with them m_trackMap, valid
    // while tracks disappear. After this loop tracks are counted as the part counts them, and
    // m_trackMap must not be used on it any more.
    for (int t = score.GetTrackCount() - 1; t >= 0; --t)
        if (t >= kMaxRows || m_trackMap[t] < 0)
            score.DeleteTrack(int16_t(t));
    ResetBars(score);

    for (int16_t t = 0; t < score.GetTrackCount(); ++t) {
        CTrack& track = *score.GetTrack(t);
        track.Rec().staffSize = 100;
        if (m_split == 1) {
            for (int v = 0; v < kVoices; ++v)
                track.SetStemDirection(v, 0);
        } else if (m_split == 2) {
            // The two voices get different settings here, before SetPartStems makes the chords
            // follow their voice. Splits of 3 and 4 leave the track's settings alone.
            track.SetStemDirection(0, 1);
            track.SetStemDirection(1, 2);
        }
        for (int16_t b = 0; b < score.GetBarCount(); ++b) {
            CTrkBar& trkBar = *score.GetTrkBar(t, b);
            trkBar.MakeCurrent();
            for (CBarItem* item = trkBar.GetItems();
                 item && !item->IsEnd() && item->Header().length > 0; item = item->GetNext()) {
                if (item->IsDeleted() || !item->IsNoteBound())
                    continue;
                // Only note-bound items go through the voice map. In the group of voices 2 and 3,
                // voice 2 becomes 0, voice 3 becomes 1 and the rest are marked deleted.
                const int voice = m_voiceMap[item->GetVoice() & 7];
                if (voice < 0)
                    item->MarkDeleted();
                else
                    item->SetVoice(voice);
            }
            // Items are only marked during the walk and removed after it. Stems come next, then
            // beams and accidentals, so that these are worked out from the notes that are left.
            trkBar.Compact();
            SetPartStems(trkBar);
            trkBar.RebeamMarked(3);
            trkBar.SetAccidentals();
        }
    }
    for (int16_t l = 0; l < score.GetLineCount(); ++l) {
        CLine& line = *score.GetLine(l);
        for (int16_t s = 0; s < line.GetStaffCount(); ++s) {
            line.GetStaff(s)->SetVisible(true);
            line.GetStaff(s)->SetSizePercent(100);
        }
    }
    if (!FinishPart(*part)) {
        part.reset();
        m_source.Activate();
        return 100;
    }
    score.Renumber();
    score.CountVerses();
    // Over every bar: asked for as many bars as the score has, the walk reaches the last bar
    // with the run still open, so that empty bars at the end join a rest too.
    if (m_multiRests && score.GetBarCount() > 0)
        score.MakeMultiRests(0, score.GetBarCount(), int16_t(m_minimum), int16_t(m_maximum),
                             nullptr);
    score.Renumber();
    LayOutPages(*part);
    // The last look at Cancel comes before the save, so a part given up during the work above
    // leaves no file, and an existing one stays untouched.
    if (m_progress && m_progress->IsCancelPressed()) {
        part.reset();
        m_source.Activate();
        return 1;
    }
    const bool saved = part->OnSaveDocument(path.c_str());
    part.reset();
    m_source.Activate();
    return saved ? 0 : -1;
}

// The order of the tests matters: a text placed too low stays with its staff even when it is not
// staff-attached. At y 1440 it still goes along, at 1441 no longer.
bool CExtracter::IsScoreItem(const CBarItem& item)
{
    if (item.IsTextKind2() && item.As<CText>().Rec().y > kLowestScoreText)
        return false;
    if (!item.IsStaffAttached())
        return true;
    return item.IsExpression() && (item.As<CExpression>().Rec().line & kExprExtractAll) != 0;
}

bool CExtracter::KeepScoreItems(CScore& score) const
{
    int16_t first = -1;
    for (int16_t t = 0; t < score.GetTrackCount() && t < kMaxRows && first < 0; ++t)
        if (m_trackMap[t] == 0)
            first = t;
    if (first < 0)
        return true;
    for (int16_t t = 0; t < score.GetTrackCount(); ++t) {
        if (t < kMaxRows && m_trackMap[t] >= 0)
            continue;
        for (int16_t b = 0; b < score.GetBarCount(); ++b) {
            // The items are copied out whole, header included, so the walk over this track bar is
            // finished before anything is inserted into another one.
            std::vector<std::vector<unsigned char>> kept;
            CTrkBar& from = *score.GetTrkBar(t, b);
            for (CBarItem* item = from.GetItems();
                 item && !item->IsEnd() && item->Header().length > 0; item = item->GetNext())
                if (!item->IsDeleted() && IsScoreItem(*item))
                    kept.emplace_back(item->Bytes(), item->Bytes() + item->Header().length);
            if (kept.empty())
                continue;
            CTrkBar& to = *score.GetTrkBar(first, b);
            to.MakeCurrent();
            for (std::vector<unsigned char>& bytes : kept)
                if (!to.InsertItemCopy(*reinterpret_cast<CBarItem*>(bytes.data())))
                    return false;
        }
    }
    return true;
}

// Undoes staff offsets that would point to the wrong staff, or to none, once tracks are deleted.
// It works while the score still has the source's track numbering, which m_trackMap is indexed by.
void CExtracter::KeepOnPartStaves(CScore& score) const
{
    const int16_t tracks = std::min<int16_t>(score.GetTrackCount(), kMaxRows);
    for (int16_t t = 0; t < tracks; ++t) {
        if (m_trackMap[t] < 0)
            continue;
        // An offset of staves stays true only when the staff it reaches is in the part at the
        // same distance.
        auto kept = [&](int offset) {
            // With tracks 2 and 3 chosen, offset 1 on track 2 leads from place 0 to place 1 and is
            // kept. With 2 and 4 chosen, offset 2 would reach a track only one place away, so it
            // is undone.
            const int other = t + offset;
            return offset == 0 || (other >= 0 && other < tracks && m_trackMap[other] >= 0 &&
                                   m_trackMap[other] - m_trackMap[t] == offset);
        };
        for (int16_t b = 0; b < score.GetBarCount(); ++b) {
            CTrkBar& trkBar = *score.GetTrkBar(t, b);
            trkBar.MakeCurrent();
            const CLine* line = score.GetBar(b)->GetLine();
            auto clefOf = [&](int track) {
                const CStaff* staff = line ? line->GetStaff(int16_t(track)) : nullptr;
                return staff ? staff->GetClef() : score.GetTrack(int16_t(track))->GetClef();
            };
            for (CBarItem* item = trkBar.GetItems();
                 item && !item->IsEnd() && item->Header().length > 0; item = item->GetNext()) {
                if (item->IsDeleted())
                    continue;
                if (item->IsNoteOrRawNote()) {
                    auto& note = item->As<CRawNote>();
                    for (int n = 0; n < note.GetHeadCount(); ++n) {
                        const int offset = CRawNote::GetStaffOffset(note.GetHead(n));
                        // The head goes back by the opposite offset. Both clefs are handed over
                        // because the same position can mean different pitches on the two staves.
                        if (!kept(offset))
                            note.MoveHeadToStaff(n, -offset, clefOf(t + offset), clefOf(t));
                    }
                    continue;
                }
                if (!kept(item->GetStaffOffset()))
                    item->SetStaffOffset(0);
                if (!kept(item->GetEndStaffOffset()))
                    item->SetEndStaffOffset(0);
                if (item->IsBeam())
                    item->As<CBeam>().Rec().beamFlags |= kBeamRecompute;
            }
        }
    }
}

// Fits stems and rests to the fewer voices now on a staff. Parts that are not split, or split by 3
// or 4, keep what the score had.
void CExtracter::SetPartStems(CTrkBar& trkBar) const
{
    if (m_split != 1 && m_split != 2)
        return;
    const int direction = m_split == 1 ? kStemsAutomatic : kStemsOfVoice;
    for (CBarItem* item = trkBar.GetItems(); item && !item->IsEnd() && item->Header().length > 0;
         item = item->GetNext()) {
        if (item->IsDeleted())
            continue;
        if (item->IsRest() && m_split == 1) {
            auto& rest = item->As<CRest>();
            // With a single voice left, a rest needs no room for a second one and goes to the
            // default line of its value.
            rest.Rec().line = int8_t(CRest::GetDefaultLine(rest.GetValueCode()));
            continue;
        }
        if (!item->IsNoteOrRawNote())
            continue;
        auto& note = item->As<CRawNote>();
        for (int m = 0; m < note.GetMarkCount(); ++m)
            if (TNoteMark* mark = note.GetMark(m))
                mark->flags = uint8_t(mark->flags & ~kMarkFlipped);
        note.SetStemDirection(direction, true);
    }
}

// Undoes the full score's multi-bar rests. Which bars are empty depends on the tracks present, so
// the part starts with none and gets its own from MakeMultiRests later.
void CExtracter::ResetBars(CScore& score)
{
    for (int16_t b = 0; b < score.GetBarCount(); ++b) {
        CBar& bar = *score.GetBar(b);
        bar.Rec().multiRestSpan = 0;
        bar.Rec().barFlags &= uint8_t(~kBarInMultiRest);
        for (int16_t t = 0; t < score.GetTrackCount(); ++t) {
            CTrkBar& trkBar = *score.GetTrkBar(t, b);
            bool found = false;
            for (CBarItem* item = trkBar.GetItems();
                 item && !item->IsEnd() && item->Header().length > 0; item = item->GetNext())
                if (!item->IsDeleted() && item->IsMultiRest()) {
                    item->MarkDeleted();
                    found = true;
                }
            if (found)
                trkBar.Compact();
        }
        if (CBarItem* number = bar.GetCachedBarNumber()) {
            TBarNumberRec& rec = number->As<CBarNumber>().Rec();
            rec.x = 0;
            rec.y = kPartNumberY;
            rec.font.size = kPartNumberSize;
        }
        bar.RefreshItemCache();
    }
}

bool CExtracter::FinishPart(CZinDoc& part) const
{
    CScore& score = part.GetScore();
    const int16_t tracks = score.GetTrackCount();
    // A part is read by its player: shown transposed whatever the score shows.
    if (!score.Switches().transposedDisplay)
        score.ToggleTransposed();
    for (int16_t t = 0; t < tracks; ++t) {
        TTrackRec& track = score.GetTrack(t)->Rec();
        track.trackFlags = uint8_t(track.trackFlags & ~kTrackShowAbbreviation);
        track.nameX = 0;
        track.abbreviationX = 0;
    }
    // Brackets are trimmed to the part's staves: a part of one staff has none, and a bracket
    // that reached past the part's last staff ends there.
    if (CLine* firstLine = score.GetLine(0)) {
        for (int16_t t = 0; t < tracks; ++t) {
            CStaff* staff = firstLine->GetStaff(t);
            int groupEnd = 0;
            if (!staff || !staff->GetGroupEnd(groupEnd))
                continue;
            for (int slot = 3; slot >= 0; --slot) {
                const TBracketSlot bracket = staff->GetBracket(slot);
                if (bracket.kind == 0 || bracket.kind == kBracketContinuation)
                    continue;
                if (tracks == 1) {
                    score.RemoveBracket(slot, t);
                    continue;
                }
                // A bracket covers staves t to t + span. With 3 tracks, one on staff 1 with span 1
                // ends on staff 2 and is left alone; with span 3 it would end on staff 4 and is
                // cut to 3 - 1 - 1 = 1.
                if (t + bracket.span < tracks)
                    continue;
                for (int16_t l = 0; l < score.GetLineCount(); ++l) {
                    CStaff* on = score.GetLine(l)->GetStaff(t);
                    if (!on)
                        continue;
                    TBracketSlot shortened = on->GetBracket(slot);
                    shortened.span = uint8_t(std::max(tracks - 1 - t, 0));
                    on->SetBracket(slot, shortened);
                }
            }
        }
    }
    // Names and brackets are settled by now, so the left margins can be worked out. The first
    // system keeps its top offset; later ones lose theirs.
    for (int16_t l = 0; l < score.GetLineCount(); ++l) {
        CLine& line = *score.GetLine(l);
        if (l > 0)
            line.Rec().topOffset = 0;
        line.CalcLeftMargin();
    }
    // The bars are spaced again for the part's own staves.
    for (int16_t b = 0; b < score.GetBarCount(); ++b)
        if (!score.GetBar(b)->Respace(0, tracks - 1))
            return false;
    return true;
}

void CExtracter::LayOutPages(CZinDoc& part) const
{
    // The part is printed on the printer's paper with the score's page margins and print
    // scale. The score's sheet holds its margins scaled by the print scale: they are taken back
    // to the printer's size, which the part's print scale then scales again.
    const int percent = m_source.GetPrintScale() > 0 ? m_source.GetPrintScale() : 100;
    const RECT margins = m_source.GetScorePaper().GetMargins();
    auto unscaled = [percent](int32_t points) {
        // Rounds to the nearest unit: 1440 at 80 percent is (115200 + 50) / 100 = 1152. The
        // product is taken in 64 bits so that it cannot overflow.
        return int32_t((int64_t(points) * percent + 50) / 100);
    };
    part.ReadPrinterPaper(true);
    part.SetPaperMargins(unscaled(margins.left), unscaled(margins.top), unscaled(margins.right),
                         unscaled(margins.bottom));
    part.SetPrintScale(percent);
    part.ArrangePanes();
    part.ApplyPaperSize(true, false);
    part.ResetCursor();
    if (part.GetZoom() != 100)
        part.SetZoom(100, false);
    CScore& score = part.GetScore();
    // The layout is computed only now, since it depends on the paper, margins and print scale set
    // above.
    score.RecalcLayout();
    // Systems flow over the pages afresh, so that none runs into a page's footer.
    score.ResetPageSpacing();
    part.UpdatePages(true);
}
