// The chart-space import model: chart parts of hand-made XML read into the record tree,
// with the values the format assumes where elements are missing, the "val" rules, the
// enumeration codes, transparent wrappers and namespace prefixes.
#include <gtest/gtest.h>

#include <string>

#include "chartimport/xlsx_chart_import_series.h"
#include "frame_fixture.h"
#include "ooxml/drawingml_shape.h"

namespace {

constexpr const char* kChartNamespace = "http://schemas.openxmlformats.org/drawingml/2006/chart";

// The body inside a chart space whose chart namespace is bound to `prefix` (empty: the
// default namespace).
std::string Part(const std::string& body, const std::string& prefix = "c")
{
    std::string text = body;
    if (prefix != "c") {
        const std::string with = prefix.empty() ? "" : prefix + ":";
        for (const char* tag : {"<c:", "</c:"}) {
            const std::string from = tag;
            const std::string to = from.substr(0, from.size() - 2) + with;
            for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
                text.replace(at, from.size(), to);
            }
        }
    }
    const std::string declared = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
    const std::string root = prefix.empty() ? "chartSpace" : prefix + ":chartSpace";
    return "<?xml version=\"1.0\"?><" + root + " " + declared + "=\"" + kChartNamespace +
           "\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
           text + "</" + root + ">";
}

std::string Latin1(const BString& text) { return text.latin1() != nullptr ? text.latin1() : ""; }

class ChartModel : public frame_testing::FrameTest {
protected:
    // The records' texts live in the engine's pool, which goes with the frame.
    void TearDown() override
    {
        space.reset();
        frame_testing::FrameTest::TearDown();
    }
    BCOfficeXChartSpace& Read(const std::string& body, const std::string& prefix = "c")
    {
        space = std::make_unique<BCOfficeXChartSpace>(nullptr);
        const std::string text = Part(body, prefix);
        EXPECT_TRUE(ParseChartSpaceText(space.get(), text.data(), text.size(), "/xl/charts/chart1.xml")) << text;
        return *space;
    }
    BCOfficeXPlotArea& Plot(const std::string& plot)
    {
        BCOfficeXChartSpace& read = Read("<c:chart><c:plotArea>" + plot + "</c:plotArea></c:chart>");
        EXPECT_NE(read.chart->plotArea, nullptr);
        return *read.chart->plotArea;
    }
    std::unique_ptr<BCOfficeXChartSpace> space;
};

TEST_F(ChartModel, AMissingChartLeavesTheDefaults)
{
    BCOfficeXChartSpace& read = Read("");
    ASSERT_NE(read.chart, nullptr);
    EXPECT_EQ(read.chart->plotArea, nullptr);
    EXPECT_TRUE(read.chart->plotVisOnly);
    EXPECT_FALSE(read.chart->autoTitleDeleted);
    EXPECT_TRUE(read.date1904);
    EXPECT_EQ(read.style, 2u);
}

// The same part with the chart namespace bound to another prefix, or the default one, reads
// the same; extension lists and alternate content are transparent, the last style wins.
TEST_F(ChartModel, PrefixesAndWrappersReadAlike)
{
    const std::string body =
        "<c:style val=\"7\"/><c:AlternateContent><c:Choice><c:style val=\"42\"/></c:Choice></c:AlternateContent>"
        "<c:chart><c:extLst><c:ext><c:autoTitleDeleted val=\"1\"/></c:ext></c:extLst><c:plotArea>"
        "<c:lineChart><c:ser><c:idx val=\"3\"/></c:ser><c:axId val=\"5\"/><c:axId val=\"6\"/></c:lineChart>"
        "</c:plotArea><c:legend><c:legendPos val=\"t\"/></c:legend></c:chart>";
    for (const std::string prefix : {"c", "chart", ""}) {
        BCOfficeXChartSpace& read = Read(body, prefix);
        EXPECT_EQ(read.style, 42u) << prefix;
        EXPECT_TRUE(read.chart->autoTitleDeleted) << prefix;
        ASSERT_NE(read.chart->plotArea, nullptr) << prefix;
        ASSERT_EQ(read.chart->plotArea->chartTypes.size(), 1u) << prefix;
        const BCOfficeXChartTypeBase& group = *read.chart->plotArea->chartTypes[0];
        ASSERT_EQ(group.series.size(), 1u);
        EXPECT_EQ(group.series[0]->index, 3u);
        EXPECT_EQ(*group.GetAxIDs(), (std::vector<uint32_t>{5, 6}));
        ASSERT_NE(read.chart->legend, nullptr);
        EXPECT_EQ(read.chart->legend->legendPos, 3) << prefix;
    }
}

