// What the drawing record tests share: records built byte by byte, LibreOffice's drawings
// read by olefile (made once per program), and the frames the conversions fill.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base_fixture.h"
#include "scratch_folder.h"

class CFrame;
class CImageObject;

namespace ole_testing {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& out, uint32_t value);
void Put32(Bytes& out, uint32_t value);
// A record: header (version, instance, type, the body's length) and body.
Bytes Record(uint16_t type, uint16_t instance, const Bytes& body, uint8_t version = 0);
// A container of the records, in order.
Bytes Container(uint16_t type, std::initializer_list<Bytes> records);
Bytes Join(std::initializer_list<Bytes> parts);
// A shape record (id, flags) of the type.
Bytes Sp(uint16_t type, uint32_t spid, uint32_t flags);
// A property table of the entries (id with its flag bits, value), then the complex data.
Bytes Opt(const std::vector<std::pair<uint16_t, int32_t>>& entries, const Bytes& complex = {});
// A shape container of a shape and its property table.
Bytes Shape(uint16_t type, uint32_t spid, uint32_t flags, const Bytes& opt = {});

// LibreOffice's document with drawings, and what the judge read of it.
struct Drawings {
    const base_testing::ScratchFolder* scratch;  // kept while the program runs
    std::string folder;
    Bytes drawingData;   // the table stream's drawing data
    Bytes wordDocument;  // the "WordDocument" stream
    Bytes data;          // the "Data" stream
    std::vector<std::string> judge;
    // picture.doc: one picture with contrast 30 % and brightness -20 %, one without.
    Bytes pictureDrawingData;
    Bytes pictureWordDocument;
    std::vector<std::string> pictureJudge;  // LibreOffice's drawing: "adjusted R G B", "plain R G B"
};
const Drawings& LibreOfficeDrawings();

// A frame of the kind: its drawing object for drawing kinds, a shape object of the type
// for the others; a picture frame for `picture`. Null when the pool refuses the frame.
CFrame* NewFrame(int kind, int shapeType, bool picture = false);

class OleTest : public base_testing::EngineBase {};

}  // namespace ole_testing
