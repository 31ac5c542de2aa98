// The chart reader's texts, titles, data labels, legend, positions and layouts, and the End
// record that closes what they opened.
#include <algorithm>
#include <memory>

#include "ebase/tq_alloc.h"
#include "rt/mem_pool.h"
#include "sheetbiff/xls_bif_chart_reader.h"
#include "sheetbiff/xls_bif_chart_records.h"
#include "sheetbiff/xls_bif_reader.h"
#include "sheetbiff/xls_props_xml.h"
#include "sheetchart/xls_axis.h"
#include "sheetchart/xls_chart_chart.h"
#include "sheetchart/xls_chart_lines.h"
#include "sheetchart/xls_chart_types.h"
#include "sheetchart/xls_data_label.h"
#include "sheetchart/xls_data_point.h"
#include "sheetchart/xls_label.h"
#include "sheetchart/xls_location.h"
#include "sheetchart/xls_marker.h"
#include "sheetchart/xls_plot.h"
#include "sheetchart/xls_scale.h"
#include "sheetchart/xls_series.h"
#include "sheetmodel/xls_pen.h"

namespace records = xls_chart_records;

void xlsBifChartReader::readDefaultText()
{
    const int id = records::Word::read(*m_in).value;
    m_dataLabelMode = false;
    if (id == 2) {
        m_defaultText = m_chart.chart()->getChartArea();
    }
}

void xlsBifChartReader::readText()
{
    const auto text = records::Text::read(*m_in);
    const int colour = text.autoColour() ? 0 : colourOf(text.icv, text.rgb, 0, false);
    xlsChartChart* chart = m_chart.chart();
    if (text.deleted()) {
        chart->autoTitleDeleted = true;
    }
    if (m_legend != nullptr) {
        m_legend->setFontColorIndex(colour);
        return;
    }
    if (m_defaultText != nullptr) {
        m_defaultText->setFontColorIndex(colour);
        return;
    }
    if (m_dataLabelMode) {
        if (m_text == nullptr) {
            m_text = m_chart.dataLabel();
            m_frameTarget = m_text;
        }
        if (auto* label = dynamic_cast<xlsDataLabel*>(m_text)) {
            if (text.automaticText()) {
                label->showFlags = static_cast<int16_t>(label->showFlags | 0x0040);
            }
            if (!text.generated()) {
                label->showFlags = static_cast<int16_t>(label->showFlags | text.showFlags(m_chart.isExcel97()));
                label->hasOwnSettings = true;
            }
            if (m_chart.isExcel97()) {
                label->position = static_cast<int16_t>(text.placement());
            }
        }
        m_text->hAlign = static_cast<int16_t>(text.hAlign);
        m_text->vAlign = static_cast<int16_t>(text.vAlign);
        m_text->setFontColorIndex(colour);
        if (m_chart.isExcel97()) {
            m_text->SetAngle(static_cast<int16_t>(text.rotation), true);
        }
        return;
    }
    if ((text.dlp & 0xC0) != 0 && chart->getChartType() == xlsChartType::kPie && m_chart.plot()->labelLine != nullptr) {
        m_chart.plot()->labelLine->getPen()->setStyle(xlsPen::kSolid);
    }
}

void xlsBifChartReader::readFontIndex(bool alRuns)
{
    int font = 0;
    if (alRuns) {
        m_in->skip(4);
        font = m_in->readWord();
    } else {
        font = records::Word::read(*m_in).value;
        // Font 4 is never stored in the font table: it reads as the first.
        if (font == 4) {
            font = 0;
        }
    }
    if (m_axis != nullptr) {
        m_axis->setFontIndex(font);
        if (m_axis->labelFormat != nullptr) {
            m_axis->labelFormat->setFontIndex(font);
        }
    } else if (m_legend != nullptr) {
        m_legend->setFontIndex(font);
    } else if (m_defaultText != nullptr) {
        m_defaultText->setFontIndex(font);
    } else if (m_text != nullptr) {
        m_text->setFontIndex(font);
    }
}

