#pragma once

#include "kwd/base/date_time.h"

namespace Kwd::Io {

// What the file system says of a file or directory. Times are UTC. Names starting with "."
// count as hidden; the host has no system files.
class FileAttributes : public Base::Object {
public:
    long long GetFileSize() const { return size_; }
    Base::DateTime GetDateTime() const { return created_; }
    Base::DateTime GetLastModifiedTime() const { return modified_; }
    bool IsDirectory() const { return directory_; }
    bool IsHidden() const { return hidden_; }
    bool IsReadOnly() const { return readOnly_; }
    bool IsSystemFile() const { return false; }
    bool IsNormalFile() const { return !directory_ && !hidden_; }

    // For the platform: the attributes of an open host file (a path-only descriptor will
    // do), with its name's own hidden flag.
    result ReadFrom(int fd, const std::string& name, bool readOnlyRoot);

private:
    long long size_ = 0;
    Base::DateTime created_;
    Base::DateTime modified_;
    bool directory_ = false;
    bool hidden_ = false;
    bool readOnly_ = false;
};

}  // namespace Kwd::Io
