#include "nine_patch.h"

#include <algorithm>

namespace Kwd::Graphics {

namespace {

struct Span {
    int start;
    int length;
    bool stretches;
};

// The picture's ranges along one axis, alternating fixed and stretched.
std::vector<Span> Spans(int size, const std::vector<Bitmap::Stretch>& stretches)
{
    std::vector<Span> spans;
    int at = 0;
    for (const auto& s : stretches) {
        if (s.start > at) {
            spans.push_back({at, s.start - at, false});
        }
        spans.push_back({s.start, s.end - s.start, true});
        at = s.end;
    }
    if (at < size) {
        spans.push_back({at, size - at, false});
    }
    return spans;
}

// Where each span lands in `target` pixels.
std::vector<std::pair<int, int>> Place(const std::vector<Span>& spans, int target)
{
    int fixed = 0, stretch = 0;
    for (const auto& s : spans) {
        (s.stretches ? stretch : fixed) += s.length;
    }
    int room = target - fixed;
    std::vector<std::pair<int, int>> placed;
    long long fixedSeen = 0, stretchSeen = 0;
    int at = 0;
    for (const auto& s : spans) {
        (s.stretches ? stretchSeen : fixedSeen) += s.length;
        // Cumulative rounding, so that the pieces meet exactly and fill the target. Without
        // room for the fixed parts, they shrink evenly and the stretched ones vanish.
        long long end = room >= 0 ? fixedSeen + (stretch > 0 ? room * stretchSeen / stretch : 0)
                                  : target * fixedSeen / std::max(fixed, 1);
        placed.emplace_back(at, static_cast<int>(end) - at);
        at = static_cast<int>(end);
    }
    return placed;
}

bool IsMark(std::uint32_t argb) { return argb == 0xFF000000u; }
bool IsBlank(std::uint32_t argb) { return (argb >> 24) == 0 || argb == 0xFFFFFFFFu; }

// Runs of marks along the frame's row or column, in picture coordinates; false when a pixel
// is neither mark nor blank.
bool ReadMarks(const std::vector<std::uint32_t>& argb, int count, int first, int step,
               std::vector<Bitmap::Stretch>& out)
{
    for (int i = 0; i < count; ++i) {
        std::uint32_t p = argb[static_cast<std::size_t>(first + i * step)];
        if (IsMark(p)) {
            if (!out.empty() && out.back().end == i) {
                out.back().end = i + 1;
            } else {
                out.push_back({i, i + 1});
            }
        } else if (!IsBlank(p)) {
            return false;
        }
    }
    return !out.empty();
}

}  // namespace

std::vector<NinePatchCell> NinePatchCells(const Bitmap& bitmap, const Rectangle& dest)
{
    std::vector<Span> xs = Spans(bitmap.GetWidth(), bitmap.HorizontalStretches());
    std::vector<Span> ys = Spans(bitmap.GetHeight(), bitmap.VerticalStretches());
    auto px = Place(xs, dest.width);
    auto py = Place(ys, dest.height);
    std::vector<NinePatchCell> cells;
    for (std::size_t j = 0; j < ys.size(); ++j) {
        for (std::size_t i = 0; i < xs.size(); ++i) {
            if (px[i].second <= 0 || py[j].second <= 0) {
                continue;
            }
            cells.push_back({Rectangle(xs[i].start, ys[j].start, xs[i].length, ys[j].length),
                             Rectangle(dest.x + px[i].first, dest.y + py[j].first, px[i].second, py[j].second)});
        }
    }
    return cells;
}

bool ExtractNinePatch(int width, int height, const std::vector<std::uint32_t>& argb, Bitmap& out,
                      BitmapPixelFormat format)
{
    if (width < 3 || height < 3) {
        return false;
    }
    int innerW = width - 2, innerH = height - 2;
    std::vector<Bitmap::Stretch> horizontal, vertical;
    if (!ReadMarks(argb, innerW, 1, 1, horizontal) || !ReadMarks(argb, innerH, width, width, vertical)) {
        return false;
    }
    std::vector<std::uint32_t> inner(static_cast<std::size_t>(innerW) * innerH);
    for (int y = 0; y < innerH; ++y) {
        for (int x = 0; x < innerW; ++x) {
            inner[static_cast<std::size_t>(y) * innerW + x] = argb[static_cast<std::size_t>(y + 1) * width + x + 1];
        }
    }
    if (IsFailed(out.ConstructFromArgb(innerW, innerH, inner.data(), format))) {
        return false;
    }
    out.MarkNinePatch(std::move(horizontal), std::move(vertical));
    return true;
}

}  // namespace Kwd::Graphics
