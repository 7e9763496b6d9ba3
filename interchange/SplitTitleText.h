#pragma once
// A title or copyright text from a file split into the four lines of a title block: parts
// separated by ";" (else a carriage return, else a line feed) become lines while they fit in 63
// characters, a longer rest is wrapped at the last space among its first 32 characters, and what
// remains becomes the last line. At most four lines; the block's other lines are left as they
// were.
#include <string>
#include <vector>

struct TTitleText;

// The lines the text makes (at most four, each at most 63 characters).
std::vector<std::string> SplitTitleLines(const std::string& text);
void SplitTitleText(const std::string& text, TTitleText& block);
