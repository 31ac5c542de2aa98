#include "yx/port/qxv_file.h"

#include "kwd/result.h"
#include "yx/base/datetime.h"
#include "yx/port/conversions.h"

namespace {

// The platform's C mode: an emptied file for reading and writing, else by the access flags.
const char16_t* accessString(bool truncate, uint32_t access)
{
    const bool read = access & YxAbstractFile::kRead, write = access & YxAbstractFile::kWrite;
    return truncate ? u"w+" : read && write ? u"r+" : write ? u"a" : u"r";
}

bool isDotEntry(const Kwd::Base::String& name)
{
    const std::u16string& units = name.GetUnits();
    return units == u"." || units == u"..";
}

}  // namespace

YxAbstractFile* YxAbstractFile::instantiate(const YxString& path) { return new YxQXVFile(path); }

YxQXVFile::YxQXVFile(const YxString& path) : path_(path), encrypted_(doFileNeedsEncryption(path)) {}

YxQXVFile::~YxQXVFile()
{
    delete children_;
    close();
    if (deleteOnDestroy_)
        deleteFile();
}

// Content encryption is a platform feature no engine file asks for.
bool YxQXVFile::doFileNeedsEncryption(const YxString&) { return false; }

bool YxQXVFile::record(unsigned long platformResult)
{
    lastResult_ = static_cast<uint32_t>(platformResult);
    return !IsFailed(platformResult);
}

YxResult YxQXVFile::getLastErrorCode() { return kwdResultToYxResult(lastResult_); }

void YxQXVFile::close()
{
    if (file_)
        file_->release();
    file_ = nullptr;
}

bool YxQXVFile::construct(const char16_t* access, bool forCreate)
{
    file_ = KwdObject<Kwd::Io::File>::create();
    if (!file_)
        return record(Kwd::E_OUT_OF_MEMORY);
    if (record(platformFile().Construct(yxStringToKwdString(path_), Kwd::Base::String(access), encrypted_, forCreate)))
        return true;
    close();
    return false;
}

bool YxQXVFile::open(int32_t mode, uint32_t access, uint32_t)
{
    close();
    return construct(accessString(mode == 1 && !exists(), access), false);
}

bool YxQXVFile::create(int32_t mode, uint32_t access, uint32_t)
{
    close();
    if (path_.isNull())
        return record(Kwd::E_FAILURE);
    return construct(accessString(mode == 1 || (mode == 0 && !exists()), access), true);
}

int32_t YxQXVFile::read(void* buffer, int32_t length)
{
    if (!isOpen())
        return 0;
    const int n = platformFile().Read(buffer, length);
    if (n > 0)
        return n;
    // The platform reports a failed read as 0 bytes: an error must not pass for the end.
    const Kwd::result outcome = Kwd::GetLastResult();
    record(outcome);
    return IsFailed(outcome) && outcome != Kwd::E_END_OF_FILE ? -1 : 0;
}

int32_t YxQXVFile::write(const void* data, int32_t length)
{
    if (!isOpen() || !record(platformFile().Write(data, length)))
        return -1;
    return length;
}

int32_t YxQXVFile::seek(int32_t offset, int32_t method)
{
    if (!isOpen() || !record(platformFile().Seek(static_cast<Kwd::Io::FileSeekPosition>(method), offset)))
        return -1;
    // From the start the new position is the offset: no second system call to learn it.
    return method == kFromStart ? offset : static_cast<int32_t>(platformFile().Tell());
}

// A folder object, never open, flushes the folder's names: a removal or rename made durable.
YxResult YxQXVFile::flush()
{
    if (!isOpen() && !isDirectory())
        return yx::kFailed;
    record(isOpen() ? platformFile().Flush() : Kwd::Io::Directory::Flush(yxStringToKwdString(path_)));
    return getLastErrorCode();
}

// Grows the file as well as cutting it: a size asked for is a size on the disk.
bool YxQXVFile::setFileSize(int32_t size)
{
    if (!isOpen())
        return true;
    return size >= 0 && record(platformFile().Truncate(size));
}

