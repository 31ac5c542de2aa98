// The open document's file data and flags, kept by the document manager and read by the
// document screens: where it lies, where a save goes, and what the screens know of it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/component.h"
#include "common/component_heap.h"

struct dvDocInfo : common_IHeapOpInline {
    dvDocInfo() = default;
    dvDocInfo(const dvDocInfo&) = delete;
    dvDocInfo& operator=(const dvDocInfo&) = delete;
    virtual ~dvDocInfo();

    // Each keeps its own heap copy of the text, whole: a path is never cut short, so a save
    // cannot land on a shorter path than the one chosen. Null or "" empties it; a copy the
    // heap refuses empties it too and returns 0.
    int SetFilePath(const char* text);
    int SetFileName(const char* text);
    // Where a save under another name goes; empty for a save in place.
    int SetSaveFilePath(const char* text);
    int SetSaveFileName(const char* text);
    // The stored text, or null when empty.
    const char* GetFilePath() const { return path_; }
    const char* GetFileName() const { return name_; }
    const char* GetSaveFilePath() const { return savePath_; }
    const char* GetSaveFileName() const { return saveName_; }

    // The find bar's options, kept for the next search of this document.
    unsigned char IsMatchCase() const { return matchCase_; }
    void SetMatchCase(unsigned char on) { matchCase_ = on != 0 ? 1 : 0; }
    unsigned char IsWholeWord() const { return wholeWord_; }
    void SetWholeWord(unsigned char on) { wholeWord_ = on != 0 ? 1 : 0; }
    // A search of this document is running in the engine.
    unsigned char IsFindStart() const { return findStart_; }
    void SetFindStart(unsigned char on) { findStart_ = on != 0 ? 1 : 0; }

    // The file is still where the path says.
    int IsExistFile() const;
    // The platform marks the file read-only.
    int IsReadOnlyFile() const;

    uint8_t isNew = 0;
    uint8_t writable = 0;
    uint8_t loaded = 0;
    uint8_t saving = 0;
    int32_t fileType = 0;
    int32_t editorMode = 0;  // 0 viewer, 1 word, 2 sheet, 3 slide

private:
    static int Replace(char*& field, const char* text);

    char* path_ = nullptr;
    char* name_ = nullptr;
    char* savePath_ = nullptr;
    char* saveName_ = nullptr;
    uint8_t wholeWord_ = 0;
    uint8_t matchCase_ = 0;
    uint8_t findStart_ = 0;
};
