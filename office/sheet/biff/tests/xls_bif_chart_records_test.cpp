// The chart substream's records read field by field in both versions, and their fields'
// conversions both ways.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "biff_fixture.h"
#include "ebase/sv_stream.h"
#include "sheetbiff/xls_bif.h"
#include "sheetbiff/xls_bif_chart_records.h"
#include "sheetbiff/xls_props_xml.h"
#include "sheet_text.h"

namespace {

namespace records = xls_chart_records;
using biff_testing::Record;
using biff_testing::Words;

// The strings the records hold live in the engine's memory.
using ChartRecords = base_testing::EngineBase;

// One record's bytes, positioned for its fields' reads.
class OneRecord {
public:
    OneRecord(int type, const std::vector<uint8_t>& data, bool biff8 = true)
    {
        Record(m_bytes, type, data);
        m_stream = std::make_unique<SvMemoryStream>(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()));
        m_bif = std::make_unique<xlsBif>(nullptr, m_stream.get(), biff8, false);
        EXPECT_TRUE(m_bif->readChartRecord());
    }
    xlsBif& in() { return *m_bif; }

private:
    std::vector<uint8_t> m_bytes;
    std::unique_ptr<SvMemoryStream> m_stream;
    std::unique_ptr<xlsBif> m_bif;
};

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

std::vector<uint8_t> Double(double v)
{
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), &v, 8);
    return bytes;
}

std::vector<uint8_t> LineFormatBytes(int lns, int we, int icv)
{
    return Join({{0x11, 0x22, 0x33, 0x00}, Words({lns, we, 0, icv})});
}

// Every lns a file may hold comes back from its pen as it was read: dot lines stay dots
// rather than turning into dash-dot ones on the next save.
TEST_F(ChartRecords, LineStylesReadBackAsWritten)
{
    struct Row {
        int lns;
        int pen;
    };
    const Row rows[] = {{0, 1}, {1, 4}, {2, 2}, {3, 5}, {4, 9}, {5, 255}, {6, 10}, {7, 11}, {8, 12}};
    for (const Row& row : rows) {
        OneRecord one(records::kLineFormat, LineFormatBytes(row.lns, 0, 8));
        const auto line = records::LineFormat::read(one.in());
        EXPECT_EQ(records::fixLineStyle(line.lns), row.pen) << "lns " << row.lns;
        EXPECT_EQ(records::unfixLineStyle(records::fixLineStyle(line.lns)), row.lns) << "lns " << row.lns;
    }
    EXPECT_EQ(records::fixLineStyle(9), 1) << "an unknown lns reads solid";
    EXPECT_NE(records::fixLineStyle(2), records::fixLineStyle(3)) << "dot and dash-dot are two patterns";
}

TEST_F(ChartRecords, PenStylesWrittenAsTheFormatNumbersThem)
{
    const std::pair<int, int> rows[] = {{1, 0}, {2, 2}, {3, 4},   {4, 1},  {5, 3},  {6, 4},  {7, 4},
                                        {8, 4}, {9, 4}, {255, 5}, {10, 6}, {11, 7}, {12, 8}, {40, 40}};
    for (const auto& [pen, lns] : rows) {
        EXPECT_EQ(records::unfixLineStyle(pen), lns) << "pen style " << pen;
    }
}

TEST_F(ChartRecords, LineWeightsBothWays)
{
    const std::pair<int, int> read[] = {{-1, 0}, {0, 20}, {1, 40}, {2, 60}, {7, 7}};
    for (const auto& [we, twips] : read) {
        EXPECT_EQ(records::fixLineWeight(we), twips) << "we " << we;
    }
    const std::pair<int, int> written[] = {{0, -1}, {19, -1}, {20, 0}, {39, 0}, {40, 1}, {59, 1}, {60, 2}, {900, 2}};
    for (const auto& [twips, we] : written) {
        EXPECT_EQ(records::unfixLineWeight(twips), we) << twips << " twips";
    }
}