bool YxQXVFile::readAttributes(Kwd::Io::FileAttributes& attributes)
{
    return record(Kwd::Io::File::GetAttributes(yxStringToKwdString(path_), attributes));
}

int32_t YxQXVFile::getSize()
{
    Kwd::Io::FileAttributes attributes;
    return readAttributes(attributes) ? static_cast<int32_t>(attributes.GetFileSize()) : -1;
}

bool YxQXVFile::exists() { return Kwd::Io::File::IsFileExist(yxStringToKwdString(path_)); }

bool YxQXVFile::isDirectory()
{
    Kwd::Io::FileAttributes attributes;
    return readAttributes(attributes) && attributes.IsDirectory();
}

bool YxQXVFile::getFileTime(YxDateTime* created, YxDateTime* modified, YxDateTime* accessed)
{
    Kwd::Io::FileAttributes attributes;
    if (!readAttributes(attributes))
        return false;
    if (created)
        *created = kwdDateTimeToYxDateTime(attributes.GetDateTime());
    if (modified)
        *modified = kwdDateTimeToYxDateTime(attributes.GetLastModifiedTime());
    if (accessed)
        *accessed = kwdDateTimeToYxDateTime(attributes.GetLastModifiedTime());
    return true;
}

YxString YxQXVFile::getFileName()
{
    const uint32_t slash = path_.findLast(u'/');
    return slash == yx::kNpos ? path_ : path_.substring(slash + 1, path_.length() - slash - 1);
}

YxAbstractFile* YxQXVFile::getChild(const YxString& name)
{
    YxString childPath(path_.c_str(), static_cast<int32_t>(path_.length()));
    if (path_.length() == 0 || path_.text().getLastChar() != u'/')
        childPath.append(u'/');
    childPath.append(name);
    return instantiate(childPath);
}

YxAbstractFile* YxQXVFile::getParentFolder()
{
    uint32_t end = path_.length();
    if (end > 0 && path_.text().getLastChar() == u'/')
        --end;
    const uint32_t slash = end == 0 ? yx::kNpos : path_.findLast(u'/', end - 1);
    if (slash == yx::kNpos)
        return nullptr;
    // The parent of a folder at the top of the tree is the tree's root.
    return instantiate(slash == 0 ? YxString(u"/") : path_.substring(0, slash));
}

YxAbstractFile* YxQXVFile::getFirstChildFile()
{
    Kwd::Io::Directory directory;
    if (!record(directory.Construct(yxStringToKwdString(path_))))
        return nullptr;
    delete children_;
    children_ = directory.ReadN();
    if (!children_) {
        record(Kwd::GetLastResult());
        return nullptr;
    }
    return nextChild();
}

YxAbstractFile* YxQXVFile::getNextChildFile() { return children_ ? nextChild() : nullptr; }

YxAbstractFile* YxQXVFile::nextChild()
{
    while (record(children_->MoveNext())) {
        const Kwd::Io::DirEntry* entry = children_->GetCurrentDirEntry();
        if (entry && !isDotEntry(entry->GetName()))
            return getChild(kwdStringToYxString(entry->GetName()));
    }
    return nullptr;
}

bool YxQXVFile::createDir()
{
    if (YxAbstractFile* parent = getParentFolder()) {
        if (!parent->exists())
            parent->createDir();
        parent->release();
    }
    return record(Kwd::Io::Directory::Create(yxStringToKwdString(path_)));
}

bool YxQXVFile::deleteFile(bool)
{
    close();
    const Kwd::Base::String path = yxStringToKwdString(path_);
    Kwd::Io::FileAttributes attributes;
    // A name whose attributes cannot be read may still be a link (dangling, or leading out of
    // the root): it goes as a name, so that nothing is later written through it.
    if (!readAttributes(attributes))
        return record(Kwd::Io::File::Remove(path));
    if (attributes.IsDirectory())
        return record(Kwd::Io::Directory::Remove(path, true));
    return record(Kwd::Io::File::Remove(path));
}

YxResult YxQXVFile::rename(const YxString& oldPath, const YxString& newPath)
{
    record(Kwd::Io::File::Move(yxStringToKwdString(oldPath), yxStringToKwdString(newPath)));
    return getLastErrorCode();
}
