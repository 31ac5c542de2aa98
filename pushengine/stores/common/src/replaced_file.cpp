#include "yx/stores/replaced_file.h"

#include "yx/base/file_results.h"
#include "yx/base/file_utils.h"

namespace yx::stores {

namespace {

YxString suffixed(const YxString& path, const char16_t* suffix)
{
    if (path.isNull())
        return path;
    YxString joined(path.c_str(), static_cast<int32_t>(path.length()));
    joined.append(suffix);
    // A text the heap refused in part would name another file.
    return joined.length() == path.length() + std::char_traits<char16_t>::length(suffix) ? joined
                                                                                         : YxString(YxObject());
}

}  // namespace

FileHandle fileAt(const YxString& path)
{
    return FileHandle(path.isNull() ? nullptr : YxAbstractFile::instantiate(path));
}

YxResult fileFailure(YxAbstractFile& file)
{
    const YxResult last = file.getLastErrorCode();
    return yx::failed(last) ? last : yx::kFileError;
}

YxString partialFilePath(const YxString& path) { return suffixed(path, u".part"); }

YxString wholeFilePath(const YxString& path) { return suffixed(path, u".new"); }

YxResult settleReplacedFile(const YxString& path)
{
    const YxString wholePath = wholeFilePath(path), partialPath = partialFilePath(path);
    FileHandle target = fileAt(path), whole = fileAt(wholePath), partial = fileAt(partialPath);
    if (!target || !whole || !partial)
        return yx::kOutOfMemory;
    if (whole->exists()) {
        const YxResult removed = YxFileUtils::removeIfThere(*target);
        if (yx::failed(removed))
            return removed;
        const YxResult renamed = whole->rename(wholePath, path);
        if (yx::failed(renamed))
            return renamed;
    }
    return YxFileUtils::removeIfThere(*partial);
}

YxResult deleteReplacedFile(const YxString& path)
{
    FileHandle target = fileAt(path), whole = fileAt(wholeFilePath(path)), partial = fileAt(partialFilePath(path));
    if (!target || !whole || !partial)
        return yx::kOutOfMemory;
    YxResult result = yx::kOk;
    for (YxAbstractFile* file : {target.get(), whole.get(), partial.get()}) {
        const YxResult removed = YxFileUtils::removeIfThere(*file);
        if (yx::succeeded(result))
            result = removed;
    }
    return result;
}

YxResult replaceFile(const YxString& path, const std::function<YxResult(YxAbstractFile&)>& write)
{
    const YxResult settled = settleReplacedFile(path);
    if (yx::failed(settled))
        return settled;
    const YxString wholePath = wholeFilePath(path), partialPath = partialFilePath(path);
    FileHandle target = fileAt(path), partial = fileAt(partialPath);
    if (!target || !partial)
        return yx::kOutOfMemory;
    if (!partial->create(1, YxAbstractFile::kWrite))
        return fileFailure(*partial);
    YxResult result = write(*partial);
    if (yx::succeeded(result))
        result = partial->flush();
    partial->close();
    if (yx::succeeded(result))
        result = partial->rename(partialPath, wholePath);
    if (yx::failed(result)) {
        partial->deleteFile();
        return result;
    }
    const YxResult removed = YxFileUtils::removeIfThere(*target);
    if (yx::failed(removed)) {
        // The old version stays the file's: the new one must not take its place later.
        if (FileHandle whole = fileAt(wholePath))
            whole->deleteFile();
        return removed;
    }
    return target->rename(wholePath, path);
}

}  // namespace yx::stores
