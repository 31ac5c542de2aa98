// What the document writers share: little-endian field readers and writers, the engine's
// colours, fill patterns and dash styles as the Office codes, the font groups behind the
// default line height, line-spacing arithmetic, pictures made ready for a writer (a
// temporary file of the bytes the writer stores, with their size and checksum), and the
// square grid of a table's rows and columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ebase/brect.h"
#include "ebase/bstring.h"
#include "wordproc/pool_object.h"
#include "wordproc/tables/cell_line.h"

class BDataStream;
class CBrushObj;
class CCharSet;
class CFrame;
class CLine;
class CParaAtt;
class CTextAtt;

// A picture as a writer stores it: its type (the image header type: 1 JPEG, 3 PNG, 10 WMF,
// 11 EMF, ...), the size it has unpacked and the size it is stored in, the checksum of the
// stored bytes (an MD4 digest as four little-endian words), the temporary file holding those
// bytes, and where it is placed. The file goes with the record.
struct TqWriterImage : public WpPoolObject {
    TqWriterImage() = default;
    ~TqWriterImage();
    TqWriterImage(const TqWriterImage&) = delete;
    TqWriterImage& operator=(const TqWriterImage&) = delete;

    uint8_t type = 0;
    uint32_t uncompressedSize = 0;
    uint32_t storedSize = 0;
    uint32_t checksum[4] = {0, 0, 0, 0};
    BString* tempFile = nullptr;  // owned; the file is removed with the record when it owns it
    bool ownsFile = true;         // false for a picture file of the document's that is only named
    BRect place{0, 0, 0, 0};
    int32_t reserved = 0;
    const void* frame = nullptr;  // the owning frame, for the writer that asked
};

