/*
 * Checks how a meter record derives its tick lengths, pulses, widths and beam groups from its
 * numbers, and how it is compared, stored and read back. MakeMeter builds a zeroed record with the
 * given numbers and flags, and most derived values are checked after Calculate has run on it. For
 * the stored form, Stored writes the record into one chunk and ReadStored reads it back. Calculate
 * must run before a record is stored, because reading refuses one whose lengths or pulses are 0.
 * Offsets into the stored bytes are counted after the 4 bytes of the chunk's length.
 */
#include "RecordTestSupport.h"

#include "foundation/Errors.h"
#include "model/Meter.h"
#include "platform/UserException.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Every byte is cleared first, so fields a test does not set are 0, which Calculate takes as
// "derive this", and whole records can be compared with memcmp. Numbers are cut to 8 bits, so 255
// is the largest that fits.
TMeter MakeMeter(int numerator, int denominator, uint8_t symbols = 0,
                 uint8_t display = kMeterShowMain)
{
    TMeter meter;
    std::memset(&meter, 0, sizeof(meter));
    meter.numerator = static_cast<uint8_t>(numerator);
    meter.denominator = static_cast<uint8_t>(denominator);
    meter.symbolFlags = symbols;
    meter.displayFlags = display;
    return meter;
}

// The bytes returned begin with the chunk's 4-byte length, which is why the tests add 4 to each
// field offset.
std::vector<unsigned char> Stored(const TMeter& meter)
{
    return WriteChunk([&](CChunkStream& stream) {
        stream.BeginChunk(0);
        meter.Write(stream);
        stream.EndChunk();
    });
}

// Reads into a record that already holds 4/4, so other numbers in the result must come from the
// bytes. The check on the bytes left makes sure the whole chunk is consumed. When the record is
// refused, the exception passes through to the caller.
TMeter ReadStored(const std::vector<unsigned char>& bytes)
{
    CMemFile file(bytes.data(), bytes.size());
    CChunkStream stream;
    stream.SetFile(&file);
    stream.ReadChunk(0);
    TMeter meter = MakeMeter(4, 4);
    meter.Read(stream);
    EXPECT_EQ(stream.GetBytesLeft(), 0);
    return meter;
}

} // namespace

TEST(Meter, CalculateDerivesLengthsAndPulses)
{
    struct Case
    {
        // This is the pulse count set before the call; 0 asks Calculate to derive it.
        int numerator, denominator, pulses;
        int unitTicks, barLength, expectedPulses, pulseLength;
    };
    // A whole note is 1920 ticks. 12/8 has units of 1920 / 8 = 240 and a bar of 12 * 240 = 2880.
    // As a compound meter it gets 12 / 3 = 4 pulses of 2880 / 4 = 720 ticks.
    const Case kCases[] = {
        {6, 8, 0, 240, 1440, 2, 720},
        {3, 4, 0, 480, 1440, 3, 480},
        {6, 8, 6, 240, 1440, 6, 240}, // pulses already set are kept
        {4, 4, 0, 480, 1920, 4, 480},
        {12, 8, 0, 240, 2880, 4, 720},
        {9, 16, 0, 120, 1080, 3, 360},
        {6, 4, 0, 480, 2880, 6, 480}, // a quarter meter is never compound
        {3, 128, 0, 15, 45, 1, 45},
    };
    for (const Case& c : kCases) {
        TMeter meter = MakeMeter(c.numerator, c.denominator);
        meter.pulses = static_cast<uint8_t>(c.pulses);
        const int16_t pulseLength = meter.Calculate();
        SCOPED_TRACE(std::to_string(c.numerator) + "/" + std::to_string(c.denominator));
        EXPECT_EQ(meter.unitTicks, c.unitTicks);
        EXPECT_EQ(meter.barLength, c.barLength);
        EXPECT_EQ(meter.barLengthCopy, c.barLength);
        EXPECT_EQ(meter.pulses, c.expectedPulses);
        EXPECT_EQ(meter.pulseLength, c.pulseLength);
        EXPECT_EQ(pulseLength, c.pulseLength);
    }
}