TEST_F(ChartRecords, LineFormatFieldsOfBothVersions)
{
    OneRecord biff8(records::kLineFormat, LineFormatBytes(1, 0xFFFF, 5));
    const auto line = records::LineFormat::read(biff8.in());
    EXPECT_EQ(line.rgb, 0x112233);
    EXPECT_EQ(line.we, -1);
    EXPECT_EQ(records::fixIcv(line.icv, 0), 0) << "icv 5 is outside the palette";
    EXPECT_FALSE(biff8.in().isShort());

    OneRecord biff5(records::kLineFormat, Join({{1, 2, 3, 0}, Words({0, 1, 1})}), false);
    const auto old = records::LineFormat::read(biff5.in());
    EXPECT_TRUE(old.isAuto());
    EXPECT_EQ(old.icv, 0);
    EXPECT_FALSE(biff5.in().isShort()) << "Excel 5 records have no icv";
}

TEST_F(ChartRecords, AreaAndMarkerColoursOutsideThePaletteTakeTheirDefaults)
{
    OneRecord area(records::kAreaFormat, Join({{1, 2, 3, 0, 4, 5, 6, 0}, Words({1, 0, 70, 2})}));
    const auto fill = records::AreaFormat::read(area.in());
    EXPECT_EQ(fill.rgbFore, 0x010203);
    EXPECT_EQ(fill.rgbBack, 0x040506);
    EXPECT_EQ(records::fixIcv(fill.icvFore, 1), 1);
    EXPECT_EQ(records::fixIcv(fill.icvBack, 0), 0);

    OneRecord marker(records::kMarkerFormat, Join({{0, 0, 0, 0, 0, 0, 0, 0}, Words({2, 0x31, 9, 64}), {200, 0, 0, 0}}));
    const auto mark = records::MarkerFormat::read(marker.in());
    EXPECT_EQ(mark.imk, 2);
    EXPECT_TRUE(mark.isAuto());
    EXPECT_TRUE(mark.noFill());
    EXPECT_TRUE(mark.noBorder());
    EXPECT_EQ(records::fixIcv(mark.icvFore, 0), 9);
    EXPECT_EQ(records::fixIcv(mark.icvBack, 1), 1);
    EXPECT_EQ(mark.miSize, 200);

    OneRecord old(records::kMarkerFormat, Join({{0, 0, 0, 0, 0, 0, 0, 0}, Words({2, 0})}), false);
    EXPECT_EQ(records::MarkerFormat::read(old.in()).miSize, 100) << "Excel 5 markers are of the default size";
}

TEST_F(ChartRecords, AreaColoursAndPatternsWritten)
{
    EXPECT_EQ(records::unfixClr(3, records::kAutoLineColour), 77);
    EXPECT_EQ(records::unfixClr(3, records::kAutoAreaFore), 65);
    EXPECT_EQ(records::unfixClr(3, records::kAutoAreaBack), 64);
    EXPECT_EQ(records::unfixClr(12, records::kAutoAreaBack), 12);
    EXPECT_EQ(records::unfixPatternInAreaFormat(18), 18);
    EXPECT_EQ(records::unfixPatternInAreaFormat(19), 1);
    EXPECT_FALSE(records::swapsAreaColours(1));
    EXPECT_TRUE(records::swapsAreaColours(2));
    EXPECT_TRUE(records::swapsAreaColours(60));
    EXPECT_FALSE(records::swapsAreaColours(61));
}

TEST_F(ChartRecords, AttachedLabelBitsBothWays)
{
    struct Row {
        int file;
        int model;
    };
    const Row rows[] = {{0x0001, 0x0004}, {0x0002, 0x0008}, {0x0004, 0x0020}, {0x0010, 0x0002},
                        {0x0020, 0x0010}, {0x0040, 0x0001}, {0x0051, 0x0007}};
    for (const Row& row : rows) {
        EXPECT_EQ(records::fixAttachedLabel(row.file), row.model) << std::hex << row.file;
        EXPECT_EQ(records::unfixAttachedLabel(row.model, true), row.file) << std::hex << row.model;
    }
    EXPECT_EQ(records::fixAttachedLabel(0x0008), 0) << "bit 3 names nothing";
    EXPECT_EQ(records::unfixAttachedLabel(0x0014, false), 0x0001) << "Excel 5 has no bubble sizes";
}

