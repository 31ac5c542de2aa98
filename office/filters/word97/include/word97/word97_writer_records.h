// The Word 97 records the writer makes, each into bytes: the file information block's layout
// of the table stream, the piece table, formatted disk pages and their bin tables, field
// tables, font records, the document properties and a table row's sprms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "word97/word97_records.h"

namespace w97 {

// The sprms of tables the writer gives paragraphs and rows, beyond the reader's own.
namespace out {
constexpr uint16_t sprmPItap = 0x6649;
// The paragraph's sprms stand in the "Data" stream, at the operand's offset.
constexpr uint16_t sprmPHugePapx = 0x6646;
constexpr uint16_t sprmPFInnerTableCell = 0x244B;
}  // namespace out

// Little-endian bytes appended to a record.
void Add8(std::string& bytes, uint32_t value);
void Add16(std::string& bytes, uint32_t value);
void Add32(std::string& bytes, uint32_t value);
void Set16(std::string& bytes, size_t offset, uint32_t value);
void Set32(std::string& bytes, size_t offset, uint32_t value);
// One sprm with an operand of its opcode's fixed size (1, 2 or 4 bytes).
void AddSprm(std::string& grpprl, uint16_t sprm, uint32_t operand);
// One sprm of variable length: its count byte, then `operand`.
void AddSprmBytes(std::string& grpprl, uint16_t sprm, const std::string& operand);

}  // namespace w97

// The FIB as the writer fills it: the defaults of a new document, and the table stream's
// layout, in which a structure's length moves every structure written after it.
class CMsFIBWriter {
public:
    CMsFIBWriter();
    // Stores the structure's length; the fcs of the structures after it (and of those that
    // move with them) move by the change. The stored length.
    uint32_t SetLcb(CMsFIB::Pair pair, uint32_t length);
    // The last structure's length alone: nothing lies after it.
    void SetlcbSttbAssoc(uint32_t length) { fib.fcLcb[2 * kSttbfAssoc + 1] = length; }
    // The 898 bytes.
    std::string Serialize() const;

    uint32_t fc(int pair) const { return fib.fcLcb[2 * pair]; }
    uint32_t lcb(int pair) const { return fib.fcLcb[2 * pair + 1]; }

    // Pairs the writer fills beside the reader's own.
    enum : int {
        kPlcffndTxt = 3,
        kSttbfBkmk = 21,
        kPlcfBkf = 22,
        kPlcfBkl = 23,
        kCmds = 24,
        kWss = 30,
        kSttbfAssoc = 32,
        kPlcfendRef = 46,
        kPlcfendTxt = 47,
        kPlcffldHdr = 17,
        kPlcffldFtn = 18,
        kPlcffldEdn = 48,
        kSttbSavedBy = 71,
        kSttbListNames = 91,
        kPlcffldTxbx = 57,
        kPlcftxbxBkd = 75,
        kPlcftxbxHdrBkd = 76,
        kPlcffldHdrTxbx = 59,
        kPgdMother = 63,
        kBkdMother = 64,
    };

    CMsFIB fib;
};

// The CLX of one piece: the whole text as 16-bit characters from offset 1024.
class CClx {
public:
    void SetCPe(uint32_t cp) { end = cp; }
    std::string Write() const;

private:
    uint32_t end = 1;
};

// A formatted disk page's run: its characters and its property record as the page stores
// it (empty for none: the run takes the defaults).
struct FkpRun {
    uint32_t characters = 0;
    std::string record;
};

// One 512-byte page and the FCs it covers.
struct FkpPage {
    uint32_t firstFc = 0;
    uint32_t endFc = 0;
    std::string image;
};

