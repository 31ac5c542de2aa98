// A viewer page painted by the page painter into a PNG file, as the viewer shows it.
#pragma once

#include <string>
#include <vector>

#include "pixel_band.h"

class KDWDoc;
class KDWPage;

namespace wordproc_testing {

// At the zoom, 200 dots an inch at 100 %; false when the bitmap or the file cannot be made.
bool PaintViewerPage(KDWDoc* viewerDoc, KDWPage* page, int zoom, const std::string& path);

// The page painted whole, as PaintViewerPage paints it, and each band of it (clipped to the
// page) saved as a PNG file at its path; false when any band cannot be made or saved.
bool PaintViewerPageBands(KDWDoc* viewerDoc, KDWPage* page, int zoom, const std::vector<PixelBand>& bands,
                          const std::vector<std::string>& paths);

}  // namespace wordproc_testing
