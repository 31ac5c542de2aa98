// A viewer page painted by the page painter into a PNG file, as the viewer shows it.
#pragma once

#include <string>

class KDWDoc;
class KDWPage;

namespace wordproc_testing {

// At the zoom, 200 dots an inch at 100 %; false when the bitmap or the file cannot be made.
bool PaintViewerPage(KDWDoc* viewerDoc, KDWPage* page, int zoom, const std::string& path);

}  // namespace wordproc_testing
