// The Word 97 records of drawings anchored in the text: FSPA, a shape's anchor (its shape
// id, rectangle and placement) in the anchor tables of the main text and the headers, and
// the shapes of the drawing data they name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "word97/word97_bytes.h"

class CDOArray;

struct CFSPA {
    static constexpr size_t kSize = 26;
    int32_t spid = 0;
    int32_t xaLeft = 0, yaTop = 0, xaRight = 0, yaBottom = 0;
    uint8_t fHdr = 0, bx = 0, by = 0, wr = 0, wrk = 0, fRcaSimple = 0, fBelowText = 0, fAnchorLock = 0;
    int32_t cTxbx = 0;

    // The 26 bytes at `offset`.
    void setData(const W97Bytes& bytes, size_t offset);
    // Coordinates no page holds (each past 0x0FFFFFFF taken unsigned): an anchor to ignore.
    bool impossible() const;

    // The save's anchors (word97_writer_drawing.cpp): one per drawn object, at its offsets
    // from its references with its size and wrap; and the anchor table (PLCSPA) of them, the
    // objects' CPs, the CP past them, then the anchors.
    static std::vector<CFSPA> setFC(const CDOArray& objects);
    static std::string Write(const CDOArray& objects);
    // The 26 bytes.
    void Write(std::string& out) const;
};

// A text box story's descriptor in the text box tables (22 bytes read): the story's box
// count or next reusable one, the reusable count and flag, the language and the undo id.
struct FTXBXS {
    static constexpr size_t kSize = 22;
    int32_t iNextReuse = 0, cReusable = 0;
    int16_t fReusable = 0;
    uint32_t reserved = 0;
    int32_t lid = 0, txidUndo = 0;
    void setData(const W97Bytes& bytes, size_t offset);
};