TEST(Meter, NumberWidths)
{
    // A 1 is narrower than the other digits, so 11 takes 4 where 10 and 12 take 5. Two wide digits
    // are not simply added: 99 takes 5, not 3 + 3.
    const int kWidths[][2] = {{1, 2}, {2, 3}, {9, 3}, {10, 5}, {11, 4}, {12, 5}, {16, 5}, {99, 5}};
    for (const auto& w : kWidths)
        EXPECT_EQ(TMeter::NumberWidth(w[0]), w[1]) << w[0];
}

TEST(Meter, WidthOfTheShownSignature)
{
    struct Case
    {
        const char* name;
        TMeter meter;
        int width;
    };
    // One denominator serves all three numerators: three digits of width 3 and two pluses of 4
    // give 9 + 8 = 17.
    TMeter composite = MakeMeter(8, 8, 0, kMeterShowComposite);
    composite.compositeNumerators[0] = 3;
    composite.compositeNumerators[1] = 2;
    composite.compositeNumerators[2] = 3;
    composite.compositeDenominators[0] = 8;
    // A second denominator makes this a sum of two fractions, each 3 wide, with 4 for the plus and
    // 4 for the parentheses.
    TMeter stacked = MakeMeter(5, 8, 0, kMeterShowComposite | kMeterCompositeParens);
    stacked.compositeNumerators[0] = 3;
    stacked.compositeNumerators[1] = 2;
    stacked.compositeDenominators[0] = 8;
    stacked.compositeDenominators[1] = 4;
    // A symbol takes 3 whatever the numbers are. For 12/8 the wider number counts, 5 for the 12
    // against 3 for the 8, and the parentheses add 4.
    const Case kCases[] = {
        {"common time", MakeMeter(4, 4, kMeterCommonTime), 3},
        {"cut time with big numbers", MakeMeter(12, 16, kMeterCutTime), 3},
        {"12/8 in parentheses", MakeMeter(12, 8, 0, kMeterShowMain | kMeterMainParens), 9},
        {"3+2+3 over 8", composite, 17},
        {"3/8+2/4 in parentheses", stacked, 3 + 3 + 4 + 4},
        {"nothing shown", MakeMeter(7, 8, 0, 0), 0},
    };
    // Takes a copy, since Calculate writes into the meter and the table is const.
    for (Case c : kCases) {
        c.meter.Calculate();
        EXPECT_EQ(c.meter.width, c.width) << c.name;
    }
}

TEST(Meter, SecondaryGroupDefaultsToTheFirstPrimaryGroup)
{
    TMeter meter = MakeMeter(6, 8);
    meter.primaryGroups[0] = 3;
    meter.Calculate();
    EXPECT_EQ(meter.secondaryGroup, 3);
    // A group that is already set must survive another Calculate, although the first primary group
    // is still 3.
    meter.secondaryGroup = 6;
    meter.Calculate();
    EXPECT_EQ(meter.secondaryGroup, 6);
}

TEST(Meter, ASignatureWithoutLengthIsTakenAsOneWhole)
{
    // Nothing that Calculate divides by may stay 0.
    TMeter meter = MakeMeter(0, 0);
    meter.Calculate();
    EXPECT_EQ(meter.numerator, 1);
    EXPECT_EQ(meter.denominator, 1);
    // Both zeros have become 1, so the bar is a single unit of 1920 / 1 ticks.
    EXPECT_EQ(meter.barLength, 1920);
    EXPECT_EQ(meter.pulses, 1);
    EXPECT_EQ(meter.pulseLength, 1920);
}