void xlsBifChartReader::readObjectLink()
{
    const auto link = records::ObjectLink::read(*m_in);
    xlsChartChart* chart = m_chart.chart();
    xlsPlot* plot = m_chart.plot();
    switch (link.object) {
        case records::ObjectLink::kChartTitle: {
            xlsTitle* title = chart->getTitle();
            if (m_text != nullptr) {
                title->xlsLabel::TqCopy(m_text);
            }
            if (m_positionTarget != nullptr) {
                title->getLocation()->TqCopy(*m_positionTarget);
            }
            if (!chart->autoTitleDeleted) {
                title->setText(m_pendingText.isEmpty() ? title->getDefaultTitleText() : m_pendingText);
            }
            m_textDone = true;
            m_text = title;
            break;
        }
        case records::ObjectLink::kValueAxisTitle:
        case records::ObjectLink::kCategoryAxisTitle: {
            xlsAxis* axis = plot->getXAxis();
            if (link.object == records::ObjectLink::kValueAxisTitle) {
                axis = m_axisGroup < plot->getYAxisCount() ? plot->getYAxis(m_axisGroup) : nullptr;
            }
            if (axis != nullptr) {
                // The title before may be the current text whose attributes the new one takes.
                std::unique_ptr<xlsAxisTitle> before(axis->title);
                axis->title = new xlsAxisTitle(chart, axis);
                axis->title->init();
                if (m_text != nullptr) {
                    axis->title->xlsLabel::TqCopy(m_text);
                }
                before.reset();
                if (!m_pendingText.isEmpty()) {
                    axis->titleText = m_pendingText;
                    axis->title->setText(m_pendingText);
                }
                m_text = axis->title;
            }
            m_textDone = true;
            break;
        }
        case records::ObjectLink::kDataLabel:
            if (m_dataLabelMode) {
                linkDataLabel(link.var1, link.var2);
            }
            break;
        default: break;
    }
    m_pendingText = BString();
    m_positionTarget = nullptr;
}

void xlsBifChartReader::linkDataLabel(int seriesIndex, int pointIndex)
{
    auto* current = dynamic_cast<xlsDataLabel*>(m_text);
    xlsSeries* series = getSeriesFromFileIndex(seriesIndex);
    const bool pie = m_chart.chart()->getChartType() == xlsChartType::kPie;
    if (pointIndex == records::ObjectLink::kWholeSeries) {
        if (current != nullptr) {
            if (pie && seriesIndex > 0) {
                current->setInVisible();
            }
            current->hasOwnSettings = false;
        }
        if (series == nullptr || current == nullptr) {
            return;
        }
        xlsDataLabel* label = series->getDataLabel();
        label->TqCopy(current);
        if (series->isTrendLine && label->isVisible() && (label->showFlags & 0x0040) == 0 && !m_pendingText.isEmpty()) {
            label->setText(m_pendingText, false);
        }
        if (pie && seriesIndex > 0) {
            label->setInVisible();
        }
        // Copies onto every point, as the series formats make them, while the budget lasts.
        const int points = m_chart.spendPointFormats(series->getDataPointCount()) ? series->getDataPointCount() : 0;
        for (int p = 0; p < points; ++p) {
            xlsDataPoint* point = series->findDataPoint(p);
            if (point != nullptr && point->getLabel() != nullptr && m_labelledPoints.count(point) == 0) {
                point->getLabel()->TqCopy(current);
            }
        }
        m_text = label;
        m_textDone = true;
        return;
    }
    // One point: its index must name a point the series may have.
    xlsDataPoint* point = series != nullptr ? pointOf(series, pointIndex) : nullptr;
    if (point == nullptr) {
        m_text = nullptr;
        return;
    }
    xlsDataLabel* label = point->getLabel();
    label->hasOwnSettings = true;
    if (current != nullptr && current != label) {
        label->TqCopy(current);
    }
    if (current != nullptr) {
        if (!m_pendingText.isEmpty()) {
            label->setText(m_pendingText, false);
        }
        m_labelledPoints.insert(point);
    }
    m_text = label;
    m_textDone = true;
}

