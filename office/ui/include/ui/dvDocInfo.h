// The open document's file data and flags, kept by the document manager and read by the
// document screens: where it lies, where a save goes, and what the screens know of it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/component.h"
#include "common/component_heap.h"

struct dvDocInfo : common_IHeapOpInline {
    static constexpr size_t kPathBytes = 1024;
    static constexpr size_t kNameBytes = 512;

    virtual ~dvDocInfo() = default;

    char path[kPathBytes] = {};
    char name[kNameBytes] = {};
    // Where a save under another name goes; empty for a save in place.
    char savePath[kPathBytes] = {};
    char saveName[kNameBytes] = {};
    uint8_t isNew = 0;
    uint8_t writable = 0;
    uint8_t loaded = 0;
    uint8_t saving = 0;
    // The find bar's options, kept for the next search of this document.
    uint8_t wholeWord = 0;
    uint8_t matchCase = 0;
    uint8_t findStarted = 0;
    int32_t fileType = 0;
    int32_t editorMode = 0;  // 0 viewer, 1 word, 2 sheet, 3 slide

    // Each copied, cut to its buffer; null empties it.
    void SetFilePath(const char* text);
    void SetFileName(const char* text);
    void SetSaveFilePath(const char* text);
    void SetSaveFileName(const char* text);
    // The file is still where the path says.
    int IsExistFile() const;
    // The platform marks the file read-only.
    int IsReadOnlyFile() const;
};