TEST_F(ChartRecords, BarShapesBothWays)
{
    struct Row {
        int riser, taper, shape;
    };
    const Row rows[] = {{0, 0, 0}, {0, 2, 4}, {1, 0, 3}, {1, 1, 1}};
    for (const Row& row : rows) {
        EXPECT_EQ(records::fixBarShape(row.riser, row.taper), row.shape);
        int riser = -1, taper = -1;
        records::unfixBarShape(row.shape, &riser, &taper);
        EXPECT_EQ(riser, row.riser != 0 ? 1 : 0) << "shape " << row.shape;
        EXPECT_EQ(taper, row.taper != 0 ? 1 : 0) << "shape " << row.shape;
    }
}

TEST_F(ChartRecords, LegendPlacementsOfLayoutFlags)
{
    for (int placement = 0; placement < 5; ++placement) {
        EXPECT_EQ(records::legendPlacementOfLayout(records::layoutOfLegendPlacement(placement)), placement);
    }
    EXPECT_EQ(records::legendPlacementOfLayout(3), -1);
    EXPECT_EQ(records::legendPlacementOfLayout(10), -1);
}

TEST_F(ChartRecords, ValueRangeDivisions)
{
    auto range = [](double min, double max, double major, double minor, int grbit) {
        OneRecord one(records::kValueRange,
                      Join({Double(min), Double(max), Double(major), Double(minor), Double(0), Words({grbit})}));
        return records::ValueRange::read(one.in());
    };
    int major = -1, minor = -1;
    EXPECT_TRUE(range(0, 100, 20, 5, 0).divisions(&major, &minor));
    EXPECT_EQ(major, 5);
    EXPECT_EQ(minor, 4);
    major = minor = -1;
    EXPECT_FALSE(range(0, 100, 20, 5, 0x0F).divisions(&major, &minor)) << "automatic units";
    EXPECT_FALSE(range(0, 100, 0, 5, 0).divisions(&major, &minor)) << "a unit of 0";
    EXPECT_FALSE(range(0, 100, 20, 0, 0).divisions(&major, &minor)) << "a minor unit of 0";
    EXPECT_FALSE(range(0, 1e300, 1e-300, 1, 0).divisions(&major, &minor)) << "more divisions than an int holds";
    EXPECT_EQ(major, -1);
    const auto flags = range(1, 2, 3, 4, 0xF0);
    EXPECT_TRUE(flags.autoCross() && flags.logarithmic() && flags.reverse() && flags.crossMax());
    EXPECT_EQ(flags.cross, 0);
}

TEST_F(ChartRecords, CategoryRangeReadsANegativeCrossingAsTheFirst)
{
    OneRecord one(records::kCatSerRange, Words({0xFFFF, 2, 3, 7}));
    const auto range = records::CatSerRange::read(one.in());
    EXPECT_EQ(range.cross, 1);
    EXPECT_EQ(range.labelInterval, 2);
    EXPECT_EQ(range.tickInterval, 3);
    EXPECT_TRUE(range.crossBetween() && range.crossMax() && range.reverse());
}

TEST_F(ChartRecords, TextShowFlags)
{
    struct Row {
        int grbit;
        bool biff8;
        int flags;
    };
    const Row rows[] = {
        {0x0004, true, 0x0004},  {0x0800, true, 0x0020}, {0x1000, true, 0x0008},
        {0x2000, true, 0x0010},  {0x4000, true, 0x0002}, {0x0000, false, 0x0002},
        {0x0004, false, 0x0004}, {0x0040, true, 0x0080}, {0x0024, true, 0x0000},  // a generated label keeps its flags
    };
    for (const Row& row : rows) {
        OneRecord one(records::kText,
                      Join({{2, 2, 1, 0, 0, 0, 0, 0}, std::vector<uint8_t>(16, 0), Words({row.grbit, 8, 0x0C, 45})}),
                      row.biff8);
        const auto text = records::Text::read(one.in());
        EXPECT_EQ(text.showFlags(row.biff8), row.flags) << std::hex << row.grbit;
        if (row.biff8) {
            EXPECT_EQ(text.placement(), 0) << "placement 12 is none";
            EXPECT_EQ(text.rotation, 45);
        }
    }
}

