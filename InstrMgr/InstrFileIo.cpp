/*
 * Reads a whole file into one string, cuts such a string into lines without copying, and replaces
 * a file in one step. The line views point into the caller's bytes, so those must outlive the
 * views and stay unchanged. File errors come back as false.
 */
#include "InstrMgr/InstrFileIo.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

bool ReadInstrFile(const std::filesystem::path& path, std::string& bytes)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    in.seekg(0, std::ios::beg);
    // A failure before this point leaves bytes as it was; a failed read below leaves it resized.
    bytes.resize(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(bytes.data(), size))
        return false;
    return true;
}

std::vector<std::string_view> SplitInstrLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    lines.reserve(std::size_t(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    std::size_t start = 0;
    // A final newline adds no empty line: "a\r\n\r\nb\n" gives "a", "" and "b", and empty input
    // gives no lines.
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = next;
    }
    return lines;
}

bool WriteInstrFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::filesystem::path temporary = path;
    // The process id keeps two running programs from writing the same temporary file.
    temporary += ".tmp" + std::to_string(getpid());
    {
        // The enclosing block ends before the rename, so the stream is closed by then.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    return true;
}