void xlsBifChartReader::readDataLabExtContents()
{
    const auto contents = records::DataLabExtContents::read(*m_in);
    auto* label = dynamic_cast<xlsDataLabel*>(m_text);
    if (label == nullptr) {
        return;
    }
    label->showFlags = static_cast<int16_t>(label->showFlags | contents.grbit | 0x8000);
    label->separator = contents.separator;
}

void xlsBifChartReader::readLegend()
{
    const auto read = records::Legend::read(*m_in);
    if (m_dataTable) {
        return;
    }
    xlsLegend* legend = m_chart.chart()->getLegend();
    m_legend = legend;
    legend->visible = true;
    xlsLocation* location = legend->getLocation();
    location->setBounds(read.x, read.y, read.dx, read.dy);
    legend->spacing = static_cast<int16_t>(read.spacing);
    legend->fileFlags = static_cast<uint16_t>(read.grbit);
    legend->autoFlag = static_cast<uint8_t>(read.grbit & 1);
    legend->vertical = read.vertical();
    // The docked position the record itself carries; a layout record after it may say more.
    if (read.type >= 0 && read.type <= 4) {
        legend->setPlacement(static_cast<int16_t>(read.type));
    }
    legend->getPen()->set(xlsPen::kSolid, legend->getPen()->getColor(), legend->getPen()->getWeight(), true);
    legend->getBrush()->setPattern(1);
    legend->getBrush()->setAuto(true);
    m_positionTarget = location;
    m_legendLayout = true;
    m_frameTarget = legend;
}

void xlsBifChartReader::readPos()
{
    const auto pos = records::Pos::read(*m_in);
    xlsPlot* plot = m_chart.plot();
    if (m_positionTarget != nullptr && m_positionTarget == plot->location) {
        // In 1/4000 of the chart. A plot starting at or past the chart's far edge is none a
        // chart can show (LibreOffice writes one for a chart sheet, whose chart frame it leaves
        // empty): the plot keeps its automatic place.
        constexpr int kChartUnits = 4000;
        const bool inside = pos.x1 >= 0 && pos.x1 < kChartUnits && pos.y1 >= 0 && pos.y1 < kChartUnits;
        if (inside && pos.x2 > 0 && pos.y2 > 0) {
            m_chart.chart()->setAutoLayout(false);
            m_positionTarget->setBounds(pos.x1, pos.y1, pos.x2, pos.y2);
            m_positionTarget->setPositionMode(static_cast<int16_t>(pos.topLeftMode),
                                              static_cast<int16_t>(pos.bottomRightMode));
        }
        m_positionTarget = nullptr;
        return;
    }
    if (m_legend != nullptr && m_positionTarget == m_legend->getLocation()) {
        xlsLocation* location = m_positionTarget;
        location->setAutoSize(pos.bottomRightMode == 2);
        m_legend->widthPt = pos.x2;
        m_legend->heightPt = pos.y2;
        if (pos.x1 != 0 && pos.y1 != 0) {
            location->setLocation(pos.x1, pos.y1);
        }
        location->setPositionMode(static_cast<int16_t>(pos.topLeftMode), static_cast<int16_t>(pos.bottomRightMode));
        m_legend->hasStoredPosition = true;
        m_positionTarget = nullptr;
        return;
    }
    if (m_text != nullptr || m_defaultText != nullptr) {
        if (pos.x1 == 0 && pos.y1 == 0 && pos.x2 == 0 && pos.y2 == 0) {
            m_positionTarget = nullptr;
            return;
        }
        xlsLabel* target = m_text != nullptr ? m_text : m_defaultText;
        target->getLocation()->setAutoLocation(false);
        target->getLocation()->setBounds(pos.x1, pos.y1, pos.x2, pos.y2);
        return;
    }
    m_positionTarget = nullptr;
    m_text = nullptr;
    m_defaultText = nullptr;
}

