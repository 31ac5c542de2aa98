// A file written whole or not at all: the bytes go to a temporary file beside the target,
// which replaces the target only once they all reached storage. Whatever fails on the way
// leaves no partial file behind, and an older target stays until the new one is complete.
// The temporary files take names no other file holds, and a record on storage names them
// before they exist, so that a power cut at any step leaves nothing the next start misses.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/component_heap.h"
#include "ui/dvFileInfo.h"

class dvFileTarget : public common_IHeapOpInline {
public:
    dvFileTarget() = default;
    ~dvFileTarget() { Abandon(); }
    dvFileTarget(const dvFileTarget&) = delete;
    dvFileTarget& operator=(const dvFileTarget&) = delete;

    // Starts writing for `target`; false when its temporary file cannot be made.
    bool Open(const char* target);
    // False on a write the platform refused or cut short.
    bool Write(const void* data, int size);
    // Flushes the bytes, puts the file in the target's place (an existing target replaced)
    // and flushes the folder; false, nothing left of the new file, when a step fails.
    bool Commit();
    // Closes and removes the temporary file.
    void Abandon();
    // At the application's start: a write a power cut stopped is put right as its record
    // says (its temporary file removed, or a replacement stopped between its renames
    // finished or its older file put back); files the records name, no others.
    static void Recover();
    bool IsOpen() const { return file_.Get() != nullptr; }
    const char* Target() const { return target_; }

private:
    tqSmartPTR file_;
    char target_[kDvaPathLength] = {};
    char temporary_[kDvaPathLength] = {};
    // The record naming the write under way, in the application's folder (Recover reads it).
    char record_[kDvaPathLength] = {};
};