// A data label's show flags written as a Text record's read back as they were, automatic text
// and a deleted label among them; the series name is not the record's, the older format has no
// bubble sizes and names its category by leaving the value out.
TEST_F(ChartRecords, TextShowFlagsReadBackAsWritten)
{
    for (const bool biff8 : {true, false}) {
        for (int flags = 0; flags <= 0x7F; ++flags) {
            const bool category = (flags & 0x0002) != 0, value = (flags & 0x0004) != 0;
            if (!biff8 && ((flags & 0x0010) != 0 || category == value)) {
                continue;
            }
            const int grbit = records::unfixTextShowFlags(flags, biff8);
            OneRecord one(records::kText,
                          Join({{2, 2, 1, 0, 0, 0, 0, 0}, std::vector<uint8_t>(16, 0), Words({grbit, 8, 0, 0})}),
                          biff8);
            const auto text = records::Text::read(one.in());
            EXPECT_EQ(text.showFlags(biff8), flags & 0x3E) << std::hex << flags << " " << biff8;
            EXPECT_EQ(text.automaticText(), (flags & 0x0040) != 0) << std::hex << flags;
        }
        const int deleted = records::unfixTextShowFlags(0x0080 | 0x0004, biff8);
        EXPECT_EQ(deleted & 0x0040, 0x0040) << "a deleted label is written deleted";
    }
}

TEST_F(ChartRecords, StringsOfBothVersions)
{
    OneRecord wide(records::kSeriesText, {0, 0, 2, 1, 'O', 0, 'K', 0});
    EXPECT_EQ(Utf8(records::SeriesText::read(wide.in()).text), "OK");
    OneRecord narrow(records::kSeriesText, {0, 0, 3, 0, 'a', 'b', 'c'});
    EXPECT_EQ(Utf8(records::SeriesText::read(narrow.in()).text), "abc");
    OneRecord old(records::kSeriesText, {0, 0, 2, 'x', 'y'}, false);
    EXPECT_EQ(Utf8(records::SeriesText::read(old.in()).text), "xy");

    OneRecord label(records::kLabel, Join({Words({4, 1, 0, 3}), {0, 'c', 'a', 't'}}));
    const auto literal = records::Literal::read(label.in(), true);
    EXPECT_EQ(literal.row, 4);
    EXPECT_EQ(literal.column, 1);
    EXPECT_EQ(Utf8(literal.text), "cat");

    OneRecord ext(records::kDataLabExtContents, Join({std::vector<uint8_t>(12, 0), Words({0x11, 0}), {0}}));
    EXPECT_EQ(Utf8(records::DataLabExtContents::read(ext.in()).separator), ",");
}

// A record cut short reads zeros past its end and says so: the reader never takes bytes of
// the next record.
TEST_F(ChartRecords, ShortRecordsReadZeros)
{
    OneRecord one(records::kPos, Words({2, 2, 5}));
    const auto pos = records::Pos::read(one.in());
    EXPECT_TRUE(one.in().isShort());
    EXPECT_EQ(pos.x1, 5);
    EXPECT_EQ(pos.y2, 0);
}

TEST_F(ChartRecords, GroupRecordsOfBothVersions)
{
    OneRecord scatter(records::kScatter, Words({50, 2, 0x11}));
    const auto bubbles = records::Scatter::read(scatter.in());
    EXPECT_TRUE(bubbles.bubbles() && bubbles.negativeBubbles());
    EXPECT_EQ(bubbles.bubbleSizeRatio, 50);
    OneRecord oldScatter(records::kScatter, {}, false);
    EXPECT_FALSE(records::Scatter::read(oldScatter.in()).bubbles());
    EXPECT_FALSE(oldScatter.in().isShort());

    OneRecord bar(records::kBar, Words({0xFF9C, 150, 5}));
    const auto columns = records::Bar::read(bar.in());
    EXPECT_EQ(columns.overlap, -100);
    EXPECT_EQ(columns.gap, 150);
    EXPECT_TRUE(columns.transposed() && !columns.stacked() && columns.percent());

    OneRecord pop(records::kBopPop, Join({{3, 1}, Words({0, 0, 0, 0, 0}), Double(0), Words({0})}));
    EXPECT_EQ(records::BopPop::read(pop.in()).kind(), 0);
    EXPECT_EQ(records::SerFmt{7}.lineStyle(), 4);
    EXPECT_EQ(records::SerFmt{1}.lineStyle(), 2);
}