namespace {

void StoreLayout(xlsLocation* location, const records::Layout12& layout, bool corners)
{
    location->rt = static_cast<uint16_t>(layout.rt);
    location->grbitFrt = static_cast<uint16_t>(layout.grbitFrt);
    location->checksum = static_cast<uint32_t>(layout.checksum);
    location->flags = static_cast<uint16_t>(layout.flags);
    if (corners) {
        location->innerTarget = (layout.flags & 1) != 0;
        location->xTL = layout.xTL;
        location->yTL = layout.yTL;
        location->xBR = layout.xBR;
        location->yBR = layout.yBR;
    }
    location->wXMode = static_cast<uint16_t>(layout.xMode);
    location->wYMode = static_cast<uint16_t>(layout.yMode);
    location->wWidthMode = static_cast<uint16_t>(layout.widthMode);
    location->wHeightMode = static_cast<uint16_t>(layout.heightMode);
    location->x = layout.x;
    location->y = layout.y;
    location->dx = layout.dx;
    location->dy = layout.dy;
}

}  // namespace

void xlsBifChartReader::readLayout12(bool plotArea)
{
    const auto layout = records::Layout12::read(*m_in, plotArea);
    if (plotArea) {
        StoreLayout(m_chart.plot()->location, layout, true);
        return;
    }
    if (m_legendLayout) {
        xlsLegend* legend = m_chart.chart()->getLegend();
        StoreLayout(legend->getLocation(), layout, false);
        const int placement = records::legendPlacementOfLayout(layout.flags);
        if (placement >= 0) {
            legend->setPlacement(static_cast<int16_t>(placement));
        }
        m_legendLayout = false;
        return;
    }
    if (m_text != nullptr) {
        StoreLayout(m_text->getLocation(), layout, false);
        auto* scale =
            m_displayUnitTitle && m_axis != nullptr ? dynamic_cast<xlsValueScale*>(m_axis->getScale()) : nullptr;
        if (scale != nullptr && scale->displayUnitTitle != nullptr) {
            scale->displayUnitTitle->xlsLabel::TqCopy(m_text);
        }
    }
    m_displayUnitTitle = false;
    m_text = nullptr;
}

void xlsBifChartReader::readCrtMlFrt()
{
    const auto frt = records::CrtMlFrt::read(*m_in);
    if (frt.token == records::CrtMlFrt::kStyleToken) {
        m_chart.chart()->style = frt.value;
    } else if (frt.token == records::CrtMlFrt::kMarkerToken && m_marker != nullptr) {
        // The marker's extended settings: present, the token, its word A and its value.
        m_marker->fileValues[0] = 1;
        m_marker->fileValues[1] = static_cast<uint16_t>(frt.token);
        m_marker->fileValues[2] = static_cast<uint16_t>(frt.a);
        m_marker->fileValues[3] = static_cast<uint16_t>(frt.value);
    }
}

void xlsBifChartReader::readPropsStream(bool shape)
{
    const auto stream = records::PropsStream::read(*m_in, shape);
    if (!shape || stream.length <= 0 || stream.length > m_in->remaining() || m_pen == nullptr) {
        return;
    }
    // A buffer the pool cannot give skips the record's contents.
    const TqPoolBlock bytes(TqMalloc(stream.length));
    if (bytes.get() == nullptr) {
        return;
    }
    m_in->Read(bytes.get<uint8_t>(), stream.length);
    xlsPropsXml props;
    props.parseMemXml(bytes.get<unsigned char>(), stream.length);
    if (props.lineWidth != 0) {
        m_pen->setWeight((props.lineWidth + 317) / 635);
    }
}

void xlsBifChartReader::readEnd()
{
    dropOwned();
    if (m_textDone) {
        m_text = nullptr;
    }
    m_axis = nullptr;
    m_displayUnitTitle = false;
    m_textDone = false;
    m_dataTable = false;
    m_dataLabelMode = true;
    m_scope = Scope::kNone;
    m_legend = nullptr;
    m_defaultText = nullptr;
    if (m_seriesDone) {
        m_series = nullptr;
        m_seriesDone = false;
    }
}