TEST(Meter, ASignatureLongerThanABarCanHoldKeepsTheUnitsThatFit)
{
    // 18/1 and 255/3 would need more than 32767 ticks: the length must never wrap negative.
    struct Case
    {
        int numerator, denominator, keptNumerator, barLength;
    };
    // For 18/1, 32767 / 1920 leaves 17 whole units, and 17 * 1920 = 32640. For 255/3 the unit is
    // 640, so 51 units fit and give 32640 again. 17/1 is the longest bar of whole notes that
    // passes unchanged.
    for (const Case c : {Case{18, 1, 17, 32640}, Case{255, 3, 51, 32640}, Case{17, 1, 17, 32640}}) {
        TMeter meter = MakeMeter(c.numerator, c.denominator);
        meter.Calculate();
        EXPECT_EQ(meter.numerator, c.keptNumerator) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(meter.barLength, c.barLength) << c.numerator << "/" << c.denominator;
    }
}

TEST(Meter, StandardSignatures)
{
    struct Case
    {
        int n;
        int numerator, denominator;
        uint8_t symbol;
        uint8_t primary[4];
        int secondary, pulses;
    };
    const Case kCases[] = {
        {0, 4, 4, kMeterCommonTime, {4, 0, 0, 0}, 4, 4},
        {1, 2, 2, kMeterCutTime, {4, 0, 0, 0}, 2, 2},
        {5, 5, 4, 0, {4, 4, 2, 0}, 4, 5},
        {7, 3, 8, 0, {3, 0, 0, 0}, 6, 1},
        {8, 6, 8, 0, {3, 3, 0, 0}, 6, 2},
        {10, 12, 8, 0, {3, 3, 3, 3}, 6, 4},
    };
    for (const Case& c : kCases) {
        // Starts from a meter with unlike values, so the checks show what SetStandard replaces and
        // what it leaves. The alternate font, the courtesy flag and the thirty-second group stay;
        // the old symbol, the composite display and the parentheses go.
        TMeter meter = MakeMeter(9, 16, kMeterCommonTime | kMeterAltFont,
                                 kMeterShowComposite | kMeterMainParens | kMeterCourtesy);
        meter.compositeNumerators[0] = 5;
        meter.thirtySecondGroup = 7;
        meter.SetStandard(c.n);
        SCOPED_TRACE(c.n);
        EXPECT_EQ(meter.numerator, c.numerator);
        EXPECT_EQ(meter.denominator, c.denominator);
        EXPECT_EQ(meter.symbolFlags, c.symbol | kMeterAltFont);
        EXPECT_EQ(0, std::memcmp(meter.primaryGroups, c.primary, 4));
        EXPECT_EQ(meter.secondaryGroup, c.secondary);
        EXPECT_EQ(meter.pulses, c.pulses);
        EXPECT_EQ(meter.displayFlags, kMeterShowMain | kMeterCourtesy);
        EXPECT_EQ(meter.compositeNumerators[0], 0);
        EXPECT_EQ(meter.thirtySecondGroup, 7);
    }
}

TEST(Meter, OtherNumbersKeepTheSignatureAndRefinePulses)
{
    // The last column is the pulse count. 5/8 and 7/8 get one pulse for the bar and 8/8 gets four,
    // while 17/8 and 7/4 count every unit.
    const int kPulses[][3] = {{5, 8, 1}, {7, 8, 1}, {8, 8, 4}, {10, 16, 2}, {17, 8, 17}, {7, 4, 7}};
    for (const auto& p : kPulses) {
        TMeter meter = MakeMeter(p[0], p[1]);
        meter.SetStandard(TMeter::kStandardCount);
        EXPECT_EQ(meter.numerator, p[0]);
        EXPECT_EQ(meter.pulses, p[2]) << p[0] << "/" << p[1];
    }
}

TEST(Meter, DefaultBeams)
{
    // The last two columns are the primary and the secondary group. 6/8 is grouped in threes, but
    // 6/16 is not, although Calculate treats 9/16 as compound.
    const int kBeams[][4] = {{4, 4, 4, 4}, {3, 2, 4, 4}, {6, 8, 3, 6}, {7, 8, 2, 4}, {6, 16, 2, 4}};
    for (const auto& b : kBeams) {
        TMeter meter = MakeMeter(b[0], b[1]);
        meter.SetDefaultBeams();
        for (uint8_t group : meter.primaryGroups)
            EXPECT_EQ(group, b[2]) << b[0] << "/" << b[1];
        EXPECT_EQ(meter.secondaryGroup, b[3]);
    }
}

