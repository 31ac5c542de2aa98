// The Word 97 header records the reader takes from its two streams: the file information
// block (CMsFIB) at the start of "WordDocument", the piece descriptor (PCD) of the piece
// table and the document properties (CMsDOP, with CMsDOP610 for the bytes later writers
// add).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "word97/word97_bytes.h"

class CMsFIB {
public:
    // The bytes of the Word 97 FIB: a "WordDocument" stream shorter than this is no Word 97
    // document.
    static constexpr uint32_t kSize = 898;
    static constexpr int kPairs = 93;
    // The fc/lcb pairs the reader uses, by their place among the 93.
    enum Pair {
        kStshfOrig = 0,
        kStshf = 1,
        kPlcffndRef = 2,
        kPlcffndTxt = 3,
        kPlcfSed = 6,
        kPlcfHdd = 11,
        kPlcfbteChpx = 12,
        kPlcfbtePapx = 13,
        kSttbfFfn = 15,
        kPlcffldMom = 16,
        kPlcffldHdr = 17,
        kPlcffldFtn = 18,
        kPlcffldTxbx = 57,
        kPlcffldHdrTxbx = 59,
        kSttbfBkmk = 21,
        kPlcfBkf = 22,
        kPlcfBkl = 23,
        kDop = 31,
        kClx = 33,
        kPlcfLst = 73,
        kPlfLfo = 74,
        kPlcfspaMom = 40,
        kPlcfspaHdr = 41,
        kPlcfendRef = 46,
        kPlcfendTxt = 47,
        kPlcffldEdn = 48,
        kPlcftxbxTxt = 56,
        kPlcfHdrtxbxTxt = 58,
        kDggInfo = 50,
    };

    CMsFIB() { init(); }
    void init();
    // The fields from the first kSize bytes; false (nothing read) when fewer are given.
    bool setData(const uint8_t* bytes, uint32_t length);

    uint32_t fc(Pair pair) const { return fcLcb[2 * pair]; }
    uint32_t lcb(Pair pair) const { return fcLcb[2 * pair + 1]; }

    uint16_t wIdent, nFib, nProduct, lid, pnNext, flags, nFibBack;
    uint32_t lKey;
    uint8_t envr, flags2;
    uint16_t chse, chsTables;
    uint32_t fcMin, fcMac;
    uint16_t csw;
    uint16_t rgw[14];
    uint16_t cslw;
    uint32_t cbMac, lProductCreated, lProductRevised, ccpText, ccpFtn, ccpHdd, ccpMcr, ccpAtn, ccpEdn, ccpTxbx,
        ccpHdrTxbx, pnFbpChpFirst, pnChpFirst, cpnBteChp, pnFbpPapFirst, pnPapFirst, cpnBtePap, pnFbpLvcFirst,
        pnLvcFirst, cpnBteLvc, fcIslandFirst, fcIslandLim;
    uint16_t cbRgFcLcb;
    uint32_t fcLcb[2 * kPairs];

    bool fComplex() const { return (flags & 0x0004) != 0; }
    bool fEncrypted() const { return (flags & 0x0100) != 0; }
    bool fWhichTblStm() const { return (flags & 0x0200) != 0; }
    bool fReadOnlyRecommended() const { return (flags & 0x0400) != 0; }
    bool fWriteReservation() const { return (flags & 0x0800) != 0; }
};

// One piece of the piece table.
struct PCD {
    uint8_t fNoParaLast = 0, fPaphNil = 0, fCopied = 0, unused = 0, fn = 0;
    uint32_t fc = 0;  // bit 30 set: 8-bit text at (fc without it) / 2
    uint16_t prm = 0;
    uint8_t fComplex = 0, isprm = 0, val = 0;

    // Decodes the 8 bytes at `offset`; returns val.
    uint8_t setData(const W97Bytes& bytes, size_t offset);
    bool compressed() const { return (fc & 0x40000000u) != 0; }
    // Where the piece's text starts in "WordDocument".
    uint32_t textFc() const { return compressed() ? (fc & ~0x40000000u) / 2 : fc; }
};

// The bytes after the 500 of the Word 97 DOP, as many of the 108 that are there.
struct CMsDOP610 {
    static constexpr uint32_t kSize = 108;
    std::vector<uint8_t> bytes;
    W97Bytes view() const { return {bytes.data(), bytes.size()}; }
};

class CMsDOP {
public:
    static constexpr uint32_t kWord97Size = 500;

    CMsDOP() { init(); }
    void init();
    void setData(const W97Bytes& bytes);

    uint16_t flags0 = 0, rncFtn = 0, nFtn = 1;
    // Odd and even pages take headers and footers of their own.
    bool fFacingPages() const { return (flags0 & 1) != 0; }
    uint8_t options[4] = {};
    uint16_t copts = 0;
    int16_t dxaTab = 720;
    uint16_t dxaHotZ = 0, cConsecHypLim = 0;
    uint32_t dttmCreated = 0, dttmRevised = 0, dttmLastPrint = 0;
    uint16_t nRevision = 0;
    uint32_t tmEdited = 0, cWords = 0, cCh = 0;
    uint16_t cPg = 0;
    uint32_t cParas = 0;
    uint16_t rncEdn = 0, nEdn = 1, endNoteFlags = 0;
    uint32_t cLines = 0;
    bool fProtEnabled = false;
    // Single-byte and double-byte characters' widths not balanced (bit 15 of copts).
    bool fDntBlnSbDbWid() const { return (copts & 0x8000) != 0; }
    // The typography block: the kinsoku level (0 none, 1 and 2 the strict and the loose rule
    // sets, 3 the document's own), and the document's own characters that may not end and
    // may not start a line.
    uint8_t iLevelOfKinsoku = 0;
    uint16_t cchFollowingPunct = 0, cchLeadingPunct = 0;
    std::u16string rgxchFPunct, rgxchLPunct;
    // The drawing grid: its origin and its steps.
    int16_t xaGrid = 0, yaGrid = 0, dxaGrid = 0, dyaGrid = 0;
    // The number formats of the footnotes' and the endnotes' marks (0 decimal, 1 and 2
    // upper- and lower-case Roman, 3 and 4 upper- and lower-case letters); a file that
    // names none or another keeps these.
    uint8_t nfcFtnRef = 0, nfcEdnRef = 2;
    // The stored length, and the extension when the DOP is longer than Word 97's.
    uint32_t length = 0;
    const CMsDOP610* extension() const { return ext.get(); }

private:
    void readTypography(const W97Bytes& b);

    std::unique_ptr<CMsDOP610> ext;
};