// Booleans are "1" and "0" only, and a value counts only as the first attribute.
TEST_F(ChartModel, ValRules)
{
    struct Case {
        const char* smooth;
        bool expected;
    };
    for (const Case& c :
         {Case{"<c:smooth val=\"1\"/>", true}, Case{"<c:smooth val=\"true\"/>", false}, Case{"<c:smooth/>", false},
          Case{"<c:smooth x=\"1\" val=\"1\"/>", false}, Case{"<c:smooth val=\"0\"/>", false}}) {
        BCOfficeXPlotArea& plot = Plot(std::string("<c:lineChart>") + c.smooth + "</c:lineChart>");
        const auto* line = dynamic_cast<const BCOfficeXLineChart*>(plot.chartTypes.at(0).get());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->smooth, c.expected) << c.smooth;
    }
    BCOfficeXPlotArea& plot = Plot(
        "<c:barChart><c:barDir val=\"column\"/><c:grouping val=\"Stacked\"/>"
        "<c:gapWidth val=\"70000\"/></c:barChart>");
    const auto* bar = dynamic_cast<const BCOfficeXBarChart*>(plot.chartTypes.at(0).get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->barDir, 1);                               // a string outside the list leaves "col"
    EXPECT_EQ(bar->grouping, 0);                             // the lists are case-sensitive
    EXPECT_EQ(bar->gapWidth, static_cast<uint16_t>(70000));  // the low 16 bits
}

TEST_F(ChartModel, TheThreeDViewKeepsItsSignedAndTurnedValues)
{
    BCOfficeXChartSpace& read = Read(
        "<c:chart><c:view3D><c:rotX val=\"-30\"/><c:rotY val=\"300\"/>"
        "<c:rAngAx val=\"1\"/></c:view3D></c:chart>");
    ASSERT_NE(read.chart->view3D, nullptr);
    EXPECT_EQ(read.chart->view3D->rotX, -30);
    EXPECT_EQ(read.chart->view3D->rotY, 300);
    EXPECT_EQ(read.chart->view3D->perspective, 30);
    EXPECT_EQ(read.chart->view3D->hPercent, 100);
    EXPECT_TRUE(read.chart->view3D->rAngAx);
}

