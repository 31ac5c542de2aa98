// What both HWP readers do with the objects they read: a frame of a kind made with its
// drawing element, a made frame anchored in a line of the text, a picture's bytes entered
// in the document's image table on its frame, and the picture an OLE object presents.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ebase/brect.h"
#include "wordproc/tables/cell_line.h"

class BString;
class CFrame;
class CImageObject;
class CLine;
class FennikDoc;
class SvOleStream;

namespace hwp {

// A picture whose data is larger than this is refused: its data is not whole.
constexpr size_t kLargestPicture = size_t{32} << 20;

// The bit of a frame's fourth flag byte that makes it a text box whose text is shown.
constexpr uint8_t kHasTextBox = 0x10;
// The preset shapes a text frame takes.
constexpr int kPresetRectangle = 1, kPresetRoundRectangle = 2, kPresetEllipse = 3, kPresetArc = 19;
// The anchor bits of a frame's second flag byte, and the value of one in the line as a character.
constexpr uint8_t kAnchorMask = 0x03, kInLine = 0x01, kTableInLine = 0x02;
// The pens of a cell's sides in the files' order: left, right, top, bottom.
constexpr int kPens[4] = {CCellPen::kLeft, CCellPen::kRight, CCellPen::kTop, CCellPen::kBottom};

// A name of single-byte characters, as the compound file and image types take it.
std::string Narrow(const std::u16string& name);

// A frame of `kind` over `rect`, anchored in the line when asked, an image frame when
// `image` is set, with the drawing element (or content) of its kind when `withElement` is
// set. Null when memory fails.
std::unique_ptr<CFrame> NewObjectFrame(FennikDoc& doc, uint8_t kind, const BRect& rect, bool anchored, bool withElement,
                                       bool image);
// An image frame over `rect` whose plain rectangle shape is filled with its picture, without
// a border. Null when memory fails.
std::unique_ptr<CFrame> NewPictureFrame(FennikDoc& doc, const BRect& rect, bool anchored);
// The frame and every frame it holds take body page 1 and the document's next ids; the frame
// joins the document's objects with its anchor at the end of `line`. False when memory
// fails (the frame is then the document's or deleted, never leaked).
bool AnchorObjectFrame(FennikDoc& doc, std::unique_ptr<CFrame> frame, CLine* line);
// The picture `data` holds, entered in the document's image table and given to the frame in
// its own encoding (a picture the image subsystem knows, by its bytes or else by `path`'s
// extension). 1 given, 0 a picture the document cannot show, -1 memory.
int AttachPicture(FennikDoc& doc, CImageObject& frame, const std::vector<uint8_t>& data, const BString& path);
// The picture `data` holds entered in the document's image table in its own encoding: its
// id there (its type in `type`), 0 for a picture the document cannot show, -1 memory.
int32_t AddPicture(FennikDoc& doc, const std::vector<uint8_t>& data, const BString& path, int& type);
// A stream's bytes as stored; empty when they cannot be read.
std::vector<uint8_t> StreamBytes(SvOleStream& stream);
// The picture an OLE object presents, by the streams `open` finds: its presentation stream
// past its 40-byte header, its native data past its length, or its contents; empty when it
// holds none of them.
std::vector<uint8_t> OlePresentation(const std::function<SvOleStream*(const char*)>& open);

}  // namespace hwp