// Packs runs into pages: as many runs a page as their FCs, offsets and records leave room
// for, a record that stands on the page already shared. `bxSize` is 1 for character pages,
// 13 for paragraph pages (the offset and a PHE).
class CFkp {
public:
    CFkp(uint8_t bxSize, uint32_t firstFc) : bx(bxSize), fc(firstFc) {}
    // The pages of `runs`, in order; none when a run's record is more than a page holds.
    std::vector<FkpPage> Arrange(const std::vector<FkpRun>& runs);
    // A paragraph record (istd and sprms) in the page's own form: a count byte of words and
    // the bytes, which are an odd number, or 0, a count of words and an even number.
    static std::string PapxRecord(const std::string& istdAndSprms);
    // A character record: its count byte, then the sprms.
    static std::string ChpxRecord(const std::string& sprms);

private:
    FkpPage Rearrange(const std::vector<FkpRun>& runs, size_t first, size_t count) const;
    // How many of the runs from `first` one page holds.
    size_t RunsOnPage(const std::vector<FkpRun>& runs, size_t first) const;

    uint8_t bx;
    uint32_t fc;
};

// A bin table: the pages' FCs and page numbers.
class CBin {
public:
    static std::string Write(const std::vector<FkpPage>& pages, uint32_t firstPageNumber);
};

// A field table: the CPs of the field characters and their FLDs.
class CFldArray {
public:
    void Append(uint32_t cp, uint8_t character, uint8_t second);
    bool empty() const { return cps.empty(); }
    // The CPs, `lastCp` after them, then the FLDs: 4(n + 1) + 2n bytes.
    std::string Write(uint32_t lastCp) const;

private:
    std::vector<uint32_t> cps;
    std::string flds;
};

// One font record of the font table.
class CFFN {
public:
    // The face (its first 16 characters), its pitch and its character set.
    static std::string Write(const std::u16string& face, uint8_t pitch, uint8_t charSet);
};

// A table row's cells as the row's sprms give them: the cell edges, the shading and the
// depth the row stands at. A row holds at most kMostCells cells; the writer gives the rest
// rows of their own.
struct CTapInfo {
    static constexpr int kMostCells = 63;
    // A border as a BRC80 holds it; a type of 0 is no line.
    struct Border {
        uint8_t width = 4;  // eighths of a point
        uint8_t type = 1;   // single
        uint8_t ico = 0;    // automatic
    };
    // The sides in the order a cell descriptor holds them.
    enum Side { kTop = 0, kLeft = 1, kBottom = 2, kRight = 3 };
    struct Cell {
        int32_t left = 0;
        int32_t right = 0;
        // 0x00BBGGRR, or kNoShade.
        uint32_t shade = kNoShade;
        bool vertRestart = false;
        bool vertMerged = false;
        Border borders[4];
    };
    static constexpr uint32_t kNoShade = 0xFFFFFFFF;
    std::vector<Cell> cells;
    int depth = 1;
    int32_t height = 0;  // twips; 0 automatic
    bool rtl = false;
    int32_t gapHalf = 108;
    int jc = 0;
    // The row's top, left, bottom, right, inside horizontal and inside vertical borders.
    Border rowBorders[6];
    // The row's borders from its first and last cells: the first's top, left, bottom (also
    // between rows) and right (also between cells), the last's right.
    void setDefaultBorder();
};

namespace w97 {

// The border type of a line's dash (1 solid, 2 dotted, 4 dashed, 5 dash-dot, 9
// dash-dot-dot) and compound kind (1 single, 2 double, 3 thin-thick, 4 thick-thin, 5
// thin-thick-thin); an unknown pair is a single line.
uint8_t getLineDashType(uint8_t dash, uint8_t kind);

// The row end's sprms (after its paragraph's): in-table, the row mark, the row's borders,
// the cells' edges and descriptors (merges and borders), and their shading when any cell
// has some.
std::string RowSprms(const CTapInfo& row);
// The document properties, 500 bytes, with the document's default tab and the number
// formats of its footnotes' and endnotes' marks (0 decimal, 1 and 2 upper- and lower-case
// Roman, 3 and 4 upper- and lower-case letters, as the engine numbers them).
std::string DocumentProperties(int16_t dxaTab, bool pictures, bool facingPages, uint8_t footnoteFormat,
                               uint8_t endnoteFormat);

}  // namespace w97
