#include "yx/transport/blob_builder.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "transport_log.h"
#include "yx/base/error_string.h"
#include "yx/base/file_results.h"
#include "yx/base/file_streams.h"

using namespace yx::blob;

namespace {

yx::transport::TransportLog log() { return yx::transport::TransportLog("appcommon.blobbuilder"); }

constexpr unsigned char kMagic[16] = {0x81, 0x18, 0x01, 0x8B, 0xBF, 0xD8, 0x40, 0xB2,
                                      0x86, 0x80, 0x4D, 0xA7, 0x0E, 0x8A, 0x35, 0x2F};

void put32(unsigned char* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t get32(const unsigned char* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// end = start + length, false when that passes 2^32.
bool addWithin(uint32_t start, uint32_t length, uint32_t* end)
{
    if (length > 0xFFFFFFFFu - start)
        return false;
    *end = start + length;
    return true;
}

uint32_t fragmentEnd(const YxBlobBuilder::FragmentHeader* f) { return f->startPosition + f->size; }

// The result's name; call .c_str() on it inside the logging expression.
auto errorText(YxResult r) { return getYxErrorString(r); }

// The bytes of a name with its terminating zero unit, UTF-16 little-endian.
std::vector<unsigned char> nameBytes(const YxString& name)
{
    std::vector<unsigned char> bytes((name.length() + 1) * 2, 0);
    for (uint32_t i = 0; i < name.length(); ++i) {
        bytes[2 * i] = static_cast<unsigned char>(name.c_str()[i]);
        bytes[2 * i + 1] = static_cast<unsigned char>(name.c_str()[i] >> 8);
    }
    return bytes;
}

void appendLine(YxString& text, const char* label, int64_t value)
{
    text.append(YxString(label, -1, YxStringEncoding::UTF8));
    text.append(YxString(std::to_string(value).c_str(), -1, YxStringEncoding::UTF8));
    text.append(u"\n");
}

}  // namespace

// ---- sections ----

YxBlobBuilder::InMemorySectionHeader::~InMemorySectionHeader()
{
    for (FragmentHeader* f : ordered)
        delete f;
    if (externalFile)
        externalFile->release();
}

uint32_t YxBlobBuilder::InMemorySectionHeader::getActualBytes() const
{
    if (isRemoved())
        return 0;
    uint32_t sum = 0;
    for (const FragmentHeader* f : ordered)
        sum += f->size;  // fragments never overlap, so the sum stays below 2^32
    return sum;
}

bool YxBlobBuilder::InMemorySectionHeader::isComplete() const
{
    if (!isDeclared())
        return false;
    if (isRemoved())
        return true;
    return totalBytes != kUnknownSize && getActualBytes() >= totalBytes;
}

void YxBlobBuilder::InMemorySectionHeader::insertOrdered(FragmentHeader* fragment)
{
    auto at = std::upper_bound(ordered.begin(), ordered.end(), fragment->startPosition,
                               [](uint32_t start, const FragmentHeader* f) { return start < f->startPosition; });
    ordered.insert(at, fragment);
    fileOrder.push_back(fragment);
}

void YxBlobBuilder::InMemorySectionHeader::dropFragment(FragmentHeader* fragment)
{
    ordered.erase(std::find(ordered.begin(), ordered.end(), fragment));
    fileOrder.erase(std::find(fileOrder.begin(), fileOrder.end(), fragment));
    delete fragment;
}

void YxBlobBuilder::InMemorySectionHeader::dump(YxString& text) const
{
    text.append(u"\n  Section Header ****");
    text.append(u"  File name: ");
    text.append(externalFileName);
    text.append(u"\n");
    appendLine(text, "  File location: ", locationOnFile);
    appendLine(text, "  Section id size: ", sectionId.getSize());
    text.append(u"  Section id: ");
    static const char16_t* digits = u"0123456789ABCDEF";
    for (uint32_t i = 0; i < sectionId.getSize(); ++i) {
        const char16_t pair[3] = {digits[sectionId.getData()[i] >> 4], digits[sectionId.getData()[i] & 15], 0};
        text.append(pair);
    }
    text.append(u"\n  On file section header ****\n");
    char flagText[16];
    std::snprintf(flagText, sizeof flagText, "%x", flags);
    text.append(u"  Flags: ");
    text.append(YxString(flagText, -1, YxStringEncoding::UTF8));
    text.append(u"\n");
    appendLine(text, "  Total bytes: ", totalBytes);
    appendLine(text, "  First data fragment: ", firstDataFragment);
    appendLine(text, "  Next section header: ", nextSectionHeader);
    appendLine(text, "  Section id size: ", sectionIdSize);
    appendLine(text, "  File name size: ", fileNameSize);
    text.append(u"  Ordered fragment headers:\n ");
    for (const FragmentHeader* f : ordered) {
        text.append(u"    Fragment Header:\n");
        appendLine(text, "  Start position: ", f->startPosition);
        appendLine(text, "  Size: ", f->size);
        appendLine(text, "  Location on file: ", f->locationOnFile);
        appendLine(text, "  Next data fragment: ", f->nextDataFragment);
    }
    text.append(u"  Fileorder fragment headers:\n ");
    for (const FragmentHeader* f : fileOrder) {
        text.append(u"    Fragment Header:\n");
        appendLine(text, "  Start position: ", f->startPosition);
        appendLine(text, "  Location on file: ", f->locationOnFile);
        appendLine(text, "  Size: ", f->size);
        appendLine(text, "  Next data fragment: ", f->nextDataFragment);
    }
}

// ---- life ----

YxBlobBuilder::YxBlobBuilder(const YxString& path) : path_(path), file_(YxAbstractFile::instantiate(path))
{
    if (!file_)
        log().error("Out of memory when creating YxBlobBuilder.");
}

YxBlobBuilder::~YxBlobBuilder()
{
    for (InMemorySectionHeader* s : sections_)
        delete s;
    if (file_)
        file_->release();
}

YxResult YxBlobBuilder::checkInitialized(const char* method) const
{
    if (initialized_)
        return yx::kOk;
    log().error("Call to uninitialized YxBlobBuilder object's method '%s'", method);
    return yx::kInvalidState;
}

YxResult YxBlobBuilder::fileError(YxAbstractFile* file) const
{
    const YxResult r = file ? file->getLastErrorCode() : yx::kFailed;
    return yx::failed(r) ? r : yx::kFailed;
}

YxResult YxBlobBuilder::initialize()
{
    log().debug("Initializing YxBlobBuilder.");
    if (initialized_) {
        log().error("Attempted to initialize YxBlobBuilder twice.");
        return yx::kInvalidState;
    }
    if (initializationFailed_) {
        log().error("This BlobBuilder's initialization call has failed before and it cannot be initialized.");
        return yx::kInvalidState;
    }
    if (!file_) {
        log().error("Data file was not created in the constructor, likely due to out of memory.");
        return yx::kOutOfMemory;
    }
    initializationFailed_ = true;
    if (file_->exists() && file_->getSize() > 0) {
        dataFileExists_ = true;
        if (!file_->open(0, YxAbstractFile::kRead | YxAbstractFile::kWrite)) {
            log().error("Opening file failed. File: %ls Error: %s Platform Error: %d", path_.c_str(),
                        errorText(fileError(file_)).c_str(), file_->getPlatformLastErrorCode());
            return fileError(file_);
        }
        const YxResult r = readHeaders();
        if (yx::failed(r))
            return r;
    } else {
        log().debug("BlobBuilder data file does not exist. It will be created on demand.");
    }
    initializationFailed_ = false;
    initialized_ = true;
    log().debug("YxBlobBuilder initialization complete.");
    return yx::kOk;
}

// ---- writing ----

YxResult YxBlobBuilder::writeAt(YxAbstractFile* file, uint32_t position, const unsigned char* bytes, uint32_t length)
{
    if (position > 0x7FFFFFFFu || file->seek(static_cast<int32_t>(position), YxAbstractFile::kFromStart) < 0)
        return fileError(file);
    if (file->write(bytes, static_cast<int32_t>(length)) != static_cast<int32_t>(length))
        return fileError(file);
    return yx::kOk;
}

YxResult YxBlobBuilder::ensureDataFile() { return dataFileExists_ ? yx::kOk : createDataFile(); }

YxResult YxBlobBuilder::createDataFile()
{
    log().debug("Creating new data file: %ls", path_.c_str());
    if (file_->exists()) {
        if (file_->getSize() > 0)
            log().warning(
                "BlobBuilder encountered a data file with previous content but no data file or empty data "
                "file was expected: %ls",
                path_.c_str());
        log().debug("Deleting existing data file before creating a new one: %ls", path_.c_str());
        if (!file_->deleteFile()) {
            log().error("Failed to delete previous data file: %ls Error: %s Platform error: %d", path_.c_str(),
                        errorText(fileError(file_)).c_str(), file_->getPlatformLastErrorCode());
            return fileError(file_);
        }
    }
    if (!file_->create(1, YxAbstractFile::kRead | YxAbstractFile::kWrite)) {
        log().error("Failed to create new data file: %ls Error: %s Platform error: %d", path_.c_str(),
                    errorText(fileError(file_)).c_str(), file_->getPlatformLastErrorCode());
        return fileError(file_);
    }
    if (fileFlags_ & kFilePreallocated) {
        log().debug("Setting file size: %d", totalBytes_);
        if (totalBytes_ > 0x7FFFFFFFu || !file_->setFileSize(static_cast<int32_t>(totalBytes_))) {
            log().error("Failed to set file size. Error: %s Platform error: %d", errorText(fileError(file_)).c_str(),
                        file_->getPlatformLastErrorCode());
            return totalBytes_ > 0x7FFFFFFFu ? kDiskFull : fileError(file_);
        }
    }
    firstSection_ = 0;
    const YxResult r = writeFileHeader();
    if (yx::failed(r))
        return r;
    log().debug("Data file created");
    dataFileExists_ = true;
    return yx::kOk;
}

YxResult YxBlobBuilder::writeFileHeader()
{
    fileEnd_ = std::max(fileEnd_, kFileHeaderSize);
    lastWritten_ = YxDateTime::now(false).getMillisValue();
    unsigned char header[kFileHeaderSize] = {};
    std::copy(kMagic, kMagic + 16, header);
    put32(header + 16, kVersion);
    put32(header + 20, fileFlags_);
    put32(header + 24, builderId_);
    put32(header + 28, customInfo_);
    put32(header + 32, static_cast<uint32_t>(lastWritten_));
    put32(header + 36, static_cast<uint32_t>(static_cast<uint64_t>(lastWritten_) >> 32));
    put32(header + 40, totalBytes_);
    put32(header + 44, fileEnd_);
    put32(header + 48, firstSection_);
    put32(header + 52, reserved_);
    const YxResult r = writeAt(file_, 0, header, kFileHeaderSize);
    if (yx::failed(r)) {
        log().error("Writing file header failed. File: %ls Error: %s Platform error: %d", path_.c_str(),
                    errorText(r).c_str(), file_->getPlatformLastErrorCode());
        return r;
    }
    headerFileEnd_ = fileEnd_;
    return yx::kOk;
}

YxResult YxBlobBuilder::writeSectionHeader(InMemorySectionHeader* section)
{
    if (section->sectionIdSize != section->sectionId.getSize()) {
        log().error(
            "In-memory section header's section id size %u does not match the section header structure's id "
            "size %u.",
            section->sectionId.getSize(), section->sectionIdSize);
        return yx::kInvalidState;
    }
    if (section->fileNameSize != section->externalFileName.length()) {
        log().error("Discrepancy with fileNameSizes. Header: %u OnDiskHeader: %u", section->externalFileName.length(),
                    section->fileNameSize);
        return yx::kInvalidState;
    }
    const bool isNew = section->locationOnFile == 0;
    const uint32_t location = isNew ? fileEnd_ : section->locationOnFile;
    uint32_t end = 0;
    if (!isNew && (!addWithin(location, kSectionHeaderSize + section->sectionIdSize, &end) || end > fileEnd_)) {
        log().error(
            "Trying to update section header but the update would cause a write outside file range. The "
            "file or section header data must be corrupt.");
        return yx::kPersistenceCorrupted;
    }
    unsigned char header[kSectionHeaderSize];
    put32(header, section->flags);
    put32(header + 4, section->totalBytes);
    put32(header + 8, section->declaredBytes);
    put32(header + 12, section->firstDataFragment);
    put32(header + 16, section->nextSectionHeader);
    put32(header + 20, section->sectionIdSize);
    put32(header + 24, section->fileNameSize);
    YxResult r = writeAt(file_, location, header, kSectionHeaderSize);
    if (yx::failed(r)) {
        log().error("Writing section header failed to file: %ls Position: %d Error: %s Platform error: %d",
                    path_.c_str(), location, errorText(r).c_str(), file_->getPlatformLastErrorCode());
        return r;
    }
    if (!isNew)
        return yx::kOk;  // ids and names never change once written
    const std::vector<unsigned char> name =
        section->fileNameSize ? nameBytes(section->externalFileName) : std::vector<unsigned char>();
    if (section->sectionIdSize &&
        file_->write(section->sectionId.getData(), static_cast<int32_t>(section->sectionIdSize)) !=
            static_cast<int32_t>(section->sectionIdSize)) {
        log().error("Writing section header id failed in file: %ls error: %s Platform error: %d", path_.c_str(),
                    errorText(fileError(file_)).c_str(), file_->getPlatformLastErrorCode());
        return fileError(file_);
    }
    if (!name.empty() &&
        file_->write(name.data(), static_cast<int32_t>(name.size())) != static_cast<int32_t>(name.size())) {
        log().error("Writing section header external file name failed in file: %ls error: %s Platform error: %d",
                    path_.c_str(), errorText(fileError(file_)).c_str(), file_->getPlatformLastErrorCode());
        return fileError(file_);
    }
    const uint32_t previousEnd = fileEnd_;
    section->locationOnFile = location;
    fileEnd_ = location + kSectionHeaderSize + section->sectionIdSize + static_cast<uint32_t>(name.size());
    // Link it behind the section before it, or make it the file's first.
    auto self = std::find(sections_.begin(), sections_.end(), section);
    if (firstSection_ != 0) {
        if (self == sections_.begin() || self == sections_.end()) {
            log().error(
                "Tried to update previous section header when adding a new one but previous section header "
                "was not found.");
            section->locationOnFile = 0;
            fileEnd_ = previousEnd;
            return yx::kInvalidState;
        }
        InMemorySectionHeader* previous = *(self - 1);
        const uint32_t old = previous->nextSectionHeader;
        previous->nextSectionHeader = location;
        r = writeSectionHeader(previous);
        if (yx::failed(r)) {
            previous->nextSectionHeader = old;
            section->locationOnFile = 0;
            fileEnd_ = previousEnd;
            return r;
        }
    } else {
        firstSection_ = location;
        r = writeFileHeader();
        if (yx::failed(r)) {
            firstSection_ = 0;
            section->locationOnFile = 0;
            fileEnd_ = previousEnd;
            return r;
        }
    }
    log().debug("Section header written.");
    return yx::kOk;
}

YxResult YxBlobBuilder::writeFragmentHeader(const FragmentHeader& fragment)
{
    unsigned char header[kFragmentHeaderSize];
    put32(header, fragment.startPosition);
    put32(header + 4, fragment.locationOnFile);
    put32(header + 8, fragment.nextDataFragment);
    put32(header + 12, fragment.size);
    const YxResult r = writeAt(file_, fragment.locationOnFile, header, kFragmentHeaderSize);
    if (yx::failed(r))
        log().error("Could not write fragment header. File: %ls, Location: %u Bytes: %u Error: %s Platform error: %d",
                    path_.c_str(), fragment.locationOnFile, kFragmentHeaderSize, errorText(r).c_str(),
                    file_->getPlatformLastErrorCode());
    return r;
}

YxResult YxBlobBuilder::writeFragment(InMemorySectionHeader* section, FragmentHeader* fragment, uint32_t sourceOffset,
                                      YxInputStream* stream, const YxBlob* data)
{
    log().debug("Writing section fragment. DataStartPosition: %u Bytes: %u", fragment->startPosition, fragment->size);
    if (fragment->size == 0) {
        log().error("Ordered to write a fragment of lenght 0.");
        return yx::kInvalidParameter;
    }
    const uint32_t before = fileEnd_;
    uint32_t end = 0;
    if (!addWithin(fileEnd_, kFragmentHeaderSize + (section->holdsBytesInline() ? fragment->size : 0), &end) ||
        end > 0x7FFFFFFFu)
        return kDiskFull;
    fragment->locationOnFile = fileEnd_;
    fragment->nextDataFragment = 0;
    YxResult r = writeFragmentHeader(*fragment);
    if (yx::failed(r))
        return r;
    fileEnd_ += kFragmentHeaderSize;
    if (!section->onlyTracksOffsets) {
        YxAbstractFile* target = section->externalFile ? section->externalFile : file_;
        const uint32_t position = section->externalFile ? fragment->startPosition : fileEnd_;
        if (data) {
            r = writeAt(target, position, data->getData() + sourceOffset, fragment->size);
        } else {
            unsigned char buffer[kStreamBufferSize];
            r = stream->skipAll(sourceOffset);
            if (yx::failed(r))
                log().error("Failed to skip %d bytes from dataStream.", sourceOffset);
            for (uint32_t done = 0; yx::succeeded(r) && done < fragment->size;) {
                uint32_t got = 0;
                r = stream->read(buffer, std::min(kStreamBufferSize, fragment->size - done), &got);
                if (yx::failed(r) || got == 0) {
                    log().error("Could not write fragment data because reading from data stream failed. Error: %s",
                                errorText(r).c_str());
                    r = yx::failed(r) ? r : yx::kNotEnoughData;
                    break;
                }
                r = writeAt(target, position + done, buffer, got);
                done += got;
            }
        }
        if (yx::failed(r)) {
            log().error("Writing data failed. File: %ls Bytes: %u, Error: %s Platform error: %d", path_.c_str(),
                        fragment->size, errorText(r).c_str(), target->getPlatformLastErrorCode());
            fileEnd_ = before;
            return r;
        }
        if (!section->externalFile)
            fileEnd_ += fragment->size;
    }
    log().debug("Updating previous fragment header.");
    if (!section->fileOrder.empty()) {
        FragmentHeader* last = section->fileOrder.back();
        last->nextDataFragment = fragment->locationOnFile;
        r = writeFragmentHeader(*last);
        if (yx::failed(r)) {
            last->nextDataFragment = 0;
            fileEnd_ = before;
            return r;
        }
    } else {
        section->firstDataFragment = fragment->locationOnFile;
        r = writeSectionHeader(section);
        if (yx::failed(r)) {
            log().error("Modifying section header failed.");
            section->firstDataFragment = 0;
            fileEnd_ = before;
            return r;
        }
    }
    return yx::kOk;
}

// ---- the builder's information ----

YxResult YxBlobBuilder::setInfo(long builderId, uint32_t totalBytes, bool preallocate)
{
    YxResult r = checkInitialized("setInfo");
    if (yx::failed(r))
        return r;
    log().debug("Setting BlobBuilder info.");
    if (fileFlags_ & kFileInfoFinal) {
        log().warning("Setinfo called twice, but info cannot be changed later.");
        if (static_cast<uint32_t>(builderId) != builderId_) {
            log().error(
                "BlobBuilder's information has already been set and cannot be changed later. BuilderId did "
                "not match.");
            return yx::kInvalidState;
        }
        if (totalBytes != 0 && totalBytes != totalBytes_) {
            log().error(
                "BlobBuilder's information has already been set and cannot be changed later. TotalBytes did "
                "not match.");
            return yx::kInvalidState;
        }
        return yx::kOk;
    }
    bool writeHeader = false;
    if (preallocate) {
        fileFlags_ |= kFilePreallocated;
        if (dataFileExists_ && static_cast<uint64_t>(file_->getSize()) < uint64_t(totalBytes) + kPreallocationSlack) {
            const uint64_t size = uint64_t(totalBytes) + kPreallocationSlack;
            if (size > 0x7FFFFFFFu || !file_->setFileSize(static_cast<int32_t>(size))) {
                log().error("Failed to set file size to new value: %d Error: %s Platform Error: %d",
                            static_cast<int>(size), errorText(fileError(file_)).c_str(),
                            file_->getPlatformLastErrorCode());
                return size > 0x7FFFFFFFu ? kDiskFull : fileError(file_);
            }
            writeHeader = true;
        }
    }
    totalBytes_ = totalBytes;
    r = ensureDataFile();
    if (yx::failed(r))
        return r;
    if (static_cast<uint32_t>(builderId) != builderId_) {
        builderId_ = static_cast<uint32_t>(builderId);
        writeHeader = true;
    }
    return writeHeader ? writeFileHeader() : yx::kOk;
}

YxResult YxBlobBuilder::setAdditionalCustomInfo(uint32_t info)
{
    YxResult r = checkInitialized("setAdditionalCustomInfo");
    if (yx::failed(r))
        return r;
    log().debug("Setting additional custom info: %d", info);
    r = ensureDataFile();
    if (yx::failed(r))
        return r;
    if (info == customInfo_) {
        log().debug("No changes. No need to save.");
        return yx::kOk;
    }
    const uint32_t old = customInfo_;
    customInfo_ = info;
    r = writeFileHeader();
    if (yx::failed(r))
        customInfo_ = old;
    return r;
}

YxResult YxBlobBuilder::getAdditionalCustomInfo(uint32_t* info)
{
    const YxResult r = checkInitialized("getAdditionalCustomInfo");
    if (yx::succeeded(r) && info)
        *info = dataFileExists_ ? customInfo_ : 0;
    return r;
}

const char16_t* YxBlobBuilder::getDataFileName() const
{
    if (!file_) {
        log().error("Data file was not created in the constructor, likely due to out of memory.");
        return nullptr;
    }
    return path_.c_str();
}

YxResult YxBlobBuilder::markDataFileForDeletion()
{
    if (!file_) {
        log().error("markDataFileForDeletion: data file does not exist");
        return yx::kFileNotFound;
    }
    file_->markForDeletion();
    return yx::kOk;
}

YxResult YxBlobBuilder::getInfo(long* builderId, uint32_t* totalBytes, uint32_t* sumOfSectionTotals,
                                uint32_t* sumOfActualBytes, uint32_t* fragmentCount, YxDateTime* lastWritten)
{
    const YxResult r = checkInitialized("getInfo");
    if (yx::failed(r))
        return r;
    uint32_t totals = 0, actual = 0, fragments = 0;
    for (const InMemorySectionHeader* s : sections_) {
        if (!s->isRemoved())
            totals += s->totalBytes;
        actual += s->getActualBytes();
        fragments += static_cast<uint32_t>(s->ordered.size());
    }
    if (builderId)
        *builderId = static_cast<long>(builderId_);
    if (totalBytes)
        *totalBytes = totalBytes_;
    if (sumOfSectionTotals)
        *sumOfSectionTotals = totals;
    if (sumOfActualBytes)
        *sumOfActualBytes = actual;
    if (fragmentCount)
        *fragmentCount = fragments;
    if (lastWritten)
        *lastWritten = YxDateTime(lastWritten_);
    return yx::kOk;
}

// ---- sections ----

YxResult YxBlobBuilder::getSection(const YxBlob& id, InMemorySectionHeader** section)
{
    for (InMemorySectionHeader* s : sections_)
        if (s->sectionId.equals(id)) {
            *section = s;
            return yx::kOk;
        }
    *section = nullptr;
    return yx::kNotFound;
}

YxAbstractFile* YxBlobBuilder::getSectionFile(const YxBlob& id)
{
    InMemorySectionHeader* s = nullptr;
    return yx::succeeded(getSection(id, &s)) ? s->externalFile : nullptr;
}

YxString YxBlobBuilder::resolveExternalName(const YxString& name) const
{
    const char16_t separator = file_->getPathSeparatorChar();
    for (uint32_t i = 0; i < name.length(); ++i)
        if (name.c_str()[i] == separator)
            return name;
    log().debug(
        "Given file name '%ls' does not seem to contain a path. Expecting it to reside in same directory as "
        "the primary file.",
        name.c_str());
    uint32_t cut = path_.length();
    while (cut > 0 && path_.c_str()[cut - 1] != separator)
        --cut;
    YxString full(path_.c_str(), static_cast<int32_t>(cut));
    full.append(name);
    return full;
}

// An external file the builder opens must be a plain name beside its own file: a file read
// back never steers it elsewhere.
bool YxBlobBuilder::liesInOwnDirectory(const YxString& path) const
{
    const char16_t separator = file_->getPathSeparatorChar();
    uint32_t cut = path_.length();
    while (cut > 0 && path_.c_str()[cut - 1] != separator)
        --cut;
    if (path.length() <= cut)
        return false;
    for (uint32_t i = 0; i < cut; ++i)
        if (path.c_str()[i] != path_.c_str()[i])
            return false;
    const YxString base(path.c_str() + cut, static_cast<int32_t>(path.length() - cut));
    for (uint32_t i = 0; i < base.length(); ++i)
        if (base.c_str()[i] == separator || base.c_str()[i] == 0)
            return false;
    return !base.equals(YxString(u".")) && !base.equals(YxString(u"..")) && !path.equals(path_);
}

YxResult YxBlobBuilder::openExternalFile(InMemorySectionHeader* section, bool create)
{
    const YxString full = resolveExternalName(section->externalFileName);
    if (!liesInOwnDirectory(full)) {
        log().error("External file outside the builder's directory refused: %ls", full.c_str());
        return create ? yx::kInvalidParameter : yx::kPersistenceCorrupted;
    }
    section->externalFile = YxAbstractFile::instantiate(full);
    if (!section->externalFile) {
        log().error("Out of memory error or file error when attempting to create file: %ls", full.c_str());
        return yx::kFailed;
    }
    const uint32_t access = YxAbstractFile::kRead | YxAbstractFile::kWrite;
    if (create) {
        if (section->externalFile->exists())
            log().warning("Section file already exists. Attempting to overwriting it. File: %ls", full.c_str());
        log().debug("Creating section file: %ls", full.c_str());
        if (!section->externalFile->create(1, access)) {
            log().error("Creating file failed. File: %ls Error:%s Platform error: %d", full.c_str(),
                        errorText(fileError(section->externalFile)).c_str(),
                        section->externalFile->getPlatformLastErrorCode());
            return fileError(section->externalFile);
        }
    } else if (!section->externalFile->open(1, access)) {
        log().error("Opening file failed. File: %ls Error: %s Platform error: %d", full.c_str(),
                    errorText(fileError(section->externalFile)).c_str(),
                    section->externalFile->getPlatformLastErrorCode());
        return fileError(section->externalFile);
    }
    return yx::kOk;
}

YxResult YxBlobBuilder::addSection(const YxBlob& id, uint32_t totalBytes, bool trackOffsetsOnly,
                                   const YxString& fileName)
{
    YxResult r = checkInitialized("addSection");
    if (yx::failed(r))
        return r;
    const bool named = !fileName.isNull() && fileName.length() > 0;
    log().debug("Adding a new section.");
    if (named && trackOffsetsOnly) {
        log().error(
            "Attempted to add a section with external fileName '%ls' to a BlobBuilder that is only tracking "
            "offsets. (no data saving)",
            fileName.c_str());
        return yx::kInvalidParameter;
    }
    if (id.isNull() || id.getSize() == 0)
        return yx::kInvalidParameter;
    r = ensureDataFile();
    if (yx::failed(r))
        return r;
    InMemorySectionHeader* existing = nullptr;
    getSection(id, &existing);
    if (!existing) {
        log().debug("No previously appended data found. Adding new section.");
        auto* section = new InMemorySectionHeader;
        section->sectionId = id;
        section->sectionIdSize = id.getSize();
        section->flags = kSectionDeclared | (trackOffsetsOnly ? kSectionTracksOffsetsOnly : 0);
        section->totalBytes = section->declaredBytes = totalBytes;
        section->onlyTracksOffsets = trackOffsetsOnly || (fileFlags_ & kFileTracksOffsetsOnly);
        if (named) {
            section->externalFileName = fileName;
            section->fileNameSize = fileName.length();
            r = openExternalFile(section, true);
            if (yx::succeeded(r) && totalBytes != kUnknownSize &&
                (totalBytes > 0x7FFFFFFFu || !section->externalFile->setFileSize(static_cast<int32_t>(totalBytes)))) {
                log().error("Resizing  file failed. File: %ls Error: %s Platform error: %d", fileName.c_str(),
                            errorText(fileError(section->externalFile)).c_str(), 0);
                r = totalBytes > 0x7FFFFFFFu ? kDiskFull : fileError(section->externalFile);
                section->externalFile->deleteFile();
            }
            if (yx::failed(r)) {
                delete section;
                return r;
            }
        }
        sections_.push_back(section);
        r = writeSectionHeader(section);
        if (yx::failed(r)) {
            sections_.pop_back();
            if (section->externalFile)
                section->externalFile->markForDeletion();
            delete section;
            return r;
        }
    } else {
        if (existing->getActualBytes() > totalBytes) {
            log().error(
                "Tried to set total bytes to a value that is smaller than currently received data. Attempted "
                "value: %d actual bytes: %d",
                totalBytes, existing->getActualBytes());
            return yx::kInvalidParameter;
        }
        log().debug("Found previously appended data for section.");
        if (existing->isDeclared()) {
            log().warning("AddSection called twice. No changes are possible.");
            const bool sameName = named ? existing->externalFileName.equals(fileName) : existing->fileNameSize == 0;
            if (existing->declaredBytes != totalBytes || !sameName) {
                log().error("Attempted to add a section twice with different information.");
                return yx::kInvalidParameter;
            }
            return yx::kOk;
        }
        if (named) {
            log().error(
                "Attempted to add a new section to external file but data has already been appended to "
                "primary data file.");
            return yx::kInvalidState;
        }
        const uint32_t oldFlags = existing->flags, oldTotal = existing->totalBytes,
                       oldDeclared = existing->declaredBytes;
        existing->totalBytes = existing->declaredBytes = totalBytes;
        existing->flags |= kSectionDeclared;
        r = writeSectionHeader(existing);
        if (yx::failed(r)) {
            log().error("Modifying section header failed.");
            existing->flags = oldFlags;
            existing->totalBytes = oldTotal;
            existing->declaredBytes = oldDeclared;
            return r;
        }
    }
    r = writeFileHeader();
    complete_ = false;
    log().debug("Adding section header complete.");
    return r;
}

YxResult YxBlobBuilder::setAccurateSectionSize(const YxBlob& id, uint32_t size)
{
    YxResult r = checkInitialized("setAccurateSectionSize");
    if (yx::failed(r))
        return r;
    InMemorySectionHeader* s = nullptr;
    if (yx::failed(getSection(id, &s)))
        return yx::kNotFound;
    if (size < s->getActualBytes()) {
        log().error(
            "Tried to set accurate section size to a value that is smaller than currently received data. "
            "Attempted value: %d actual bytes: %d",
            size, s->getActualBytes());
        return yx::kInvalidParameter;
    }
    if (size > s->totalBytes) {
        log().error("Tried to set accurate section size to: %d. This is larger than current total bytes value: %d",
                    size, s->totalBytes);
        return yx::kInvalidParameter;
    }
    // Fragments already written must lie inside the size: a shorter total never leaves bytes past it.
    if (!s->ordered.empty() && size < fragmentEnd(s->ordered.back()) &&
        std::any_of(s->ordered.begin(), s->ordered.end(),
                    [size](const FragmentHeader* f) { return fragmentEnd(f) > size; }))
        return yx::kInvalidParameter;
    if (s->externalFile) {
        if (size > 0x7FFFFFFFu || !s->externalFile->setFileSize(static_cast<int32_t>(size))) {
            const YxResult failure = size > 0x7FFFFFFFu ? kDiskFull : fileError(s->externalFile);
            log().error("Failed to set external file size to: %d. Error: %s", size, errorText(failure).c_str());
            return failure;
        }
    }
    const uint32_t oldTotal = s->totalBytes, oldFlags = s->flags;
    s->totalBytes = size;
    s->flags |= kSectionAccurateSize;
    r = writeSectionHeader(s);
    if (yx::failed(r)) {
        log().error("Modifying section header failed.");
        s->totalBytes = oldTotal;
        s->flags = oldFlags;
    }
    return r;
}

YxResult YxBlobBuilder::markSectionAsRemoved(const YxBlob& id)
{
    YxResult r = checkInitialized("markSectionAsRemoved");
    if (yx::failed(r))
        return r;
    log().debug("Removing section");
    InMemorySectionHeader* s = nullptr;
    if (yx::failed(getSection(id, &s))) {
        log().error("Could not find section header to delete.");
        return yx::kNotFound;
    }
    const uint32_t old = s->flags;
    s->flags |= kSectionRemoved;
    r = writeSectionHeader(s);
    if (yx::succeeded(r))
        r = writeFileHeader();
    if (yx::failed(r)) {
        log().error("Removing section failed. Result: %d", r);
        s->flags = old;
    }
    return r;
}

YxResult YxBlobBuilder::hasSectionBeenDeleted(const YxBlob& id, bool* deleted)
{
    YxResult r = checkInitialized("hasSectionBeenDeleted");
    if (yx::failed(r))
        return r;
    InMemorySectionHeader* s = nullptr;
    if (yx::failed(getSection(id, &s))) {
        log().error("Method ::hasSectionBeenDeleted could not find section header.");
        return yx::kNotFound;
    }
    if (deleted)
        *deleted = s->isRemoved();
    return yx::kOk;
}

// ---- appending ----

YxResult YxBlobBuilder::appendDataToSection(const YxBlob& id, uint32_t offset, uint32_t size, YxInputStream* data)
{
    return appendDataToSection(id, offset, size, data, nullptr);
}

YxResult YxBlobBuilder::appendDataToSection(const YxBlob& id, uint32_t offset, const YxBlob& data)
{
    return appendDataToSection(id, offset, data.isNull() ? 0 : data.getSize(), nullptr, &data);
}

YxResult YxBlobBuilder::getNextFragmentToWrite(InMemorySectionHeader* section, uint32_t a, uint32_t b,
                                               uint32_t* pieceStart, uint32_t* pieceSize)
{
    if (b == 0) {
        log().error("Tried to get location of a zero size block.");
        return yx::kInvalidParameter;
    }
    const uint32_t d = a + b;  // the caller checked that this does not wrap
    *pieceStart = a;
    *pieceSize = 0;
    const auto& list = section->ordered;
    if (list.empty() || a >= fragmentEnd(list.back())) {
        *pieceSize = b;
        return yx::kOk;
    }
    uint32_t p = a;
    // Fragments never overlap, so only the last one starting at or before a can hold a: the
    // walk starts there instead of at the first of thousands.
    auto from = std::upper_bound(list.begin(), list.end(), a,
                                 [](uint32_t start, const FragmentHeader* f) { return start < f->startPosition; });
    for (size_t i = static_cast<size_t>(from == list.begin() ? 0 : from - list.begin() - 1); i < list.size(); ++i) {
        const FragmentHeader* f = list[i];
        if (fragmentEnd(f) <= p)
            continue;
        if (f->startPosition > p) {
            *pieceStart = p;
            *pieceSize = std::min(d, f->startPosition) - p;
            return yx::kOk;
        }
        if (fragmentEnd(f) >= d)
            return yx::kOk;  // all of the rest is present
        p = fragmentEnd(f);
    }
    *pieceStart = p;
    *pieceSize = d - p;
    return yx::kOk;
}

YxResult YxBlobBuilder::appendDataToSection(const YxBlob& id, uint32_t offset, uint32_t size, YxInputStream* stream,
                                            const YxBlob* data)
{
    YxResult r = checkInitialized("appendDataToSection");
    if (yx::failed(r))
        return r;
    log().debug("Appending data to section. offset: %d dataSize: %d", offset, size);
    if (size == 0) {
        log().debug("Trying to append data with data size zero. Aborting.");
        return yx::kOk;
    }
    uint32_t end = 0;
    if (!addWithin(offset, size, &end) || (data && data->getSize() < size)) {
        log().error("Appended range [%u, +%u) does not fit", offset, size);
        return yx::kInvalidParameter;
    }
    r = ensureDataFile();
    if (yx::failed(r))
        return r;
    InMemorySectionHeader* section = nullptr;
    if (yx::succeeded(getSection(id, &section))) {
        log().debug("Found previous section header. Appending to it.");
        if (section->isRemoved()) {
            log().warning("Tried to append data into deleted section. Discarding data.");
            return yx::kInvalidState;
        }
    } else {
        if (id.isNull() || id.getSize() == 0)
            return yx::kInvalidParameter;
        section = new InMemorySectionHeader;
        section->sectionId = id;
        section->sectionIdSize = id.getSize();
        section->onlyTracksOffsets = (fileFlags_ & kFileTracksOffsetsOnly) != 0;
        sections_.push_back(section);
        r = writeSectionHeader(section);
        if (yx::failed(r)) {
            sections_.pop_back();
            delete section;
            return r;
        }
        complete_ = false;  // an undeclared section is never complete
    }
    // A declared size bounds what may be written: nothing lands past the object's end.
    if (section->isDeclared() && section->totalBytes != kUnknownSize && end > section->totalBytes) {
        log().error("Appended range ends at %u, past the section's %u bytes", end, section->totalBytes);
        return yx::kInvalidParameter;
    }
    if (!section->onlyTracksOffsets && !data && !stream)
        return yx::kInvalidParameter;
    bool wrote = false;
    uint32_t position = offset;
    while (position < end) {
        uint32_t start = 0, length = 0;
        r = getNextFragmentToWrite(section, position, end - position, &start, &length);
        if (yx::failed(r))
            return r;
        if (length == 0) {
            log().debug("Got a fragment with size 0. Apparently all data is there already");
            break;
        }
        log().debug("Got new fragment to write Start pos: %d Data size: %d.", start, length);
        auto* fragment = new FragmentHeader;
        fragment->startPosition = start;
        fragment->size = length;
        // A stream is read in order: only the bytes between the last piece and this one are skipped.
        r = writeFragment(section, fragment, data ? start - offset : start - position, stream, data);
        if (yx::failed(r)) {
            delete fragment;
            if (wrote)
                writeFileHeader();
            return r;
        }
        section->insertOrdered(fragment);
        wrote = true;
        position = start + length;
    }
    if (wrote) {
        r = writeFileHeader();
        if (yx::failed(r))
            return r;
    } else {
        log().debug("No data fragments were created as a result of this appendDataToSection call.");
    }
    log().debug("Appending data to section complete.");
    return yx::kOk;
}

// ---- reading ----

YxResult YxBlobBuilder::isComplete(bool* complete)
{
    const YxResult r = checkInitialized("isComplete");
    if (yx::failed(r))
        return r;
    if (!complete_)
        complete_ = std::all_of(sections_.begin(), sections_.end(),
                                [](const InMemorySectionHeader* s) { return s->isComplete(); });
    if (complete)
        *complete = complete_;
    return yx::kOk;
}

YxResult YxBlobBuilder::getSectionCount(int* count)
{
    const YxResult r = checkInitialized("getSectionCount");
    if (yx::succeeded(r) && count)
        *count = static_cast<int>(sections_.size());
    return r;
}

YxResult YxBlobBuilder::getSectionIdentifier(int index, YxBlob* id)
{
    const YxResult r = checkInitialized("getSectionIdentifier");
    if (yx::failed(r))
        return r;
    if (index < 0 || static_cast<size_t>(index) >= sections_.size()) {
        log().error("Failed to get section id.");
        return yx::kInvalidParameter;
    }
    if (id)
        *id = sections_[static_cast<size_t>(index)]->sectionId;
    return yx::kOk;
}

YxResult YxBlobBuilder::getSectionInfo(const YxBlob& id, uint32_t* totalBytes, uint32_t* actualBytes,
                                       uint32_t* declaredBytes, uint32_t* fragmentCount, const char16_t** fileName)
{
    const YxResult r = checkInitialized("getSectionInfo");
    if (yx::failed(r))
        return r;
    InMemorySectionHeader* s = nullptr;
    if (yx::failed(getSection(id, &s)))
        return yx::kNotFound;
    if (totalBytes)
        *totalBytes = s->totalBytes;
    if (actualBytes)
        *actualBytes = s->getActualBytes();
    if (declaredBytes)
        *declaredBytes = s->declaredBytes;
    if (fragmentCount)
        *fragmentCount = static_cast<uint32_t>(s->ordered.size());
    if (fileName)
        *fileName = s->fileNameSize ? s->externalFileName.c_str() : nullptr;
    return yx::kOk;
}

YxResult YxBlobBuilder::isSectionComplete(const YxBlob& id, bool* complete)
{
    const YxResult r = checkInitialized("isSectionComplete");
    if (yx::failed(r))
        return r;
    InMemorySectionHeader* s = nullptr;
    if (yx::failed(getSection(id, &s)))
        return yx::kNotFound;
    if (complete)
        *complete = s->isComplete();
    return yx::kOk;
}

YxResult YxBlobBuilder::getSectionData(const YxBlob& id, YxInputStream** stream)
{
    const YxResult r = checkInitialized("getSectionData");
    if (yx::failed(r))
        return r;
    *stream = nullptr;
    log().debug("Returning section data.");
    InMemorySectionHeader* s = nullptr;
    if (yx::failed(getSection(id, &s)))
        return yx::kNotFound;
    if (!s->isComplete()) {
        log().debug("Attempted to get section data from an incomplete section");
        return yx::kInvalidState;
    }
    if (s->isRemoved()) {
        log().error("Attempted to get section data from a deleted section");
        return yx::kInvalidState;
    }
    if (s->onlyTracksOffsets) {
        log().error("Tried to get data from a section that is only tracking offsets.");
        return yx::kInvalidState;
    }
    if (s->externalFile) {
        s->externalFile->seek(0, YxAbstractFile::kFromStart);
        *stream = new YxAbstractFileInputStream(s->externalFile, false);
    } else {
        *stream = new YxBlobBuilderInputStream(s, file_);
    }
    if (!*stream) {
        log().error("Out of memory when allocating memory for YxBlobBuilderDataStream.");
        return yx::kOutOfMemory;
    }
    return yx::kOk;
}

YxResult YxBlobBuilder::getFragmentInfo(const YxBlob& id, int index, uint32_t* start, uint32_t* size)
{
    const YxResult r = checkInitialized("getFragmentInfo");
    if (yx::failed(r))
        return r;
    if (id.isNull()) {
        log().error("Tried to get fragment with null section id.");
        return yx::kInvalidParameter;
    }
    InMemorySectionHeader* s = nullptr;
    if (yx::failed(getSection(id, &s)))
        return yx::kNotFound;
    if (index < 0 || static_cast<size_t>(index) >= s->ordered.size()) {
        log().error("Tried to get fragment info with invalid fragment index. Index: %d Array length: %d", index,
                    static_cast<int>(s->ordered.size()));
        return yx::kInvalidParameter;
    }
    if (start)
        *start = s->ordered[static_cast<size_t>(index)]->startPosition;
    if (size)
        *size = s->ordered[static_cast<size_t>(index)]->size;
    return yx::kOk;
}

YxResult YxBlobBuilder::dump(YxString& text)
{
    text.append(u"*** YxBlobBuilder object ***\n\n");
    appendLine(text, "Initialized: ", initialized_);
    appendLine(text, "Builder id: ", builderId_);
    appendLine(text, "Data file exixts: ", dataFileExists_);
    appendLine(text, "First section position: ", firstSection_);
    appendLine(text, "File end position: ", fileEnd_);
    bool complete = false;
    if (initialized_)
        isComplete(&complete);
    appendLine(text, "Is complete: ", complete);
    appendLine(text, "\nHeader overview: (total: ", static_cast<int64_t>(sections_.size()));
    for (size_t i = 0; i < sections_.size(); ++i) {
        const InMemorySectionHeader* s = sections_[i];
        appendLine(text, "SECTION Index: ", static_cast<int64_t>(i));
        appendLine(text, "Track offsets only: ", s->onlyTracksOffsets);
        appendLine(text, "Has external file: ", s->externalFile != nullptr);
        appendLine(text, "Total bytes: ", s->totalBytes);
        appendLine(text, "Actual bytes: ", s->getActualBytes());
        appendLine(text, "Is complete: ", s->isComplete());
    }
    appendLine(text, "\nHeader details and contents: (total: ", static_cast<int64_t>(sections_.size()));
    for (const InMemorySectionHeader* s : sections_)
        s->dump(text);
    return yx::kOk;
}

// ---- loading ----

YxResult YxBlobBuilder::readSection(uint32_t position, uint32_t fileSize, InMemorySectionHeader** read)
{
    *read = nullptr;
    unsigned char header[kSectionHeaderSize];
    uint32_t end = 0;
    if (position < kFileHeaderSize || !addWithin(position, kSectionHeaderSize, &end) || end > fileSize) {
        log().error("Section header at %u lies outside the file's %u bytes", position, fileSize);
        return yx::kPersistenceCorrupted;
    }
    if (file_->seek(static_cast<int32_t>(position), YxAbstractFile::kFromStart) < 0 ||
        file_->read(header, kSectionHeaderSize) != static_cast<int32_t>(kSectionHeaderSize)) {
        log().error("Failed to read section file header. File: %ls Error: %s Platform error: %d", path_.c_str(),
                    errorText(fileError(file_)).c_str(), file_->getPlatformLastErrorCode());
        return fileError(file_);
    }
    auto* s = new InMemorySectionHeader;
    s->flags = get32(header);
    s->totalBytes = get32(header + 4);
    s->declaredBytes = get32(header + 8);
    s->firstDataFragment = get32(header + 12);
    s->nextSectionHeader = get32(header + 16);
    s->sectionIdSize = get32(header + 20);
    s->fileNameSize = get32(header + 24);
    s->locationOnFile = position;
    s->onlyTracksOffsets = (s->flags & kSectionTracksOffsetsOnly) || (fileFlags_ & kFileTracksOffsetsOnly);
    // Sizes read from the file are bounded by the file before anything is allocated for them.
    const uint64_t idEnd = uint64_t(end) + s->sectionIdSize;
    const uint64_t nameEnd = idEnd + (s->fileNameSize ? (uint64_t(s->fileNameSize) + 1) * 2 : 0);
    if (s->sectionIdSize == 0 || nameEnd > fileSize) {
        log().error("Section header at %u names %u id bytes and %u name characters past the file's end", position,
                    s->sectionIdSize, s->fileNameSize);
        delete s;
        return yx::kPersistenceCorrupted;
    }
    s->sectionId = YxBlob(s->sectionIdSize);
    if (s->sectionId.isNull() || (s->sectionIdSize && !s->sectionId.getData())) {
        log().error("Out of memory when reading section id.");
        delete s;
        return yx::kOutOfMemory;
    }
    if (file_->read(s->sectionId.getData(), static_cast<int32_t>(s->sectionIdSize)) !=
        static_cast<int32_t>(s->sectionIdSize)) {
        log().error("Failed to read section header id. file: %ls Bytes: %u Error: %s Platform error:", path_.c_str(),
                    s->sectionIdSize, errorText(fileError(file_)).c_str());
        delete s;
        return fileError(file_);
    }
    if (s->fileNameSize) {
        std::vector<unsigned char> bytes((s->fileNameSize + 1) * 2);
        if (file_->read(bytes.data(), static_cast<int32_t>(bytes.size())) != static_cast<int32_t>(bytes.size())) {
            log().error("Failed to read section file header. File: %ls Bytes: %u Error: %s Platform error: %d",
                        path_.c_str(), static_cast<uint32_t>(bytes.size()), errorText(fileError(file_)).c_str(),
                        file_->getPlatformLastErrorCode());
            delete s;
            return fileError(file_);
        }
        std::vector<char16_t> units(s->fileNameSize + 1, 0);
        for (uint32_t i = 0; i < s->fileNameSize; ++i)
            units[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        s->externalFileName = YxString(units.data(), static_cast<int32_t>(s->fileNameSize));
        if (s->onlyTracksOffsets) {
            delete s;
            return yx::kPersistenceCorrupted;
        }
        const YxResult r = openExternalFile(s, false);
        if (yx::failed(r)) {
            delete s;
            return r;
        }
    }
    fileEnd_ += static_cast<uint32_t>(nameEnd - position);
    *read = s;
    return yx::kOk;
}

YxResult YxBlobBuilder::readFragments(InMemorySectionHeader* s, uint32_t fileSize)
{
    uint32_t previous = s->locationOnFile;
    for (uint32_t position = s->firstDataFragment; position != 0;) {
        // Chains only point forward, since every structure is appended at the file's end: a
        // link backwards is a cycle or a forgery.
        uint32_t end = 0;
        if (position <= previous || !addWithin(position, kFragmentHeaderSize, &end) || end > fileSize) {
            log().error("Fragment header at %u breaks the chain (previous %u, file %u bytes)", position, previous,
                        fileSize);
            return yx::kPersistenceCorrupted;
        }
        unsigned char header[kFragmentHeaderSize];
        if (file_->seek(static_cast<int32_t>(position), YxAbstractFile::kFromStart) < 0 ||
            file_->read(header, kFragmentHeaderSize) != static_cast<int32_t>(kFragmentHeaderSize)) {
            log().error("Failed to read fragment header. file: %ls error: %s Platform error", path_.c_str(),
                        errorText(fileError(file_)).c_str());
            return fileError(file_);
        }
        auto* f = new FragmentHeader;
        f->startPosition = get32(header);
        f->locationOnFile = get32(header + 4);
        f->nextDataFragment = get32(header + 8);
        f->size = get32(header + 12);
        uint32_t dataEnd = 0, rangeEnd = 0;
        const bool inlineBytes = s->holdsBytesInline();
        bool sound = f->size > 0 && addWithin(f->startPosition, f->size, &rangeEnd) &&
                     (!inlineBytes || (addWithin(end, f->size, &dataEnd) && dataEnd <= fileSize));
        // Fragments never overlap: each holds only bytes no other one has.
        if (sound) {
            auto after =
                std::upper_bound(s->ordered.begin(), s->ordered.end(), f->startPosition,
                                 [](uint32_t start, const FragmentHeader* g) { return start < g->startPosition; });
            sound = (after == s->ordered.end() || (*after)->startPosition >= rangeEnd) &&
                    (after == s->ordered.begin() || fragmentEnd(*(after - 1)) <= f->startPosition);
        }
        if (!sound) {
            log().error("Fragment at %u holds an impossible range [%u, +%u)", position, f->startPosition, f->size);
            delete f;
            return yx::kPersistenceCorrupted;
        }
        f->locationOnFile = position;
        s->insertOrdered(f);
        fileEnd_ += kFragmentHeaderSize + (inlineBytes ? f->size : 0);
        previous = position;
        position = f->nextDataFragment;
    }
    return yx::kOk;
}

YxResult YxBlobBuilder::readHeaders()
{
    log().debug("Reading data file's headers: %ls", path_.c_str());
    const int32_t size = file_->getSize();
    unsigned char header[kFileHeaderSize];
    if (size < static_cast<int32_t>(kFileHeaderSize) || file_->seek(0, YxAbstractFile::kFromStart) < 0 ||
        file_->read(header, kFileHeaderSize) != static_cast<int32_t>(kFileHeaderSize)) {
        log().error("Failed to read data file headers. file: %ls error: %s Platform error: %d", path_.c_str(),
                    errorText(fileError(file_)).c_str(), file_->getPlatformLastErrorCode());
        return size >= 0 && size < static_cast<int32_t>(kFileHeaderSize) ? yx::kPersistenceCorrupted : fileError(file_);
    }
    if (!std::equal(kMagic, kMagic + 16, header)) {
        log().error("Incompatible magic bytes read from file.");
        return yx::kUnsupported;
    }
    if (get32(header + 16) != kVersion) {
        log().error("Incompatible data file version: %d", get32(header + 16));
        return yx::kUnsupported;
    }
    fileFlags_ = get32(header + 20);
    builderId_ = get32(header + 24);
    customInfo_ = get32(header + 28);
    lastWritten_ = static_cast<int64_t>(uint64_t(get32(header + 32)) | uint64_t(get32(header + 36)) << 32);
    totalBytes_ = get32(header + 40);
    headerFileEnd_ = get32(header + 44);
    firstSection_ = get32(header + 48);
    reserved_ = get32(header + 52);
    const uint32_t fileSize = static_cast<uint32_t>(size);
    fileEnd_ = kFileHeaderSize;
    if (firstSection_ == 0)
        log().debug("No section headers found.");
    uint32_t previous = 0;
    for (uint32_t position = firstSection_; position != 0;) {
        if (position <= previous) {
            log().error("Section chain goes back from %u to %u", previous, position);
            return yx::kPersistenceCorrupted;
        }
        InMemorySectionHeader* s = nullptr;
        YxResult r = readSection(position, fileSize, &s);
        if (yx::failed(r))
            return r;
        sections_.push_back(s);
        r = readFragments(s, fileSize);
        if (yx::failed(r))
            return r;
        log().debug("Loaded section into memory");
        previous = position;
        position = s->nextSectionHeader;
    }
    if (fileEnd_ == headerFileEnd_)
        return yx::kOk;
    log().warning(
        "File header's file end position and calculated file end position did not match. Headers file end "
        "position: %d Calculated file end position: %d",
        headerFileEnd_, fileEnd_);
    if (fileEnd_ < headerFileEnd_) {
        log().error("File end position in header is greater than actual calculated value. We cannot recover.");
        return yx::kPersistenceCorrupted;
    }
    return recoverFileEnd();
}

// A cut between a fragment and the file header that counts it leaves exactly that fragment
// too many: it is dropped, and its link undone on disk so that what is written next in its
// place is never read as it.
YxResult YxBlobBuilder::recoverFileEnd()
{
    log().warning(
        "File end position in header is smaller than calculated value. Looking for last fragment to see if "
        "we can recover.");
    InMemorySectionHeader* s = sections_.empty() ? nullptr : sections_.back();
    if (!s || s->fileOrder.empty()) {
        log().error("Recovering from invalid file size failed.");
        return yx::kPersistenceCorrupted;
    }
    FragmentHeader* last = s->fileOrder.back();
    const uint32_t excess = kFragmentHeaderSize + (s->holdsBytesInline() ? last->size : 0);
    if (fileEnd_ - excess != headerFileEnd_ || last->locationOnFile + excess != fileEnd_) {
        log().error("File sizes dont't match even if excluding last fragment. Recovery not possible.");
        return yx::kPersistenceCorrupted;
    }
    log().warning("If last fragment is excluded, the file size seems to match. Dumping last fragment.");
    s->dropFragment(last);
    fileEnd_ = headerFileEnd_;
    if (s->fileOrder.empty()) {
        s->firstDataFragment = 0;
        return writeSectionHeader(s);
    }
    s->fileOrder.back()->nextDataFragment = 0;
    return writeFragmentHeader(*s->fileOrder.back());
}

// ---- checking ----

YxResult YxBlobBuilder::isValidBlobBuilderFile(const YxString& path, bool* valid)
{
    *valid = false;
    YxAbstractFile* file = YxAbstractFile::instantiate(path);
    if (!file) {
        log().error("Out of memory when creating blob builder file object.");
        return yx::kOutOfMemory;
    }
    const YxResult r = isValidBlobBuilderFile(file, valid);
    file->release();
    return r;
}

YxResult YxBlobBuilder::isValidBlobBuilderFile(YxAbstractFile* file, bool* valid)
{
    *valid = false;
    const YxString name = file->getFullFileName();
    log().debug("Checking to see if file is a valid blob builder data file: %ls ", name.c_str());
    if (!file->exists()) {
        log().debug("The Blob builder file checked for validity does not exist: %ls.", name.c_str());
        return yx::kFileNotFound;
    }
    if (!file->open(0, YxAbstractFile::kRead | YxAbstractFile::kWrite)) {
        const YxResult r = file->getLastErrorCode();
        log().error("Opening file failed. File: %ls Error: %s Platform error: %d", name.c_str(), errorText(r).c_str(),
                    file->getPlatformLastErrorCode());
        return yx::failed(r) ? r : yx::kFailed;
    }
    const int32_t size = file->getSize();
    YxResult result = yx::kOk;
    unsigned char header[kFileHeaderSize];
    if (size < 0) {
        result = file->getLastErrorCode();
        log().error("Failed to get file size. file: %ls error: %s Platform error: %d", name.c_str(),
                    errorText(result).c_str(), file->getPlatformLastErrorCode());
    } else if (size < static_cast<int32_t>(kFileHeaderSize)) {
        log().debug("File is not a valid blob builder data file: %ls. Too small to be valid.", name.c_str());
    } else if (file->seek(0, YxAbstractFile::kFromStart) < 0 ||
               file->read(header, kFileHeaderSize) != static_cast<int32_t>(kFileHeaderSize)) {
        result = file->getLastErrorCode();
        log().error("Failed to read data file headers. file: %ls error: %s Platform Error: %d", name.c_str(),
                    errorText(result).c_str(), file->getPlatformLastErrorCode());
    } else if (!std::equal(kMagic, kMagic + 16, header)) {
        log().debug("File is not a valid blob builder data file: %ls. Incorrect magic bytes", name.c_str());
    } else if (get32(header + 16) == kVersion) {
        log().debug("File is a valid blob builder data file: %ls", name.c_str());
        *valid = true;
    } else {
        log().debug("File is not a valid blob builder data file: %ls. Incorrect version", name.c_str());
    }
    file->close();
    return yx::failed(result) || result == yx::kOk ? result : yx::kFailed;
}

// ---- the section stream ----

YxBlobBuilderInputStream::YxBlobBuilderInputStream(const YxBlobBuilder::InMemorySectionHeader* section,
                                                   YxAbstractFile* file)
    : section_(section), file_(file), end_(section->ordered.empty())
{}

YxResult YxBlobBuilderInputStream::move(unsigned char* buffer, uint32_t count, uint32_t* moved)
{
    *moved = 0;
    while (*moved < count && !end_) {
        const YxBlobBuilder::FragmentHeader* f = section_->ordered[index_];
        const uint32_t take = std::min(count - *moved, f->size - inFragment_);
        if (buffer) {
            const uint32_t position = f->locationOnFile + yx::blob::kFragmentHeaderSize + inFragment_;
            if (file_->seek(static_cast<int32_t>(position), YxAbstractFile::kFromStart) < 0) {
                yx::transport::TransportLog("appcommon.blobbuilder")
                    .error("Error seeking data file. error: %s Platform error: %d", "seek",
                           file_->getPlatformLastErrorCode());
                return yx::failed(file_->getLastErrorCode()) ? file_->getLastErrorCode() : yx::kFailed;
            }
            const int32_t got = file_->read(buffer + *moved, static_cast<int32_t>(take));
            if (got != static_cast<int32_t>(take)) {
                yx::transport::TransportLog("appcommon.blobbuilder")
                    .error("Error reading data file. error: %s Platform error: %d", "read",
                           file_->getPlatformLastErrorCode());
                return yx::failed(file_->getLastErrorCode()) ? file_->getLastErrorCode() : yx::kFailed;
            }
        }
        *moved += take;
        inFragment_ += take;
        if (inFragment_ == f->size) {
            inFragment_ = 0;
            end_ = ++index_ == section_->ordered.size();
        }
    }
    return yx::kOk;
}

YxResult YxBlobBuilderInputStream::read(unsigned char* buffer, uint32_t count, uint32_t* got)
{
    uint32_t moved = 0;
    const YxResult r = move(buffer, count, &moved);
    if (got)
        *got = moved;
    if (yx::failed(r))
        return r;
    return moved == 0 && count != 0 ? yx::kEndOfStream : yx::kOk;
}

YxResult YxBlobBuilderInputStream::skip(uint32_t count, uint32_t* skipped)
{
    uint32_t moved = 0;
    const YxResult r = move(nullptr, count, &moved);
    if (skipped)
        *skipped = moved;
    return r;
}

uint32_t YxBlobBuilderInputStream::getAvailableBytes()
{
    if (end_)
        return 0;
    uint32_t available = section_->ordered[index_]->size - inFragment_;
    for (size_t i = index_ + 1; i < section_->ordered.size(); ++i)
        available += section_->ordered[i]->size;
    return available;
}
