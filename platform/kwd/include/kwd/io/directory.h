#pragma once

#include <vector>

#include "kwd/io/file_attributes.h"

namespace Kwd::Io {

class DirEntry : public FileAttributes {
public:
    Base::String GetName() const { return name_; }

private:
    friend class Directory;
    Base::String name_;
};

// Walks a directory's entries as they were when it was read, "." and ".." first.
// MoveNext answers E_END_OF_FILE after the last.
class DirEnumerator : public Base::Object {
public:
    result MoveNext();
    result Reset();
    // Null (last result E_INVALID_STATE) before the first MoveNext or after the end.
    const DirEntry* GetCurrentDirEntry() const;

private:
    friend class Directory;
    std::vector<DirEntry> entries_;
    int next_ = 0;
};

// A directory under one of the platform's roots.
class Directory : public Base::Object {
public:
    // E_FILE_NOT_FOUND when there is no such directory.
    result Construct(const Base::String& directoryPath);
    // A new enumerator over the entries; the caller deletes it.
    DirEnumerator* ReadN();

    // E_FILE_ALREADY_EXIST when it exists; without createParentDirectories E_FILE_NOT_FOUND
    // when its parent is missing.
    static result Create(const Base::String& directoryPath, bool createParentDirectories = false);
    // A directory that is not empty is removed only `recursive`ly (else E_FILE_ALREADY_EXIST).
    static result Remove(const Base::String& directoryPath, bool recursive = false);
    static result Rename(const Base::String& oldPath, const Base::String& newPath);
    // What was created, renamed or removed in the directory reaches storage.
    static result Flush(const Base::String& directoryPath);

private:
    Base::String path_;  // resolved again at each read: what it names may change
};

}  // namespace Kwd::Io
