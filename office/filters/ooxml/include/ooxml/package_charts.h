// The deferred loader of a chart a document embeds: drawing objects hold it, and the painter
// has it draw the chart part (with its embedded workbook's data) into a device bitmap when it
// first draws the object.
//
// Charts are read and drawn by the spreadsheet side, which sits above this library: it
// registers the renderer (SetFennikChartRenderer) when its reader is registered. Without one
// a chart loader gives no bitmap and the object keeps its placeholder.
#pragma once

#include <cstdint>
#include <string>

#include "ebase/tq_geometry.h"
#include "ebase/tq_image_loading.h"

class FennikPackage;
class FennikPackagePictures;
struct tagDrawTarget_Info;

// What the renderer is asked: the chart behind `partName`'s "chart" relationship `relId` in
// `package`, drawn at `target`'s size (right - left by bottom - top).
struct FennikChartRenderRequest {
    FennikPackage* package = nullptr;
    const char* partName = "";
    const char* relId = "";
    _TqRect target{};
    const void* userPointer = nullptr;  // the document's theme, handed through
};

// Draws the request's chart: a new device bitmap (the caller frees it with TqFree), or null
// when the chart is missing, has no external data, or cannot be drawn.
using FennikChartRenderer = _tBITMAPINFOHEADER* (*)(const FennikChartRenderRequest& request);
void SetFennikChartRenderer(FennikChartRenderer renderer);
FennikChartRenderer GetFennikChartRenderer();

class CChartLoader_officex : public TqImageLoadingBase {
public:
    // The size a chart is drawn at when the caller names none.
    static constexpr int32_t kDefaultSide = 1000;

    CChartLoader_officex(FennikPackagePictures* pictures, const char* partName, const char* relId,
                         const void* userPointer);
    ~CChartLoader_officex() override;

    // The chart drawn at the target's size (kDefaultSide square without a target); null
    // without a chart, its external data or a renderer. `ok` 1 once it was drawn.
    _tBITMAPINFOHEADER* GetLoadBitmap(tagDrawTarget_Info* target, int32_t colour, int32_t& ok, int useCache);
    // As the picture loader's: `colour` comes back as it went in; `ok` 1 when the bitmap is
    // the caller's to free, 0 when it is the saved copy lent; `useCache` keeps a copy for
    // the next call at the same size, and a call without it frees any saved copy first.
    _tBITMAPINFOHEADER* LoadDisplayImage(tagDrawTarget_Info* target, int32_t& colour, int32_t& ok,
                                         int useCache) override;
    // The chart as a device bitmap of kDefaultSide square (`size` its header and pixels), or
    // with `toFile` the NUL-terminated name of a PNG file of it; the caller frees either
    // with TqFree. Null when there is no chart or the file cannot be written.
    void* LoadRawImage(int32_t& size, int toFile) override;
    int DisplayImage() override { return 0; }
    void DeleteSavedImage() override;
    const std::string& GetPartName() const { return partName; }
    const std::string& GetRelID() const { return relId; }
    bool Serves(const char* part, const char* id) const;

    FennikPackagePictures* pictures;
    const void* userPointer;
    std::string partName;
    std::string relId;
    void* savedImage = nullptr;  // TqMalloc'd, owned
    int32_t savedSize = 0;
    int32_t cachedSize = 0;
    int32_t savedWidth = -1;  // the size the saved image was drawn for
    int32_t savedHeight = -1;
};
