#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/ModuleFile.h"
#include "platform/MulDiv.h"
#include "platform/ResourceStrings.h"
#include "platform/Text1252.h"
#include "platform/VersionResource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(ResourceStrings, LoadCutsToTheBufferAndKnowsNoUnknownIds)
{
    // Five bytes hold four characters and the null; the result counts only the characters.
    char buffer[5] = "xxxx";
    EXPECT_EQ(LoadStringA(GetProgramInstance(), 10030, buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "Caut");
    // An unknown id also empties the buffer, so no old text is left in it.
    EXPECT_EQ(LoadStringA(GetProgramInstance(), 65000, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(FindResourceString(70000), nullptr);
}

TEST(MessageBoxes, TestModeRecordsAndAnswers)
{
    ASSERT_TRUE(IsMessageBoxTestMode()); // ZIN_TEST_MODE=1
    ClearRecordedMessageBoxes();
    ClearMessageBoxAnswers();
    // With no answer queued, the box's default button is the answer: the first here, the second
    // under MB_DEFBUTTON2.
    EXPECT_EQ(MessageBox("one", "Cap", MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(MessageBox("two", "Cap", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // A queued answer serves one box; the fourth gets its default again.
    QueueMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(MessageBox("three", nullptr, MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBox("four", "", MB_OK), IDOK);
    const auto& boxes = GetRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, "one");
    EXPECT_EQ(boxes[1].flags, MB_YESNO | MB_DEFBUTTON2);
    // A null caption becomes "Error", while an empty one stays empty.
    EXPECT_EQ(boxes[2].caption, "Error");
    EXPECT_EQ(boxes[3].caption, "");
    ClearRecordedMessageBoxes();
}

TEST(MulDiv, RoundsHalvesAwayFromZero)
{
    struct Case {
        int number, numerator, denominator, expected;
    };
    // 5 * 1 / 2 is 2.5 and gives 3. A zero denominator and a result beyond 32 bits both give -1,
    // but 2000000000 * 3 may pass 32 bits on the way because the quotient fits.
    const Case kCases[] = {
        {5, 1, 2, 3}, {-5, 1, 2, -3}, {5, -1, 2, -3}, {7, 1, 3, 2}, {8, 1, 3, 3},
        {1, 1, 0, -1}, {0x7FFFFFFF, 2, 1, -1}, {2000000000, 3, 3, 2000000000},
        {-2147483647 - 1, 1, 1, -2147483647 - 1},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " " << c.numerator << " " << c.denominator;
}

TEST(Text1252, EveryByteRoundTrips)
{
    std::string all;
    // Starts at 1 and takes in bytes such as 0x81, to which code page 1252 gives no character;
    // they must survive too.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(ToWin1252(FromWin1252(all)), all);
    EXPECT_EQ(FromWin1252("\x80"), QString(QChar(0x20AC)));
    EXPECT_EQ(ToWin1252(QString(QChar(0x4E2D))), "?");
}

TEST(FileDialogs, FilterTextBecomesNameFilters)
{
    struct Case {
        const char* filter;
        std::vector<std::string> expected;
    };
    // Bars part labels from patterns. A label without its patterns gets them in parentheses, with
    // spaces for semicolons.
    const Case kCases[] = {
        {"Library Files (*.lib)|*.lib||", {"Library Files (*.lib)"}},
        {"Scores|*.zin;*.znp|All Files (*.*)|*.*||", {"Scores (*.zin *.znp)", "All Files (*.*)"}},
        {"", {}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ConvertFileFilter(c.filter), c.expected) << c.filter;
}

TEST(VersionBlock, OnlyTheProgramsOwnFileHasOne)
{
    std::string program = GetProgramFile();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(GetFileVersionInfoSizeA("/bin/sh", nullptr), 0u);
    DWORD size = GetFileVersionInfoSizeA(program.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<unsigned char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(program.c_str(), 0, size, block.data()));
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
    EXPECT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(static_cast<VS_FIXEDFILEINFO*>(value)->dwSignature, 0xFEEF04BDu);
    // The block spells this name with capitals elsewhere, so the look-up has to ignore case.
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904E4\\companyname", &value,
        &length));
    EXPECT_STREQ(static_cast<char*>(value), "Quorvanex");
    EXPECT_EQ(length, std::strlen("Quorvanex") + 1);
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\04070000\\CompanyName", &value,
        &length));
    // A block cut short is refused, not overrun.
    uint32_t shortSize = 70;
    // The vector keeps its full length; only the size stored inside the block shrinks, and the
    // look-up must go by that.
    std::memcpy(block.data() + 4, &shortSize, 4);
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904e4\\ProductVersion", &value,
        &length));
}
