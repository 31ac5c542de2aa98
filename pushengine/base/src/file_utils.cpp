#include "yx/base/file_utils.h"

#include <cstring>

#include "yx/base/abstract_file.h"
#include "yx/base/blob.h"
#include "yx/base/datetime.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/file_results.h"
#include "yx/base/hash.h"
#include "yx/base/streams.h"

namespace {

constexpr unsigned char kMagic[4] = {'Q', 'B', 'I', 'N'};
constexpr uint32_t kInitialBuffer = 1024;

struct MimeRow {
    const char16_t* extension;
    const char16_t* type;
};

constexpr MimeRow kMimeTypes[] = {
    {u"html", u"text/html"},
    {u"htm", u"text/html"},
    {u"xml", u"text/xml"},
    {u"wml", u"text/vnd.wap.wml"},
    {u"txt", u"text/plain"},
    {u"java", u"text/plain"},
    {u"text", u"text/plain"},
    {u"c", u"text/plain"},
    {u"h", u"text/plain"},
    {u"css", u"text/plain"},
    {u"cpp", u"text/plain"},
    {u"hpp", u"text/plain"},
    {u"gif", u"image/gif"},
    {u"png", u"image/png"},
    {u"jpg", u"image/jpeg"},
    {u"jpeg", u"image/jpeg"},
    {u"bmp", u"image/bmp"},
    {u"tif", u"image/tiff"},
    {u"tiff", u"image/tiff"},
    {u"doc", u"application/msword"},
    {u"xls", u"application/vnd.ms-excel"},
    {u"ppt", u"application/vnd.ms-powerpoint"},
    {u"prc", u"application/vnd.palm"},
    {u"pdf", u"application/pdf"},
    {u"zip", u"application/zip"},
    {u"rtf", u"application/rtf"},
    {u"pdb", u"application/x-pilot"},
    {u"mp3", u"audio/x-mp3"},
    {u"wav", u"audio/x-wav"},
    {u"3gp", u"video/3gpp"},
    {u"3g2", u"video/3gpp2"},
    {u"mpg", u"video/mpeg"},
    {u"mpeg", u"video/mpeg"},
    {u"mjpg", u"video/x-motion-jpeg"},
};

void putLittleEndian(unsigned char* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t getLittleEndian(const unsigned char* at)
{
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

// A failure for a call that made no progress, even where the platform recorded none.
YxResult lastFailure(YxAbstractFile* file)
{
    const YxResult error = file->getLastErrorCode();
    return yx::failed(error) ? error : yx::kFailed;
}

YxResult writeFully(YxAbstractFile* file, const unsigned char* bytes, uint32_t count)
{
    while (count > 0) {
        const int32_t piece = static_cast<int32_t>(count > INT32_MAX ? INT32_MAX : count);
        const int32_t written = file->write(bytes, piece);
        if (written <= 0)
            return lastFailure(file);
        bytes += written;
        count -= static_cast<uint32_t>(written);
    }
    return yx::kOk;
}

// The bytes read until count or the end; -1 on a read error.
int64_t readFully(YxAbstractFile* file, unsigned char* bytes, uint32_t count)
{
    uint32_t done = 0;
    while (done < count) {
        const uint32_t rest = count - done;
        const int32_t got = file->read(bytes + done, static_cast<int32_t>(rest > INT32_MAX ? INT32_MAX : rest));
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<uint32_t>(got);
    }
    return done;
}

void fillHeader(unsigned char* header, const unsigned char* payload, uint32_t length)
{
    std::memcpy(header, kMagic, 4);
    putLittleEndian(header + 4, YxFileUtils::kVersion);
    putLittleEndian(header + 8, YxsuperFastHash(payload, static_cast<int>(length)));
    putLittleEndian(header + 12, length);
    putLittleEndian(header + 16, 0);
}

YxResult writePayload(YxAbstractFile* file, const unsigned char* payload, uint32_t length)
{
    unsigned char header[YxFileUtils::kHeaderSize];
    fillHeader(header, payload, length);
    YxResult result = writeFully(file, header, sizeof header);
    if (yx::succeeded(result))
        result = writeFully(file, payload, length);
    if (yx::succeeded(result))
        result = file->flush();
    return result;
}

bool modificationTime(const void* file, YxDateTime& time)
{
    return static_cast<YxAbstractFile*>(const_cast<void*>(file))->getFileTime(nullptr, &time, nullptr) &&
           !time.isNull();
}

}  // namespace

YxResult YxFileUtils::writeToBinaryFile(YxAbstractFile* file, const YxObject& object)
{
    if (!file)
        return yx::kInvalidParameter;
    if (!file->create(1, YxAbstractFile::kRead | YxAbstractFile::kWrite))
        return lastFailure(file);
    YxDynamicBufferOutputStream out(kInitialBuffer);
    YxResult result = object.serializeAll(&out);
    if (yx::succeeded(result))
        result = writePayload(file, out.getBuffer(), out.getLength());
    file->close();
    return result;
}

YxResult YxFileUtils::writeBinaryImage(const YxObject& object, YxDynamicBufferOutputStream* out)
{
    // The header goes first, so the payload is serialised once, in place.
    const uint32_t start = out->getLength();
    const unsigned char placeholder[kHeaderSize] = {};
    YxResult result = out->write(placeholder, kHeaderSize);
    if (yx::succeeded(result))
        result = object.serializeAll(out);
    if (yx::succeeded(result)) {
        unsigned char* header = out->getBuffer() + start;
        fillHeader(header, header + kHeaderSize, out->getLength() - start - kHeaderSize);
    }
    return result;
}

YxResult YxFileUtils::readFromBinaryFile(YxAbstractFile* file, YxObject& object)
{
    return readBinaryFile(file, &object);
}

YxResult YxFileUtils::verifyBinaryFile(YxAbstractFile* file) { return readBinaryFile(file, nullptr); }

YxResult YxFileUtils::removeName(YxAbstractFile& file)
{
    if (file.deleteFile())
        return yx::kOk;
    const YxResult error = file.getLastErrorCode();
    if (error == yx::kFileNotFound)
        return yx::kNotFound;
    return yx::failed(error) ? error : yx::kFileError;
}

YxResult YxFileUtils::removeIfThere(YxAbstractFile& file)
{
    const YxResult removed = removeName(file);
    return removed == yx::kNotFound ? yx::kOk : removed;
}

// Checks header, size and hash; with an object, also parses the payload into it.
YxResult YxFileUtils::readBinaryFile(YxAbstractFile* file, YxObject* object)
{
    if (!file)
        return yx::kInvalidParameter;
    if (!file->open(0, YxAbstractFile::kRead))
        return lastFailure(file);
    const auto verdict = [&]() -> YxResult {
        unsigned char header[kHeaderSize];
        const int64_t got = readFully(file, header, kHeaderSize);
        if (got < 0)
            return lastFailure(file);
        const uint32_t length = getLittleEndian(header + 12);
        if (got < kHeaderSize || std::memcmp(header, kMagic, 4) != 0 || getLittleEndian(header + 4) != kVersion ||
            file->getSize() != int64_t{length} + kHeaderSize)
            return yx::kPersistenceCorrupted;
        YxBlob payload(length);
        if (length > 0 && !payload.getData())
            return yx::kOutOfMemory;
        const int64_t read = readFully(file, payload.getData(), length);
        if (read < 0)
            return lastFailure(file);
        if (read < length ||
            YxsuperFastHash(payload.getData(), static_cast<int>(length)) != getLittleEndian(header + 8))
            return yx::kPersistenceCorrupted;
        if (!object)
            return yx::kOk;
        YxMemoryBufferInputStream in(payload.getData(), length);
        YxResult result = yx::kOk;
        *object = YxObject::createFromStream(&in, &result);
        return result;
    }();
    file->close();
    return verdict;
}

int YxFileUtils::fileModificationTimeComparator(const void* a, const void* b)
{
    YxDateTime first, second;
    if (!modificationTime(a, first))
        return -1;
    if (!modificationTime(b, second))
        return 1;
    const int64_t x = first.getMillisValue(), y = second.getMillisValue();
    return x < y ? -1 : x > y ? 1 : 0;
}

int YxFileUtils::fileSizeComparator(const void* a, const void* b)
{
    const int32_t x = static_cast<YxAbstractFile*>(const_cast<void*>(a))->getSize();
    const int32_t y = static_cast<YxAbstractFile*>(const_cast<void*>(b))->getSize();
    return x < y ? -1 : x > y ? 1 : 0;
}

YxString YxFileUtils::fileTypeFromExtension(const YxString& extension)
{
    if (extension.isNull() || extension.length() == 0)
        return YxString(YxObject());
    for (const MimeRow& row : kMimeTypes)
        if (qxv_wcsicmp(row.extension, extension.c_str()) == 0)
            return YxString(row.type);
    return YxString(YxObject());
}

YxString YxFileUtils::fileExtensionFromType(const YxString& type)
{
    if (type.isNull())
        return YxString(YxObject());
    for (const MimeRow& row : kMimeTypes)
        if (YxWideString(row.type) == type.text())
            return YxString(row.extension);
    return YxString(YxObject());
}