TEST_F(ChartModel, ChartGroupsAndTheirDefaults)
{
    BCOfficeXPlotArea& plot = Plot(
        "<c:barChart><c:ser/></c:barChart><c:lineChart><c:ser/></c:lineChart><c:areaChart/>"
        "<c:ofPieChart><c:ser/></c:ofPieChart><c:pieChart/><c:doughnutChart><c:holeSize val=\"50\"/></c:doughnutChart>"
        "<c:stockChart><c:varyColors val=\"1\"/></c:stockChart>"
        "<c:surfaceChart><c:axId val=\"1\"/><c:axId val=\"2\"/></c:surfaceChart>"
        "<c:radarChart><c:ser/></c:radarChart><c:doughnutChart/>");
    ASSERT_EQ(plot.chartTypes.size(), 10u);
    EXPECT_EQ(plot.lastChartTypeCode, BCOfficeXPlotArea::kDoughnut);
    const auto& types = plot.chartTypes;
    EXPECT_EQ(dynamic_cast<const BCOfficeXBarChart&>(*types[0]).grouping, 0);
    EXPECT_EQ(dynamic_cast<const BCOfficeXLineChart&>(*types[1]).grouping, 3);
    EXPECT_EQ(dynamic_cast<const BCOfficeXAreaChart&>(*types[2]).grouping, 3);
    // A pie of pie makes a pie group and pie series; its code only the plot area keeps.
    EXPECT_EQ(types[3]->GetChartType(), 11);
    EXPECT_NE(dynamic_cast<const BCOfficeXPieSeries*>(types[3]->series.at(0).get()), nullptr);
    EXPECT_EQ(types[3]->GetAxIDs(), nullptr);
    EXPECT_EQ(dynamic_cast<const BCOfficeXDoughnutChart&>(*types[5]).holeSize, 50);
    EXPECT_EQ(dynamic_cast<const BCOfficeXDoughnutChart&>(*types[9]).holeSize, 10);
    // Colours vary by point only where a group asks: a stock group never does.
    EXPECT_FALSE(types[0]->GetVaryColors());
    EXPECT_FALSE(types[6]->GetVaryColors());
    EXPECT_TRUE(types[7]->GetAxIDs()->empty());
    // A radar group holds line series.
    EXPECT_NE(dynamic_cast<const BCOfficeXLineSeries*>(types[8]->series.at(0).get()), nullptr);
    EXPECT_EQ(types[0]->plotArea, &plot);
    EXPECT_EQ(Plot("<c:layout/>").lastChartTypeCode, BCOfficeXPlotArea::kBar);
    BCOfficeXPlotArea& two = Plot("<c:barChart/><c:lineChart/>");
    EXPECT_EQ(two.lastChartType, two.chartTypes.at(1).get());
    EXPECT_EQ(two.lastChartTypeCode, BCOfficeXPlotArea::kLine);
    EXPECT_TRUE(Plot("<c:pieChart><c:varyColors val=\"1\"/></c:pieChart>").chartTypes.at(0)->GetVaryColors());
}

