/*
 * Cuts a text into at most four lines in three stages: at separators, then by wrapping a long
 * rest, then by taking what remains as the last line. SplitTitleText copies the result into the
 * block by line index.
 */
#include "interchange/SplitTitleText.h"

#include "model/TitleText.h"

namespace {

constexpr std::size_t kMaxLines = 4;
constexpr std::size_t kLineLimit = 64;
constexpr std::size_t kWrapWidth = 32;

std::string SplitTitleTrimEnd(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

} // namespace

std::vector<std::string> SplitTitleLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string rest = text;
    while (lines.size() < kMaxLines) {
        std::size_t at = rest.find(';');
        if (at == std::string::npos)
            at = rest.find('\r');
        if (at == std::string::npos)
            at = rest.find('\n');
        // A part of 64 or more characters ends the splitting and goes to the wrapping loop whole.
        if (at == std::string::npos || at >= kLineLimit)
            break;
        lines.push_back(SplitTitleTrimEnd(rest.substr(0, at)));
        // In "A\r\nB" the cut takes the "\r"; the "\n" then in front is dropped, or it would make
        // an empty line.
        rest.erase(0, at + 1);
        if (!rest.empty() && rest.front() == '\n' && text.find('\r') != std::string::npos)
            rest.erase(0, 1);
    }
    while (rest.size() >= kLineLimit && lines.size() < kMaxLines) {
        const std::size_t first = rest.find_first_not_of(' ');
        rest.erase(0, first == std::string::npos ? rest.size() : first);
        if (rest.size() < kLineLimit)
            break;
        // Searches indexes 0 to 31; a word with no space there is cut at 32, so each pass shortens
        // the rest.
        std::size_t cut = rest.rfind(' ', kWrapWidth - 1);
        if (cut == std::string::npos || cut == 0)
            cut = kWrapWidth;
        lines.push_back(SplitTitleTrimEnd(rest.substr(0, cut)));
        rest.erase(0, cut);
    }
    const std::size_t first = rest.find_first_not_of(' ');
    rest.erase(0, first == std::string::npos ? rest.size() : first);
    if (!rest.empty() && lines.size() < kMaxLines)
        lines.push_back(SplitTitleTrimEnd(rest.substr(0, kLineLimit - 1)));
    return lines;
}

void SplitTitleText(const std::string& text, TTitleText& block)
{
    const std::vector<std::string> lines = SplitTitleLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i)
        block.SetText(int(i), lines[i].c_str());
}
