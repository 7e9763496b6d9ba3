#pragma once
// Stems found in a picture of a page: the columns of a region that hold a long vertical run of
// dark pixels, neighbouring columns taken as one stem. Staff lines and beams run across and are
// short in any one column; noteheads are shorter than a stem.
#include <QImage>

#include <algorithm>
#include <vector>

struct TStemScan
{
    int left = 0;  // pixels: the region scanned
    int right = 0; // (exclusive)
    int top = 0;
    int bottom = 0;
    int minRun = 0; // pixels: the shortest dark run taken for a stem
};

// The columns of each stem found (first and last), left to right.
struct TStemSpan
{
    int first = 0;
    int last = 0;
    int Width() const { return last - first + 1; }
};

inline std::vector<TStemSpan> FindStemSpans(const QImage& picture, const TStemScan& scan)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<int> columns;
    for (int x = std::max(0, scan.left); x < std::min(scan.right, image.width()); ++x) {
        int run = 0;
        int longest = 0;
        for (int y = std::max(0, scan.top); y < std::min(scan.bottom, image.height()); ++y) {
            run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest >= scan.minRun)
            columns.push_back(x);
    }
    std::vector<TStemSpan> spans;
    for (std::size_t i = 0; i < columns.size();) {
        std::size_t j = i;
        while (j + 1 < columns.size() && columns[j + 1] == columns[j] + 1)
            ++j;
        spans.push_back(TStemSpan{columns[i], columns[j]});
        i = j + 1;
    }
    return spans;
}

// The x of each stem found (the middle of its columns), left to right.
inline std::vector<double> FindStems(const QImage& picture, const TStemScan& scan)
{
    std::vector<double> stems;
    for (const TStemSpan& span : FindStemSpans(picture, scan))
        stems.push_back((span.first + span.last) / 2.0);
    return stems;
}
