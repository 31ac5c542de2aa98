// A file written whole or not at all: the bytes go to a temporary file beside the target,
// which replaces the target only once they all reached storage. Whatever fails on the way
// leaves no partial file behind, and an older target stays until the new one is complete.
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
    // At the application's start: a replacement a power cut stopped between its renames is
    // finished (or its older file put back) as its record says; files it names no others.
    static void Recover();
    bool IsOpen() const { return file_.Get() != nullptr; }
    const char* Target() const { return target_; }

private:
    tqSmartPTR file_;
    char target_[kDvaPathLength] = {};
    char temporary_[kDvaPathLength] = {};
};