TEST(Meter, EqualityLooksAtTheShownSignatureOnly)
{
    TMeter common = MakeMeter(4, 4, kMeterCommonTime);
    TMeter plain = MakeMeter(4, 4);
    EXPECT_FALSE(common.IsEqual(plain));
    TMeter a = MakeMeter(6, 8);
    // The alternate font, display flags, beam groups and pulses differ here and must not matter.
    TMeter b = MakeMeter(6, 8, kMeterAltFont, kMeterMainParens);
    a.primaryGroups[0] = 3;
    b.primaryGroups[0] = 2;
    b.pulses = 6;
    EXPECT_TRUE(a.IsEqual(b));
    // A composite denominator counts even though neither meter has the composite display flag set.
    b.compositeDenominators[2] = 8;
    EXPECT_FALSE(a.IsEqual(b));
}

TEST(Meter, StoredFormRoundTrip)
{
    TMeter meter = MakeMeter(7, 8, kMeterCutTime | kMeterAltFont,
                             kMeterShowMain | kMeterCourtesy | kMeterThirtySecondGiven);
    meter.compositeNumerators[0] = 4;
    meter.compositeNumerators[1] = 3;
    meter.compositeDenominators[0] = 8;
    meter.primaryGroups[0] = 4;
    meter.primaryGroups[1] = 3;
    meter.thirtySecondGroup = 9;
    // Fills the lengths and pulses, without which the read would be refused.
    meter.Calculate();
    const auto bytes = Stored(meter);
    ASSERT_EQ(bytes.size(), 4u + TMeter::kStoredSize); // after the chunk's length
    EXPECT_EQ(bytes[4 + 12], 0); // common time
    EXPECT_EQ(bytes[4 + 13], 1); // cut time
    EXPECT_EQ(bytes[4 + 16 + 4], 1); // display bit 4
    const TMeter back = ReadStored(bytes);
    EXPECT_EQ(0, std::memcmp(&back, &meter, sizeof(meter)));
}

TEST(Meter, FlagBytesAreReadLeniently)
{
    TMeter meter = MakeMeter(3, 4);
    meter.Calculate();
    auto bytes = Stored(meter);
    // 0xFE is not 0 but has its lowest bit clear, so common time stays off. 0x80 at 14 turns on
    // the alternate font and 0x20 at 17 the composite display.
    bytes[4 + 12] = 0xFE; // the common-time byte counts by its lowest bit
    bytes[4 + 14] = 0x80; // other flag bytes count when not 0
    bytes[4 + 17] = 0x20;
    bytes[4 + 15] = 0x55; // ignored
    const TMeter back = ReadStored(bytes);
    EXPECT_EQ(back.symbolFlags, kMeterAltFont);
    EXPECT_EQ(back.displayFlags, kMeterShowMain | kMeterShowComposite);
}

TEST(Meter, AMeterWithoutLengthIsRefusedAsBadFormat)
{
    struct Case
    {
        const char* name;
        int offset; // in the stored form; the field there becomes 0
        int size;
    };
    const Case kCases[] = {
        {"numerator", 0, 1}, {"denominator", 1, 1}, {"pulses", 3, 1},
        {"unit ticks", 4, 2}, {"bar length", 6, 2}, {"pulse length", 10, 2},
    };
    TMeter meter = MakeMeter(6, 8);
    meter.Calculate();
    for (const Case& c : kCases) {
        // Each case damages fresh bytes, so exactly one field is 0. The error code is reset as
        // well, or the code left by an earlier case would satisfy the check.
        auto bytes = Stored(meter);
        std::memset(bytes.data() + 4 + c.offset, 0, std::size_t(c.size));
        gErrorCode = kErrNone;
        EXPECT_THROW(ReadStored(bytes), CUserException) << c.name;
        EXPECT_EQ(gErrorCode, kErrBadFormat) << c.name;
    }
}
