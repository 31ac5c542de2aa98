#include "xba/xbaFile.h"

#include <climits>

int xbaFile::Open(const char* path, const char* mode)
{
    Close();
    if (path == nullptr || mode == nullptr) {
        return 0;
    }
    file = new xbaPlaformFile;
    if (file == nullptr) {
        return 0;
    }
    if (IsFailed(file->Construct(Kwd::Base::String(path), Kwd::Base::String(mode)))) {
        Close();
        return 0;
    }
    return 1;
}

void xbaFile::Close()
{
    delete file;
    file = nullptr;
}

int xbaFile::Read(void* buffer, int size)
{
    if (file == nullptr || buffer == nullptr || size <= 0) {
        return 0;
    }
    const int read = file->Read(buffer, size);
    return read > 0 ? read : 0;
}

int xbaFile::Write(const void* data, int size)
{
    if (file == nullptr || data == nullptr || size <= 0) {
        return 0;
    }
    return IsFailed(file->Write(data, size)) ? 0 : size;
}

int xbaFile::Seek(int offset, int origin)
{
    if (file == nullptr) {
        return 0;
    }
    Kwd::Io::FileSeekPosition position = Kwd::Io::FILESEEKPOSITION_CURRENT;
    if (origin == 0) {
        position = Kwd::Io::FILESEEKPOSITION_BEGIN;
    } else if (origin == 1) {
        position = Kwd::Io::FILESEEKPOSITION_END;
    }
    return IsFailed(file->Seek(position, offset)) ? 0 : 1;
}

int xbaFile::Sync() { return file != nullptr && !IsFailed(file->Flush()) ? 1 : 0; }

int xbaFile::Tell() const
{
    if (file == nullptr) {
        return 0;
    }
    const long long at = file->Tell();
    return at < 0 || at > INT_MAX ? -1 : static_cast<int>(at);
}
