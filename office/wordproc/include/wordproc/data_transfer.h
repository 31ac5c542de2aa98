// What a transfer copy is for, and where the things the copied text refers to go.
#pragma once

#include <cstdint>

class CFieldArray;
class CFrameList;

class CDataTransfer {
public:
    // A copy that stays in this document; any other kind copies out of it.
    static constexpr int kInDocument = 1;

    int kind = kInDocument;
    // Receives the copies of anchored frames; null: they join the document.
    CFrameList* frameList = nullptr;
    // Receives the copies of field records; null: they join the document's table.
    CFieldArray* fieldHolder = nullptr;
    // Set when the copied text starts a paragraph with a bullet.
    uint8_t bulletFlag = 0;
};
