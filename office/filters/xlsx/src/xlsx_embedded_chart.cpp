// Charts that presentations and documents embed, drawn for their loaders (ooxml/package_charts.h):
// the chart part read, its embedded workbook fetched, and both drawn by the sheet frame.
#include <memory>

#include "chartimport/xlsx_chart_import_space.h"
#include "ebase/tq_alloc.h"
#include "graphics/tq_bitmap.h"
#include "ooxml/package_charts.h"
#include "opc/fennik_package.h"
#include "opc/utf8_text.h"
#include "opc/xml_glue.h"
#include "sheetframe/workbook_filters.h"
#include "xlsx/xlsx_reader.h"

namespace {

// The bitmap's DIB, taken out of its handle (the caller's, freed with TqFree).
_tBITMAPINFOHEADER* TakeDib(_TqBitmap* bitmap)
{
    if (bitmap == nullptr) {
        return nullptr;
    }
    _tBITMAPINFOHEADER* dib = bitmap->dib;
    if (dib != nullptr) {
        TqDeleteSBitmapPtr(dib);
    }
    bitmap->dib = nullptr;
    delete bitmap;
    return dib;
}

_tBITMAPINFOHEADER* RenderEmbeddedChart(const FennikChartRenderRequest& request)
{
    if (request.package == nullptr) {
        return nullptr;
    }
    FennikPackage& package = *request.package;
    BCOfficeXChartSpace space(&package);
    const tagCallbackParam param = {&space, 0, 0};
    if (package.ReadEmbedChart(&param, request.partName, request.relId) == 0 || space.externalData == nullptr) {
        // Without its external data a chart has no values to draw.
        return nullptr;
    }
    const BCOfficeXExternalData& data = *space.externalData;
    const std::string workbook =
        Utf8Of(package.GetEmbedChartDataPackage(Utf8Of(data.partName).c_str(), Utf8Of(data.relationshipId).c_str()));
    int size = 0;
    TqPoolBlock bytes(workbook.empty() ? nullptr : package.GetEmbedingPackageByPartname(workbook.c_str(), &size));
    ChartLoadRequest chart{};
    chart.target = request.target;
    chart.chartPart = &space;
    chart.package = bytes.get() != nullptr && size > 0 ? static_cast<const uint8_t*>(bytes.get()) : nullptr;
    chart.packageBytes = chart.package != nullptr ? size : 0;
    chart.colourScheme = request.userPointer;
    return TakeDib(DezizEvavido_LoadChart(&chart));
}

}  // namespace

void RegisterXlsxChartRenderer() { SetFennikChartRenderer(RenderEmbeddedChart); }
