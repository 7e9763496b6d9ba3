#include "notation/Tie.h"

#include "model/KindRegistry.h"
#include "notation/RawNote.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The 2-bit column of a head as a signed value: 1 right of the normal column, -1 left of it.
int SignedColumn(const THeadRec& head)
{
    const int column = CRawNote::GetColumn(head);
    return column >= 2 ? column - 4 : column;
}

// What a tie of a chord is found by: its head's line, staff offset and pitch.
struct TTiedHead
{
    int line;
    int staff;
    int pitch;
    bool operator==(const TTiedHead&) const = default;
};

} // namespace

void CTie::Setup(int staffOffset, int16_t time, int16_t position, int16_t endPosition, int line,
                 int voice, bool nextBar, bool up, bool isShort)
{
    InitAt(voice, time, position);
    std::memset(Bytes() + sizeof(TBarItemRec), 0, kLength - sizeof(TBarItemRec));
    TTieRec& rec = Rec();
    SetStartStaffField(staffOffset);
    SetEndStaffField(staffOffset);
    rec.curve.endPosition = endPosition;
    rec.curve.startLine = static_cast<int16_t>(line);
    rec.curve.endLine = static_cast<int16_t>(line);
    rec.curve.endBarOffset = nextBar ? 1 : 0;
    rec.curvature = isShort ? 60 : 120;
    rec.curve.startY = 45;
    if (up)
        rec.curve.startY = -45;
    else
        rec.curvature = static_cast<int16_t>(-rec.curvature);
    rec.curve.endY = rec.curve.startY;
}

CRawNote* CTie::CreateTies(CRawNote& note, bool sameBar, int16_t endPosition, int voiceCount,
                           void* memory, bool selectedOnly, int& count)
{
    count = 0;
    const int heads = note.GetHeadCount();
    int highest = -1;
    int lowest = -1;
    int rightShift = 0;
    for (int i = 0; i < heads; ++i) {
        const THeadRec head = note.GetHead(i);
        if (highest < 0 || head.pitch > note.GetHead(highest).pitch)
            highest = i;
        if (lowest < 0 || head.pitch < note.GetHead(lowest).pitch)
            lowest = i;
        if (SignedColumn(head) == 1)
            rightShift = 120;
    }
    const int voice = note.GetVoice();
    const int valueCode = note.GetValueCode();
    const int dots = note.GetDots();
    // Inner heads of a chord: once one has decided for the rest, the later ones follow it.
    enum
    {
        kInnerFree,
        kInnerAllDown,
        kInnerAllUp
    } inner = kInnerFree;
    auto* out = static_cast<unsigned char*>(memory);
    std::vector<TTiedHead> tiedHeads; // line, staff offset and pitch of each tie written
    for (int i = 0; i < heads; ++i) {
        THeadRec head = note.GetHead(i);
        const int column = SignedColumn(head);
        bool up;
        if (heads == 1) {
            up = voiceCount > 1 ? (voice == 0 || voice == 4) : !note.IsStemUp();
        } else if (i == highest) {
            up = true;
        } else if (i == lowest) {
            up = false;
        } else if (inner == kInnerAllDown) {
            up = false;
        } else if (inner == kInnerAllUp) {
            up = true;
        } else if (head.line > 0) {
            up = column >= 0;
            if (!up)
                inner = kInnerAllDown;
        } else {
            up = column == 1;
            if (up)
                inner = kInnerAllUp;
        }
        if (selectedOnly) {
            if (!CRawNote::IsHeadSelected(head))
                continue;
            head.shape &= static_cast<uint8_t>(~kHeadSelected);
            note.SetHead(i, head);
        }
        // A tie is found by its line, staff and pitch: a pitch the chord holds twice on one line
        // (a note repeated in an arpeggio) is held by one tie, which both heads share. Two
        // pitches on one line (B and B sharp) keep a tie each, each leading to its own pitch.
        const TTiedHead tied{head.line, CRawNote::GetStaffOffset(head), head.pitch};
        if (std::find(tiedHeads.begin(), tiedHeads.end(), tied) != tiedHeads.end())
            continue;
        tiedHeads.push_back(tied);
        std::memset(out, 0, kLength);
        auto& tie = ConstructItemOfClass(kClassTie, out)->As<CTie>();
        tie.Setup(CRawNote::GetStaffOffset(head), note.Rec().head.item.time,
                  note.Rec().head.item.position, endPosition, head.line, voice, !sameBar, up,
                  valueCode > kValueQuarter);
        TTieRec& rec = tie.Rec();
        int startX;
        if (dots == 0 || heads < 3)
            startX = 120 * column;
        else
            startX = rightShift + (valueCode <= kValueWhole ? 60 : 0) + 60 * dots + 60;
        if (valueCode <= kValueWhole)
            startX += 15;
        const int endX = column < 0 ? 120 * column : 0;
        rec.curve.startX = static_cast<int16_t>(startX + 30);
        rec.curve.endX = static_cast<int16_t>(endX - 30);
        rec.curve.anchorFlags = static_cast<uint8_t>((note.IsRhythmSlash() ? kTieSlashNote : 0) |
                                                     ((head.pitch & 0x7F) << kTieKeyShift));
        rec.curve.item.flags |= kItemNew;
        out += kLength;
        ++count;
    }
    return &note;
}
