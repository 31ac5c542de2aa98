// The arrow heads of lines judged by LibreOffice: each head kind and size at the end of lines
// in eight directions, drawn here with the line beneath and written as DrawingML `line`
// shapes with the same `tailEnd` (tests/arrow_judge.py), one page a kind and size, all pages
// in one conversion; the square around each head must agree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "device_target.h"
#include "judge_runner.h"
#include "sheetmodel/xls_pen.h"
#include "sheetview/xls_window_dc.h"
#include "testing/case_sample.h"
#include "xls_shape_device.h"

namespace {

constexpr int32_t kInk = 0x02000000;
constexpr int kTwipsPerPixel = 15;
constexpr int kJudgedLineWidth = 2;
// The kinds' nine sizes a run judges on the judged line: one in kSizeStride.
constexpr const char* kSizes = "SheetArrowJudge/sizes";
constexpr size_t kSizeStride = 2;
constexpr int kSizeCount = 9;

// The heads by DrawingML's names, with the kinds they are read into and the least IoU their
// 5- to 12-pixel heads reach at any of the nine sizes, where a pixel of rounding costs a
// tenth; the narrow long heads (small width, large length) are the lowest.
struct ArrowHead {
    const char* name;
    int kind;
    double threshold;
    const char* why;
};
constexpr ArrowHead kHeads[] = {
    {"triangle", 1, 0.72, "points truncated to whole pixels, 5 pixels wide where LibreOffice's is 5.3"},
    // DrawingML's open arrow is a stroked chevron.
    {"arrow", 2, 0.65, "a filled head with a shallow notch for DrawingML's open chevron"},
    {"stealth", 3, 0.55, "its notch at half the length, on a 5-pixel-wide head"},
    {"diamond", 4, 0.77, "points truncated to whole pixels"},
    {"oval", 5, 0.68, "an upright ellipse: an uneven one cannot turn to the diagonals"},
};
constexpr const char* kClasses[] = {"sm", "med", "lg"};

// Eight lines from the centres of a 4 x 2 grid, each ending in its head: right, up-right, up,
// up-left, left, down-left, down, down-right.
struct ArrowLine {
    tagBPoint from;
    tagBPoint to;
};
std::vector<ArrowLine> ArrowLines()
{
    constexpr int32_t dx[] = {40, 28, 0, -28, -40, -28, 0, 28};
    constexpr int32_t dy[] = {0, -28, -40, -28, 0, 28, 40, 28};
    std::vector<ArrowLine> segments;
    for (int i = 0; i < 8; ++i) {
        const tagBPoint centre = {55 + 110 * (i % 4), 85 + 170 * (i / 4)};
        segments.push_back({centre, {centre.x + dx[i], centre.y + dy[i]}});
    }
    return segments;
}

struct ArrowPage {
    const ArrowHead* head;
    int widthClass;
    int lengthClass;
    int lineWidth;  // pixels
    bool judged;    // held to the head's threshold; the others are printed
};

class SheetArrowJudge : public base_testing::EngineBase {
protected:
    std::vector<uint8_t> Fill(const ArrowPage& page)
    {
        view_testing::DeviceTarget device(sheet_shapes_testing::kJudgePageW, sheet_shapes_testing::kJudgePageH);
        xlsWindowDC wdc(nullptr, device.dc(), 96, 96);
        xlsBrush brush(1, kInk, kInk, false);
        xlsPen pen(1, kInk, page.lineWidth * kTwipsPerPixel, false);
        wdc.getFillStyle().TqCopy(&brush);
        wdc.getLineStyle().TqCopy(&pen);
        wdc.updatePenBrush();
        xlsDrawArrow arrow;
        arrow.setArrowType(0, page.head->kind);
        arrow.setArrowSize(false, page.widthClass * 3 + page.lengthClass);
        xlsShapeDevice shaft(device.dc());
        for (const ArrowLine& s : ArrowLines()) {
            std::vector<tagBPoint> points = {s.from, s.to};
            shaft.polyline(points);
        }
        wdc.finishPenBrush();
        // The heads filled alone: LibreOffice draws no outline around them.
        xlsPen none(xlsPen::kNoLine, kInk, 0, false);
        wdc.getLineStyle().TqCopy(&none);
        wdc.updatePenBrush();
        for (const ArrowLine& s : ArrowLines()) {
            const tagBPoint line[2] = {s.from, s.to};
            arrow.draw(device.dc(), 100, page.lineWidth, line, 2);
        }
        wdc.finishPenBrush();
        return sheet_shapes_testing::Coverage(device.Pixels());
    }
};

TEST_F(SheetArrowJudge, HeadsAgreeWithLibreOffice)
{
    // Every kind at its nine sizes is judged on a 2-pixel line, where the heads' sizes, the
    // line's width plus 3, 5 or 10 pixels, meet LibreOffice's 2, 3 or 5 times the line's width
    // (at least 2.6 pixels); CI takes a spread of the sizes that moves on with each commit.
    // VORN_SHEET_ARROW_JUDGE_ALL=1 judges them all and prints every size on 3-pixel lines as
    // well (thicker lines part the two, and an odd width falls on other pixels).
    const char* all = std::getenv("VORN_SHEET_ARROW_JUDGE_ALL");
    const bool every = all != nullptr && std::string(all) == "1";
    const case_sample::Sample sample(kSizes, std::size(kHeads) * kSizeCount, every ? 1 : kSizeStride);
    std::vector<ArrowPage> pages;
    for (size_t k = 0; k < std::size(kHeads); ++k) {
        const ArrowHead& head = kHeads[k];
        for (int lineWidth : {2, 3}) {
            for (int w = 0; w < 3; ++w) {
                for (int l = 0; l < 3; ++l) {
                    const bool sampled =
                        lineWidth == kJudgedLineWidth && sample.takes(k * kSizeCount + static_cast<size_t>(w * 3 + l));
                    if (every || sampled) {
                        pages.push_back({&head, w, l, lineWidth, sampled});
                    }
                }
            }
        }
    }
    const std::vector<ArrowLine> segments = ArrowLines();
    const std::string masks = testing::TempDir() + "/sheet_arrow_masks_" + std::to_string(getpid()) + ".bin";
    std::ostringstream input;
    {
        std::ofstream out(masks, std::ios::binary);
        for (const ArrowPage& page : pages) {
            const std::vector<uint8_t> mask = Fill(page);
            out.write(reinterpret_cast<const char*>(mask.data()), static_cast<std::streamsize>(mask.size()));
            // The square holds the largest head with a margin for its outline.
            input << page.head->name << ' ' << kClasses[page.widthClass] << ' ' << kClasses[page.lengthClass] << ' '
                  << page.lineWidth << ' ' << page.lineWidth * 3 + 14;
            for (const ArrowLine& s : segments) {
                input << ' ' << s.from.x << ',' << s.from.y << ',' << s.to.x << ',' << s.to.y;
            }
            input << '\n';
        }
    }
    const sheet_shapes_testing::JudgeAnswer judged =
        sheet_shapes_testing::JudgeMasks("arrow_judge.py", masks, input.str());
    const std::vector<double>& ious = judged.ious;
    ASSERT_EQ(ious.size(), pages.size() * segments.size()) << judged.answer;
    for (size_t p = 0; p < pages.size(); ++p) {
        const ArrowPage& page = pages[p];
        std::ostringstream row;
        row << page.head->name << ' ' << kClasses[page.widthClass] << '/' << kClasses[page.lengthClass] << " line "
            << page.lineWidth;
        std::cout << row.str();
        for (size_t d = 0; d < segments.size(); ++d) {
            std::cout << ' ' << ious[p * segments.size() + d];
        }
        std::cout << '\n';
        for (size_t d = 0; d < segments.size() && page.judged; ++d) {
            EXPECT_GE(ious[p * segments.size() + d], page.head->threshold)
                << row.str() << " direction " << d * 45 << ": " << page.head->why;
        }
    }
}

}  // namespace
