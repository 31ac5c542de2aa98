#include "fonts/bfile.h"

#include <cstddef>
#include <vector>

#include "ebase/tq_file_sync.h"
#include "ebase/tq_text.h"

namespace {

// Every UTF-16 unit becomes at most three UTF-8 bytes.
std::vector<char> PathBytes(const BString& name)
{
    std::vector<char> path(static_cast<size_t>(name.length()) * 3 + 1, 0);
    if (!BFilePathOf(name, path.data(), static_cast<int>(path.size()))) {
        path.clear();
    }
    return path;
}

}  // namespace

bool BFilePathOf(const BString& name, char* out, int size)
{
    int n = static_cast<int>(name.length());
    if (n == 0) {
        out[0] = 0;
        return true;
    }
    const auto* units = reinterpret_cast<const uint16_t*>(name.unicode());
    int written = FennikWideCharToUTF8(units, n, out, size);
    if (written <= 0 || written >= size) {
        return false;
    }
    return true;
}

BFile::BFile(const BString& fileName, const char* /*mode*/) : name(fileName) {}

BFile::~BFile() { Close(); }

int BFile::Open(const BString& fileName, const char* mode)
{
    Close();
    std::vector<char> path = PathBytes(fileName);
    if (path.empty() || path[0] == 0) {
        return 0;
    }
    handle = TqFileOpen(path.data(), mode, 0);
    if (handle == nullptr) {
        return 0;
    }
    name = fileName;
    return 1;
}

int BFile::Close()
{
    if (handle == nullptr) {
        return 0;
    }
    int result = TqFileClose(handle);
    handle = nullptr;
    return result;
}

int BFile::Read(void* buffer, int n) { return handle != nullptr ? TqFileRead(handle, buffer, n) : 0; }

int BFile::Write(int n, const void* buffer) { return handle != nullptr ? TqFileWrite(handle, buffer, n) : 0; }

int BFile::Seek(int origin, int offset)
{
    if (handle == nullptr) {
        return 0;
    }
    int from = origin == 0 || origin == 2 ? origin : 1;
    return TqFileSeek(handle, offset, from) == 0 ? 1 : 0;
}

int BFile::GetLength()
{
    if (handle == nullptr) {
        return 0;
    }
    int at = TqFileTell(handle);
    if (TqFileSeek(handle, 0, 2) != 0) {
        return 0;
    }
    int length = TqFileTell(handle);
    TqFileSeek(handle, at, 0);
    return length;
}

int BFile::GetPosition() { return handle != nullptr ? TqFileTell(handle) : 0; }

int BFile::Sync() { return handle != nullptr && TqFileSync(handle) == 0 ? 1 : 0; }

int BFile::Rename(const BString& from, const BString& to)
{
    std::vector<char> a = PathBytes(from);
    std::vector<char> b = PathBytes(to);
    if (a.empty() || b.empty()) {
        return 0;
    }
    return TqFileRename(a.data(), b.data()) == 0 ? 1 : 0;
}

int BFile::Remove(const BString& fileName)
{
    std::vector<char> path = PathBytes(fileName);
    if (path.empty() || path[0] == 0) {
        return 0;
    }
    return TqFileRemove(path.data()) == 0 ? 1 : 0;
}
