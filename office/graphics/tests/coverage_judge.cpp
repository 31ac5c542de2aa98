#include "coverage_judge.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>
#include <sstream>

#include "judge_table.h"

namespace coverage_testing {

long Grid::total() const { return std::accumulate(alpha.begin(), alpha.end(), 0L); }

namespace {

std::string Number(double v)
{
    std::ostringstream out;
    out.precision(17);
    out << v;
    return out.str();
}

std::string HexBytes(const Grid& grid)
{
    std::string hex;
    hex.reserve(grid.alpha.size() * 2);
    char byte[3];
    for (int v : grid.alpha) {
        std::snprintf(byte, sizeof byte, "%02x", v & 0xFF);
        hex += byte;
    }
    return hex;
}

}  // namespace

void CairoFigure::add(const std::string& item, std::string& list) { list += (list.empty() ? "" : ", ") + item; }

CairoFigure& CairoFigure::moveTo(double x, double y)
{
    add("[\"M\", " + Number(x) + ", " + Number(y) + "]", path_);
    return *this;
}

CairoFigure& CairoFigure::lineTo(double x, double y)
{
    add("[\"L\", " + Number(x) + ", " + Number(y) + "]", path_);
    return *this;
}

CairoFigure& CairoFigure::curveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    add("[\"C\", " + Number(x1) + ", " + Number(y1) + ", " + Number(x2) + ", " + Number(y2) + ", " + Number(x3) + ", " +
            Number(y3) + "]",
        path_);
    return *this;
}

CairoFigure& CairoFigure::close()
{
    add("[\"Z\"]", path_);
    return *this;
}

CairoFigure& CairoFigure::ellipse(double cx, double cy, double rx, double ry, double angle)
{
    add("[\"E\", " + Number(cx) + ", " + Number(cy) + ", " + Number(rx) + ", " + Number(ry) + ", " + Number(angle) +
            "]",
        path_);
    return *this;
}

CairoFigure& CairoFigure::stroke(double width, int cap, const std::vector<double>& dashes)
{
    return stroke(width, cap, 0, 2, dashes);
}

CairoFigure& CairoFigure::stroke(double width, int cap, int join, double miterLimit, const std::vector<double>& dashes)
{
    std::string list;
    for (double d : dashes)
        add(Number(d), list);
    add("{\"path\": [" + path_ + "], \"stroke\": {\"width\": " + Number(width) + ", \"cap\": " + std::to_string(cap) +
            ", \"join\": " + std::to_string(join) + ", \"miter\": " + Number(miterLimit) + ", \"dashes\": [" + list +
            "]}}",
        ops_);
    path_.clear();
    return *this;
}

CairoFigure& CairoFigure::fill()
{
    add("{\"path\": [" + path_ + "], \"fill\": true}", ops_);
    path_.clear();
    return *this;
}

CairoFigure& CairoFigure::fillEvenOdd()
{
    add("{\"path\": [" + path_ + "], \"fill\": true, \"rule\": \"even-odd\"}", ops_);
    path_.clear();
    return *this;
}

size_t MaskJudge::add(const std::string& why, const Grid& ours, const CairoFigure& cairo)
{
    return addCase(why, ours, cairo, "");
}

size_t MaskJudge::addStoredRgb565(const std::string& why, const Grid& ours, const CairoFigure& cairo)
{
    return addCase(why, ours, cairo, ", \"stored\": \"rgb565\"");
}

size_t MaskJudge::addAliasedRgb565(const std::string& why, const Grid& ours, const CairoFigure& cairo)
{
    return addCase(why, ours, cairo, ", \"stored\": \"rgb565\", \"aliased\": true");
}

size_t MaskJudge::addCase(const std::string& why, const Grid& ours, const CairoFigure& cairo, const std::string& extra)
{
    whys_.push_back(why);
    cases_.push_back("{\"width\": " + std::to_string(ours.width) + ", \"height\": " + std::to_string(ours.height) +
                     ", \"ours\": \"" + HexBytes(ours) + "\", \"ops\": [" + cairo.json() + "]" + extra + "}");
    return cases_.size() - 1;
}

std::vector<Verdict> MaskJudge::judge(const std::string& scratchFolder) const
{
    dib_testing::JudgeTable table("figure_mask_judge.py");
    for (const std::string& c : cases_)
        table.Add(c);
    std::vector<Verdict> verdicts;
    for (const std::vector<long>& row : table.Judge(scratchFolder)) {
        Verdict v;
        if (row.size() == 2) {
            v.iou = row[0] / 1e6;
            v.farDifference = static_cast<int>(row[1]);
        }
        verdicts.push_back(v);
    }
    return verdicts;
}

void MaskJudge::expectAllMatch(const std::string& scratchFolder) const
{
    const std::vector<Verdict> verdicts = judge(scratchFolder);
    for (size_t i = 0; i < verdicts.size() && i < whys_.size(); ++i) {
        EXPECT_GE(verdicts[i].iou, 0.995) << whys_[i];
        EXPECT_LE(verdicts[i].farDifference, 64) << whys_[i];
    }
}

}  // namespace coverage_testing