namespace TqUtil {

// Little-endian values at any byte offset of a buffer.
int32_t getInt(const uint8_t* data, uint32_t pos);
int16_t getShort(const uint8_t* data, uint32_t pos);
// The two bytes at `pos` as one UTF-16 unit.
char16_t getBChar(const uint8_t* data, uint32_t pos);
void setInt(uint8_t* data, uint32_t pos, int32_t value);
void setShort(uint8_t* data, uint32_t pos, int16_t value);
// At the start of `buf`: the bytes written, 4 or 2.
int setInt(uint8_t* buf, int32_t value);
int setShort(uint8_t* buf, int16_t value);

// The longest name a fixed name field holds, in UTF-16 units.
constexpr int kNameFieldUnits = 31;
// At most the first 31 units of `s`, little-endian, then one 0 byte (the field holds
// 31 × 2 + 1 bytes); 1 when a unit was written, 0 for an empty string or a null buffer.
int BStringToWORD(const BString& s, uint8_t* buf);
// Each byte of the 0-terminated `in` widened to a unit, a CR just before an LF dropped, then a
// terminating 0; at most `capacity` units in all, the text cut short to fit. The units written
// before the terminator; 0 for an empty input or no room.
int BYTEtoWORD(uint16_t* out, size_t capacity, const char* in);

// `n` zero bytes: n, or 0 when the buffer for them cannot be had or the stream refuses.
int WriteNull(BDataStream* s, int n);
// 1, 2 or 4 bytes, least significant first: the count written (0 when the stream refuses).
int WriteByte(BDataStream* s, uint8_t v);
int WriteWord(BDataStream* s, uint16_t v);
int WriteLong(BDataStream* s, int32_t v);

// The Office colour index (0 to 16) of an engine colour (0x00BBGGRR); 0 for a colour that
// has none, black included.
int ConvertColor(unsigned long c);
// The colour of an index up to 16; a larger (or negative) value is returned unchanged.
long getColor(int i);
// The Office fill pattern of an engine fill pattern.
int getDocPattern(int16_t p);
// The Office dash style of a line of this kind and dash style.
int getLineDashType(int kind, int style);
// 1 when `data` (at least 18 bytes) starts with a placeable or a standard metafile header.
int FindMetaHeader(const uint8_t* data);
// The first word of a placeable metafile header, and the bytes the header takes before the
// metafile proper.
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint32_t kPlaceableHeaderSize = 22;

// The font group of a face name, `defaultFlag` when it is not listed.
int getFontFlag(const uint16_t* face, int defaultFlag);
// The font group's default line height, in percent of the font size.
double getDefaultLineSp(int flag);
// The line spacing beyond `height` under a paragraph's rule (0 at least, 1 multiple in
// percent, 2 exact) and value.
int getLineSpace(uint8_t rule, double value, int height);

// The same under the rule and value of paragraph attribute `para` of the open document.
int getLineSpace(int16_t para, int height);
// A paragraph's multiple line spacing relative to the default line height of the font of
// text attribute `attr` (its Latin face with `latin`), in percent; 0 for another rule.
int getPptxLineSpacePer(const CParaAtt* pa, uint16_t attr, char latin);
// The same in 240ths of a line; another rule gives 240 with `single`, else its value
// relative to that line height.
int getDocLineSpace(const CParaAtt* pa, uint16_t attr, char latin, char single);

// The height a line of paragraph attribute `para` takes for the character `cs`: the
// character's height, the extra spacing (into `spacing`) and the space before and after; an
// inline object of the line taller than the spacing sets the height alone.
int getParaHeight(const CLine* line, int16_t para, const CCharSet& cs, double& spacing);

// The advance of `c` in the attribute's face and size at 96 dpi (its East Asian face for East
// Asian characters); 0 for CR, LF and VT; half the size with `half` or a zero size.
int getOneCharWidth(uint16_t c, const CTextAtt* att, char half);
// The height of the face chosen as for the width; the attribute's size for `c` 0.
int getOneCharHeight(uint16_t c, const CTextAtt* att);

// How many picture numbers a free name is looked for among before giving up.
constexpr int kMostNameTries = 10000;
// The first free temporary picture name from number `n` on: "fImage<n>" in the temporary
// folder with the type's extension (".jpeg" rather than ".jpg" for the OOXML writers); null
// when none of kMostNameTries numbers is free.
BString* makeImageFileName(int n, uint8_t type, char ooxml);
// The `size` bytes in a new file of that name, its name; null (the engine's error word -1)
// when no name is free or the file cannot be written. `data` is freed (TqFree) when asked,
// whatever happens.
BString* makeTempImageFile(int n, uint8_t* data, int size, uint8_t type, char ooxml, char freeData);
// A picture made ready for a writer: metafiles deflated (a placeable header dropped first; a
// zipped one inflated first), JPEG and PNG as they are, anything else as a PNG of the
// placement's size. Null when it cannot be made; `data` is freed (TqFree) when asked.
TqWriterImage* createNewImage(uint8_t* data, uint32_t size, const BRect* place, int n, char ooxml, char zipped,
                              char freeData);
// The picture's bytes as they are, whatever their type.
TqWriterImage* createNewImageOrginal(uint8_t* data, uint32_t size, const BRect* place, int n, char freeData);

// The document types of the writers and readers: these three are the OOXML ones.
constexpr uint8_t kOoxmlWordDocument = 15;
constexpr uint8_t kOoxmlWorkbook = 19;
constexpr uint8_t kOoxmlPresentation = 20;
// The writer type that keeps a loader's bytes as they are, whatever their type.
constexpr uint8_t kOriginalPictureTarget = 3;
// The picture of a picture frame for a writer of document type `target`, read from a file of
// type `source` (an OOXML one zips its metafiles): its loader's bytes, its picture of the
// document's table, or, for an OOXML writer, the picture file a loader reads from named as
// it is. The record remembers the frame; a frame whose picture has no name takes the file's.
// Null when the frame holds no picture or it cannot be made; `writeFailed`, when given, tells
// a picture that could not be stored (its file not written, its copy refused) apart from
// one that is missing or unreadable.
TqWriterImage* convertImageToMSType(CFrame* frame, uint8_t target, uint8_t source, bool* writeFailed = nullptr);

// The brush's pattern drawn at the frame's size, as a PNG picture of that frame; null when
// the brush has no pattern or the picture cannot be made.
TqWriterImage* createImageToPatternData(const CFrame* frame, const CBrushObj* brush, int n);

}  // namespace TqUtil

class CBCell;
class CBTable;

namespace TqUtil {

// One rectangle of a table's square grid: the cell that starts in it, or none where a cell
// from a band above reaches down into it (its border pens copied here for the writer).
struct tagCellInfo {
    CBCell* cell = nullptr;
    BRect rect{0, 0, 0, 0};
    CCellPen pen;
};
using CellRow = std::vector<tagCellInfo>;

// Keeps the row ordered by x: `info` goes after the last rectangle whose right edge is at
// most its left edge, else first. 1.
int insertCell(CellRow& row, const tagCellInfo& info);
// The table's distinct row boundaries (the first cell's top and every bottom), increasing.
std::vector<int32_t> getRowPos(const CBTable* table);
// The same of the column boundaries (the first cell's left and every right edge).
std::vector<int32_t> getColumPos(const CBTable* table);
// One row of rectangles per band between consecutive row boundaries appended to `rows`: a
// cell in the band it starts in (cut at the band's bottom when it reaches further), and a
// rectangle without a cell in each band below it reaches into. 1; 0 with the engine's error
// word -1 when memory is short.
int createSquareTable(const CBTable* table, std::vector<CellRow>& rows, const std::vector<int32_t>& rowPos);

}  // namespace TqUtil
