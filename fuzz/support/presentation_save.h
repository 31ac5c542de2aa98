// What the presentation save harnesses share: the bytes (a zip package read as PPTX,
// anything else as PowerPoint 97) opened from memory as the slide editor's reader asks
// (slides 1, 2, 3, one past the last, then every slide not read yet, into the pages of the
// editable document: a save reads a slide not read yet through the painter, which the
// harnesses have not), the editable document saved by one writer into a file of a private
// folder, and the saved file handed back to be read again. A temporary or working file left
// behind, a file left by a failed save, or a block left in the engine's pool aborts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class BString;
class FennikDoc;

namespace fuzz_presentations {

struct SaveRoad {
    // The folder's name stem under the system's temporary folder.
    const char* folderStem;
    // The saved file's name in it.
    const char* savedName;
    // The writer's slot in the document, registered before.
    int (FennikDoc::*save)(const BString& target, const void* saveEvent);
    // The saved file's bytes, read back.
    void (*readBack)(const std::vector<uint8_t>& saved);
};

// `road`'s folder is made once for the process: a harness keeps to one road.
void OpenAndSave(const uint8_t* data, size_t size, const SaveRoad& road);

}  // namespace fuzz_presentations