TEST_F(ChartRecords, ShapePropertiesGiveTheLineWidth)
{
    auto parse = [](const std::string& xml, xlsPropsXml* props) {
        return props->parseMemXml(reinterpret_cast<const unsigned char*>(xml.data()), static_cast<int>(xml.size()));
    };
    const std::string ns = " xmlns:c=\"c\" xmlns:a=\"a\"";
    xlsPropsXml line;
    EXPECT_TRUE(parse("<c:spPr" + ns + "><a:noFill/><a:ln w=\"12700\"><a:solidFill/></a:ln></c:spPr>", &line));
    EXPECT_EQ(line.lineWidth, 12700);
    EXPECT_EQ(line.noFill, 0) << "an element after the no-fill ends it";
    xlsPropsXml text;
    EXPECT_TRUE(parse("<c:txPr" + ns + "><a:bodyPr w=\"5\"/><a:noFill/><a:p/></c:txPr>", &text));
    EXPECT_EQ(text.lineWidth, 0) << "a width outside a line counts for nothing";
    EXPECT_EQ(text.noFill, 1);
    xlsPropsXml none;
    EXPECT_FALSE(none.parseMemXml(nullptr, 10));
    EXPECT_FALSE(parse("", &none));
    xlsPropsXml broken;
    EXPECT_FALSE(parse("<c:spPr" + ns + "><a:ln w=\"635\">", &broken));
    EXPECT_EQ(broken.lineWidth, 635) << "what was read before the fault stays";
    xlsPropsXml huge;
    EXPECT_TRUE(parse("<a:ln xmlns:a=\"a\" w=\"99999999999999\"/>", &huge));
    EXPECT_EQ(huge.lineWidth, 0) << "a width past the integers is none";
    // The arrowheads' sizes are named, not widths: they leave the line's.
    xlsPropsXml arrows;
    EXPECT_TRUE(parse("<c:spPr" + ns +
                          "><a:ln w=\"25400\"><a:solidFill/><a:headEnd type=\"triangle\" w=\"med\" len=\"lg\"/>" +
                          "<a:tailEnd type=\"none\" w=\"sm\"/></a:ln></c:spPr>",
                      &arrows));
    EXPECT_EQ(arrows.lineWidth, 25400);
    xlsPropsXml trailing;
    EXPECT_TRUE(parse("<c:spPr" + ns + "><a:ln w=\"12700\"/><a:ln w=\"9525pt\"/></c:spPr>", &trailing));
    EXPECT_EQ(trailing.lineWidth, 12700) << "a width with more than digits is none of its own";
}

// The parser's state, expat's own blocks and the element stack are the engine pool's: each
// request refused in turn, both ways a refusal ends, is reported and leaves no block.
TEST_F(ChartRecords, ShapePropertiesRefusedARequestLeaveNothing)
{
    const std::string xml = "<c:spPr xmlns:c=\"c\" xmlns:a=\"a\"><a:noFill/><a:ln w=\"12700\"/></c:spPr>";
    std::unique_ptr<xlsPropsXml> props;
    bool parsed = false;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        props = std::make_unique<xlsPropsXml>();
        parsed = false;
    };
    sweep.operation = [&] {
        parsed = props->parseMemXml(reinterpret_cast<const unsigned char*>(xml.data()), static_cast<int>(xml.size()));
    };
    // A refusal the parse could do without (the stream's own small buffer) leaves it whole;
    // any other makes it false, never a parse of part of the bytes.
    sweep.check = [&] {
        if (parsed) {
            EXPECT_EQ(props->lineWidth, 12700);
        }
    };
    sweep.release = [&] { props.reset(); };
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 1);
    xlsPropsXml whole;
    EXPECT_TRUE(whole.parseMemXml(reinterpret_cast<const unsigned char*>(xml.data()), static_cast<int>(xml.size())));
    EXPECT_EQ(whole.lineWidth, 12700);
}

}  // namespace