TEST_F(ChartModel, PieSplitsAndSeriesLines)
{
    BCOfficeXPlotArea& plot = Plot(
        "<c:ofPieChart><c:ofPieType val=\"bar\"/><c:serLines><c:spPr/></c:serLines>"
        "<c:custSplit><c:secondPiePt val=\"3\"/><c:secondPiePt val=\"-1\"/>"
        "<c:secondPiePt val=\"5\"/></c:custSplit></c:ofPieChart>");
    const auto& pie = dynamic_cast<const BCOfficeXPieChart&>(*plot.chartTypes.at(0));
    EXPECT_EQ(pie.ofPieType, 0);
    EXPECT_TRUE(pie.serLines);
    ASSERT_NE(pie.custSplit, nullptr);
    EXPECT_EQ(pie.custSplit->points, (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(pie.secondPieSize, 5);
}

TEST_F(ChartModel, AxesScalingAndNumberFormats)
{
    BCOfficeXPlotArea& plot = Plot(
        "<c:catAx><c:axId val=\"1\"/><c:crossAx val=\"2\"/></c:catAx>"
        "<c:valAx><c:axId val=\"2\"/><c:scaling><c:max val=\"100\"/></c:scaling>"
        "<c:numFmt sourceLinked=\"0\" formatCode=\"0.0%\"/><c:crossBetween val=\"midCat\"/>"
        "<c:dispUnits><c:builtInUnit val=\"millions\"/></c:dispUnits></c:valAx>"
        "<c:dateAx><c:axId val=\"3\"/><c:majorTickMark val=\"cross\"/></c:dateAx><c:serAx><c:axId "
        "val=\"4\"/></c:serAx>");
    ASSERT_EQ(plot.axes.size(), 4u);
    ASSERT_EQ(plot.valueAxes.size(), 1u);
    const auto& category = dynamic_cast<const BCOfficeXCatAx&>(*plot.FindAxis(1));
    EXPECT_EQ(category.GetType(), 0);
    EXPECT_EQ(category.labelOffset, 100);
    EXPECT_EQ(category.crossAxisId, 2u);
    EXPECT_EQ(category.majorTickMark, 3);
    EXPECT_EQ(category.minorTickMark, 2);
    EXPECT_EQ(category.tickLabelPos, 2);
    const BCOfficeXValAx& value = *plot.valueAxes[0];
    ASSERT_NE(value.scaling, nullptr);
    EXPECT_EQ(value.scaling->max, 100);
    EXPECT_TRUE(value.scaling->maxGiven);
    EXPECT_FALSE(value.scaling->minGiven);
    EXPECT_EQ(value.scaling->logBase, 2);
    EXPECT_EQ(value.scaling->orientation, 1);
    ASSERT_NE(value.numberFormat, nullptr);
    EXPECT_EQ(Latin1(value.numberFormat->formatCode), "0.0%");
    EXPECT_FALSE(value.numberFormat->sourceLinked);
    EXPECT_EQ(value.crossBetween, 1);
    ASSERT_NE(value.displayUnits, nullptr);
    EXPECT_EQ(value.displayUnits->builtInUnit, 4);
    const auto& date = dynamic_cast<const BCOfficeXDateAx&>(*plot.FindAxis(3));
    EXPECT_EQ(date.labelOffset, 0);
    EXPECT_EQ(date.majorTickMark, 0);
    EXPECT_EQ(plot.lastDateAx, &date);
    EXPECT_EQ(plot.FindAxis(4)->GetType(), 2);
}

TEST_F(ChartModel, SeriesSourcesAndCaches)
{
    BCOfficeXPlotArea& plot = Plot(
        "<c:barChart><c:ser><c:idx val=\"1\"/><c:order val=\"2\"/>"
        "<c:tx><c:strRef><c:f>Data!$B$1</c:f><c:strCache><c:ptCount val=\"1\"/><c:pt idx=\"0\"><c:v>Sales</c:v>"
        "</c:pt></c:strCache></c:strRef></c:tx>"
        "<c:cat><c:strRef><c:f>Data!$A$2:$A$4</c:f><c:strCache><c:ptCount val=\"3\"/><c:pt idx=\"0\"/>"
        "<c:pt idx=\"2\"><c:v>c</c:v></c:pt></c:strCache></c:strRef></c:cat>"
        "<c:val><c:numRef><c:f>Data!$B$2:$B$4</c:f><c:numCache><c:formatCode>0.0</c:formatCode><c:ptCount val=\"4\"/>"
        "<c:pt idx=\"0\"><c:v>1.5</c:v></c:pt><c:pt idx=\"2\"><c:v>2</c:v></c:pt><c:pt idx=\"x-3\"><c:v>3</c:v></c:pt>"
        "</c:numCache></c:numRef></c:val></c:ser></c:barChart>");
    const auto& series = dynamic_cast<const BCOfficeXBarSeries&>(*plot.chartTypes.at(0)->series.at(0));
    EXPECT_EQ(series.order, 2u);
    EXPECT_TRUE(series.invertIfNegative);
    EXPECT_EQ(series.shape, 255);
    ASSERT_NE(series.text, nullptr);
    ASSERT_NE(series.text->stringReference, nullptr);
    EXPECT_EQ(Latin1(series.text->stringReference->formula), "Data!$B$1");
    const BCOfficeXStringData& categories = *series.GetCatAxDataSource()->stringReference->cache;
    ASSERT_EQ(categories.points.size(), 2u);
    EXPECT_EQ(Latin1(categories.points[0]->value), "");
    EXPECT_EQ(categories.points[1]->index, 2);
    const BCOfficeXNumData& values = *series.GetNumValAxDataSource()->numberReference->cache;
    EXPECT_EQ(Latin1(values.formatCode), "0.0");
    EXPECT_EQ(values.pointCount, 4);
    ASSERT_EQ(values.points.size(), 3u);
    EXPECT_EQ(Latin1(values.points[0]->value), "1.5");
    // Leading characters of an index are passed over, a "-" among them makes it negative.
    EXPECT_EQ(values.points[2]->index, -3);
}

TEST_F(ChartModel, PointsMarkersLabelsTrendLinesAndErrorBars)
{
    BCOfficeXPlotArea& plot = Plot(
        "<c:lineChart><c:ser><c:marker><c:symbol val=\"triangle\"/><c:size val=\"7\"/></c:marker>"
        "<c:dPt><c:idx val=\"2\"/><c:marker><c:symbol val=\"hexagon\"/></c:marker></c:dPt>"
        "<c:dLbls><c:dLbl><c:idx val=\"1\"/><c:showVal val=\"1\"/></c:dLbl><c:numFmt sourceLinked=\"0\" "
        "formatCode=\"0%\"/><c:dLblPos val=\"bestFit\"/><c:showVal val=\"1\"/><c:showPercent val=\"1\"/>"
        "<c:separator>; </c:separator></c:dLbls>"
        "<c:trendline><c:name>fit</c:name><c:trendlineType val=\"poly\"/><c:order val=\"3\"/>"
        "<c:trendlineLbl><c:numFmt formatCode=\"0.0\" sourceLinked=\"0\"/></c:trendlineLbl></c:trendline>"
        "<c:errBars><c:errDir val=\"y\"/><c:plus><c:numLit><c:ptCount val=\"1\"/></c:numLit></c:plus></c:errBars>"
        "</c:ser></c:lineChart><c:bubbleChart><c:ser/></c:bubbleChart>");
    const auto& series = dynamic_cast<const BCOfficeXLineSeries&>(*plot.chartTypes.at(0)->series.at(0));
    ASSERT_NE(series.marker, nullptr);
    EXPECT_EQ(series.marker->symbol, 9);
    EXPECT_EQ(series.marker->size, 7);
    EXPECT_FALSE(series.marker->automatic);
    ASSERT_EQ(series.dataPoints.size(), 1u);
    const BCOfficeXDataPoint& point = *series.dataPoints[0];
    EXPECT_EQ(point.index, 2u);
    EXPECT_TRUE(point.bubble3D);
    ASSERT_NE(point.marker, nullptr);
    EXPECT_EQ(point.marker->symbol, 0);
    EXPECT_FALSE(point.marker->automatic);
    const BCOfficeXDataLabels& labels = *series.dataLabels;
    EXPECT_TRUE(labels.showValue);
    EXPECT_TRUE(labels.showPercent);
    EXPECT_FALSE(labels.showCategoryName);
    EXPECT_EQ(labels.position, 1);
    EXPECT_EQ(Latin1(labels.separator), "; ");
    ASSERT_NE(labels.numberFormat, nullptr);
    EXPECT_FALSE(labels.numberFormat->sourceLinked);
    ASSERT_EQ(labels.labels.size(), 1u);
    EXPECT_EQ(labels.labels[0]->index, 1u);
    const BCOfficeXTrendLine& trend = *series.trendline;
    EXPECT_EQ(Latin1(trend.name), "fit");
    EXPECT_EQ(trend.type, 4);
    EXPECT_EQ(trend.order, 3);
    EXPECT_EQ(trend.period, 2);
    EXPECT_TRUE(trend.dispEq);
    // A trend line's label format is recognised and keeps its defaults.
    ASSERT_NE(trend.label->numberFormat, nullptr);
    EXPECT_TRUE(trend.label->numberFormat->formatCode.isEmpty());
    EXPECT_TRUE(trend.label->numberFormat->sourceLinked);
    EXPECT_EQ(series.errorBars->direction, 1);
    EXPECT_EQ(series.errorBars->valueType, 1);
    ASSERT_NE(series.errorBars->plus, nullptr);
    const auto& bubble = dynamic_cast<const BCOfficeXBubbleSeries&>(*plot.chartTypes.at(1)->series.at(0));
    EXPECT_FALSE(bubble.bubble3D);
    EXPECT_TRUE(bubble.invertIfNegative);
}

TEST_F(ChartModel, LegendEntriesTitlesAndExternalData)
{
    BCOfficeXChartSpace& read = Read(
        "<c:chart><c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:t>Hi</a:t></a:r></a:p></c:rich></c:tx>"
        "<c:layout><c:manualLayout><c:xMode val=\"edge\"/><c:x val=\"0.25\"/></c:manualLayout></c:layout></c:title>"
        "<c:legend><c:legendPos val=\"tr\"/><c:legendEntry><c:idx val=\"2\"/><c:txPr><a:bodyPr/></c:txPr>"
        "</c:legendEntry><c:legendEntry><c:idx val=\"0\"/><c:delete val=\"0\"/></c:legendEntry></c:legend></c:chart>"
        "<c:spPr><a:noFill/></c:spPr><c:spPr><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></c:spPr>"
        "<c:externalData r:id=\"rId3\"><c:autoUpdate val=\"0\"/></c:externalData>");
    const BCOfficeXLegend& legend = *read.chart->legend;
    EXPECT_EQ(legend.legendPos, 4);
    ASSERT_EQ(legend.entries.size(), 2u);
    EXPECT_EQ(legend.entries[0]->index, 2u);
    EXPECT_TRUE(legend.entries[0]->deleted);
    EXPECT_FALSE(legend.entries[1]->deleted);
    const BCOfficeXTitle& title = *read.chart->title;
    ASSERT_NE(title.text, nullptr);
    EXPECT_NE(title.text->richText, nullptr);
    EXPECT_TRUE(title.overlay);
    const BCOfficeXManualLayout& layout = *title.layout->manualLayout;
    EXPECT_EQ(layout.xMode, 0);
    EXPECT_EQ(layout.yMode, 1);
    EXPECT_EQ(layout.layoutTarget, 1);
    EXPECT_EQ(layout.x, 0.25);
    // The second chart-area format replaces the first.
    ASSERT_NE(read.shapeProperties, nullptr);
    EXPECT_NE(read.shapeProperties->fill, nullptr);
    ASSERT_NE(read.externalData, nullptr);
    EXPECT_EQ(Latin1(read.externalData->relationshipId), "rId3");
    EXPECT_EQ(Latin1(read.externalData->partName), "/xl/charts/chart1.xml");
    EXPECT_FALSE(read.externalData->autoUpdate);
}

// A formula of more text than a parser's buffer is kept whole: cut short, it would be another,
// shorter reference.
TEST_F(ChartModel, ALongFormulaIsKeptWhole)
{
    std::string formula = "Data!$B$2:$B$6";
    while (formula.size() < 12000) {
        formula += ",Data!$B$2:$B$6";
    }
    BCOfficeXPlotArea& plot =
        Plot("<c:barChart><c:ser><c:val><c:numRef><c:f>" + formula + "</c:f></c:numRef></c:val></c:ser></c:barChart>");
    const BCOfficeXSeriesTypeBase& series = *plot.chartTypes.at(0)->series.at(0);
    EXPECT_EQ(Latin1(series.GetNumValAxDataSource()->numberReference->formula), formula);
}

// Malformed XML stops the part where it breaks; what was read stays.
TEST_F(ChartModel, ABrokenPartKeepsWhatWasRead)
{
    BCOfficeXChartSpace broken(nullptr);
    const std::string text = Part("<c:style val=\"9\"/><c:chart><c:plotArea><c:barChart><c:ser>") + "<c:idx";
    EXPECT_FALSE(ParseChartSpaceText(&broken, text.data(), text.size(), "/xl/charts/chart1.xml"));
    EXPECT_EQ(broken.style, 9u);
    ASSERT_NE(broken.chart->plotArea, nullptr);
    EXPECT_EQ(broken.chart->plotArea->chartTypes.size(), 1u);
}

}  // namespace
