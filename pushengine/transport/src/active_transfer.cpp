#include <algorithm>
#include <cstdio>

#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/file_results.h"
#include "yx/base/security_utils.h"
#include "yx/transport/automated_data_transfer_service.h"

using ActiveTransfer = YxAutomatedDataTransferServiceImpl::ActiveTransfer;
using yx::blob::kUnknownSize;

namespace {

// Section ids, each with its terminating zero byte.
YxBlob sectionId(const char* text)
{
    return YxBlob(reinterpret_cast<const unsigned char*>(text),
                  static_cast<uint32_t>(std::char_traits<char>::length(text) + 1));
}
const YxBlob& dataSection()
{
    static const YxBlob id = sectionId("data");
    return id;
}
const YxBlob& idSection()
{
    static const YxBlob id = sectionId("id");
    return id;
}
const YxBlob& metadataSection()
{
    static const YxBlob id = sectionId("metadata");
    return id;
}
const YxBlob& localInfoSection()
{
    static const YxBlob id = sectionId("localinfo");
    return id;
}

// The custom info word: type in bits 0 to 3, retries in 4 to 7, paused 8, canceled 9.
constexpr uint32_t kTypeMask = 0xF;
constexpr uint32_t kRetryShift = 4;
constexpr uint32_t kPausedBit = 1u << 8;
constexpr uint32_t kCanceledBit = 1u << 9;

}  // namespace

ActiveTransfer::ActiveTransfer(const YxString& transferFile) : builder_(transferFile) {}

ActiveTransfer::~ActiveTransfer() = default;

YxResult ActiveTransfer::writeCustomInfo()
{
    const uint32_t word = (static_cast<uint32_t>(type) & kTypeMask) |
                          ((static_cast<uint32_t>(retryCount) & 0xF) << kRetryShift) | (paused ? kPausedBit : 0) |
                          (canceled ? kCanceledBit : 0);
    return builder_.setAdditionalCustomInfo(word);
}

YxResult ActiveTransfer::addObjectSection(const YxBlob& id, const YxObject& value)
{
    YxDynamicBufferOutputStream out;
    YxResult r = value.serializeAll(&out);
    if (yx::failed(r))
        return r;
    const YxBlob bytes(out.getBuffer(), out.getLength());
    r = builder_.addSection(id, out.getLength(), false, YxString());
    return yx::failed(r) ? r : builder_.appendDataToSection(id, 0, bytes);
}

YxResult ActiveTransfer::initialize(uint16_t id, TransferType kind, YxObject object, YxObject info,
                                    const YxString& dataFile, int retries)
{
    builderId = id;
    type = kind;
    retryCount = retries;
    identifier = object;
    localInfo = info;
    YxResult r = builder_.initialize();
    if (yx::succeeded(r))
        r = builder_.setInfo(id, kUnknownSize, false);
    if (yx::succeeded(r))
        r = writeCustomInfo();
    if (yx::succeeded(r))
        r = builder_.addSection(dataSection(), kUnknownSize, kind == kUpload, kind == kUpload ? YxString() : dataFile);
    if (yx::succeeded(r))
        r = addObjectSection(idSection(), identifier);
    if (yx::succeeded(r) && !localInfo.isNull())
        r = addObjectSection(localInfoSection(), localInfo);
    return r;
}

YxObject ActiveTransfer::readObjectSection(const YxBlob& id, YxResult* result)
{
    *result = yx::kOk;
    bool complete = false;
    if (yx::failed(builder_.isSectionComplete(id, &complete)) || !complete)
        return YxObject();
    YxInputStream* in = nullptr;
    *result = builder_.getSectionData(id, &in);
    if (yx::failed(*result))
        return YxObject();
    const YxObject value = YxObject::createFromStream(in, result);
    delete in;
    return value;
}

YxResult ActiveTransfer::initialize()
{
    YxResult r = builder_.initialize();
    if (yx::failed(r))
        return r;
    long id = 0;
    uint32_t word = 0;
    r = builder_.getInfo(&id, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (yx::succeeded(r))
        r = builder_.getAdditionalCustomInfo(&word);
    if (yx::failed(r))
        return r;
    builderId = static_cast<uint16_t>(id);
    type = static_cast<TransferType>(word & kTypeMask);
    retryCount = static_cast<int>((word >> kRetryShift) & 0xF);
    paused = (word & kPausedBit) != 0;
    canceled = (word & kCanceledBit) != 0;
    bool complete = false;
    if (yx::failed(builder_.isSectionComplete(idSection(), &complete)) || !complete)
        return yx::kPersistenceCorrupted;
    identifier = readObjectSection(idSection(), &r);
    if (yx::failed(r))
        return r;
    if (identifier.isNull())
        return yx::kPersistenceCorrupted;
    YxBlobBuilder::InMemorySectionHeader* data = nullptr;
    if (yx::failed(builder_.getSection(dataSection(), &data)))
        return yx::kPersistenceCorrupted;
    // A download's bytes must live in its data file, an upload's only as ranges.
    if ((type == kUpload) != data->onlyTracksOffsets || (type != kUpload && !data->externalFile))
        return yx::kPersistenceCorrupted;
    YxResult ignored = yx::kOk;
    metadata = readObjectSection(metadataSection(), &ignored);
    localInfo = readObjectSection(localInfoSection(), &r);
    return r;
}

YxResult ActiveTransfer::setPaused(bool value)
{
    const bool old = paused;
    paused = value;
    const YxResult r = writeCustomInfo();
    if (yx::failed(r))
        paused = old;
    return r;
}

YxResult ActiveTransfer::setCanceled(bool value)
{
    const bool old = canceled;
    canceled = value;
    const YxResult r = writeCustomInfo();
    if (yx::failed(r))
        canceled = old;
    return r;
}

YxResult ActiveTransfer::setMetadata(YxObject value)
{
    metadata = value;
    return addObjectSection(metadataSection(), value);
}

YxResult ActiveTransfer::setTotalSize(long size)
{
    if (size < 0)
        return yx::kInvalidParameter;
    return builder_.setAccurateSectionSize(dataSection(), static_cast<uint32_t>(size));
}

YxResult ActiveTransfer::getStatus(long* transferredBytes, long* totalBytes)
{
    uint32_t total = 0, actual = 0;
    const YxResult r = builder_.getSectionInfo(dataSection(), &total, &actual, nullptr, nullptr, nullptr);
    if (yx::failed(r))
        return r;
    if (transferredBytes)
        *transferredBytes = static_cast<long>(actual);
    if (totalBytes)
        *totalBytes = total == kUnknownSize ? -1 : static_cast<long>(total);
    return yx::kOk;
}

bool ActiveTransfer::isComplete()
{
    YxBlobBuilder::InMemorySectionHeader* data = nullptr;
    bool complete = false;
    return yx::succeeded(builder_.getSection(dataSection(), &data)) && yx::succeeded(builder_.isComplete(&complete)) &&
           complete;
}

bool ActiveTransfer::hasMetadata()
{
    YxBlobBuilder::InMemorySectionHeader* section = nullptr;
    return yx::succeeded(builder_.getSection(metadataSection(), &section));
}

bool ActiveTransfer::hasAnyDataBeenTransfered()
{
    long transferred = 0;
    return informationRequested || hasMetadata() || !pendingChunks.empty() ||
           (yx::succeeded(getStatus(&transferred, nullptr)) && transferred > 0);
}

YxInputStream* ActiveTransfer::getDataStream()
{
    YxInputStream* in = nullptr;
    return yx::succeeded(builder_.getSectionData(dataSection(), &in)) ? in : nullptr;
}

YxAbstractFile* ActiveTransfer::getDataFile() { return builder_.getSectionFile(dataSection()); }

YxDateTime ActiveTransfer::getLastModifiedDate()
{
    YxAbstractFile* file = getDataFile();
    YxDateTime modified;
    if (!file || !file->getFileTime(nullptr, &modified, nullptr))
        return YxDateTime();
    return modified;
}

YxResult ActiveTransfer::markForDeletion(bool withDataFile)
{
    if (withDataFile)
        if (YxAbstractFile* file = getDataFile())
            file->markForDeletion();
    return builder_.markDataFileForDeletion();
}

bool ActiveTransfer::findNextChunk(uint32_t maxLength, uint32_t* offset, uint32_t* length)
{
    YxBlobBuilder::InMemorySectionHeader* data = nullptr;
    if (yx::failed(builder_.getSection(dataSection(), &data)))
        return false;
    const uint32_t total = data->totalBytes;
    const auto& fragments = data->ordered;
    // Walk fragments and pending chunks together by start; a pending chunk goes first on a tie.
    size_t f = 0, p = 0;
    uint32_t position = 0;
    bool gap = false;
    uint32_t gapEnd = 0;
    while (f < fragments.size() || p < pendingChunks.size()) {
        uint32_t start = 0, size = 0;
        if (p < pendingChunks.size() &&
            (f == fragments.size() || pendingChunks[p].offset <= fragments[f]->startPosition)) {
            start = pendingChunks[p].offset;
            size = pendingChunks[p].length;
            ++p;
        } else {
            start = fragments[f]->startPosition;
            size = fragments[f]->size;
            ++f;
        }
        const uint64_t end = uint64_t(start) + size;
        if (position < end) {
            if (position < start) {
                gap = true;
                gapEnd = start;
                break;
            }
            position = static_cast<uint32_t>(std::min<uint64_t>(end, 0xFFFFFFFFu));
        }
    }
    if (position >= total)
        return false;
    const uint32_t gapLength = gap ? gapEnd - position : total - position;
    *offset = position;
    *length = std::min(maxLength, gapLength);
    return *length > 0;
}

bool ActiveTransfer::getNextChunk(uint32_t maxLength, uint32_t* offset, uint32_t* length, bool* last)
{
    if (!findNextChunk(maxLength, offset, length))
        return false;
    auto at = std::upper_bound(pendingChunks.begin(), pendingChunks.end(), *offset,
                               [](uint32_t o, const PendingChunk& c) { return o < c.offset; });
    pendingChunks.insert(at, PendingChunk{*offset, *length});
    if (last) {
        uint32_t o = 0, l = 0;
        *last = !findNextChunk(maxLength, &o, &l);
    }
    return true;
}

void ActiveTransfer::cancelPendingChunk(uint32_t offset, uint32_t length)
{
    auto at = std::find_if(pendingChunks.begin(), pendingChunks.end(),
                           [&](const PendingChunk& c) { return c.offset == offset && c.length == length; });
    if (at != pendingChunks.end())
        pendingChunks.erase(at);
}

YxResult ActiveTransfer::chunkDelivered(uint32_t offset, uint32_t length)
{
    cancelPendingChunk(offset, length);
    return builder_.appendDataToSection(dataSection(), offset, length, nullptr);
}

YxResult ActiveTransfer::chunkReceived(uint32_t offset, YxBlob data, long totalSize)
{
    auto at = std::find_if(pendingChunks.begin(), pendingChunks.end(),
                           [&](const PendingChunk& c) { return c.offset == offset; });
    if (at != pendingChunks.end())
        pendingChunks.erase(at);
    if (totalSize > 0) {
        uint32_t total = 0;
        builder_.getSectionInfo(dataSection(), &total, nullptr, nullptr, nullptr, nullptr);
        if (static_cast<uint32_t>(totalSize) != total) {
            const YxResult r = setTotalSize(totalSize);
            if (yx::failed(r))
                return r;
        }
    }
    if (data.isNull())
        return yx::kInvalidParameter;
    return builder_.appendDataToSection(dataSection(), offset, data);
}

// ---- file names ----

YxResult YxAutomatedDataTransferServiceTemporaryFileCreator::initialize(const YxString& directory)
{
    directory_ = directory;
    return yx::kOk;
}

YxResult YxAutomatedDataTransferServiceTemporaryFileCreator::getTransferFilenames(YxString& transferFile,
                                                                                  YxString& dataFile, YxObject,
                                                                                  uint16_t)
{
    YxAbstractFile* directory = YxAbstractFile::instantiate(directory_);
    if (!directory || !directory->exists()) {
        if (directory)
            directory->release();
        return yx::kFileNotFound;
    }
    yx::FileReleaser keep{directory};
    unsigned char seed[2] = {};
    YxSecurityUtils::getRandomBytes(seed, sizeof seed);
    const uint32_t first = (uint32_t(seed[0]) << 8 | seed[1]) % nameCount_;
    // One pass over every name from a random start: a full directory ends, never spins.
    for (uint32_t step = 0; step < nameCount_; ++step) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "adts%04x", (first + step) % nameCount_);
        YxString nfo(stem, -1, YxStringEncoding::UTF8), dat(stem, -1, YxStringEncoding::UTF8);
        nfo.append(u".nfo");
        dat.append(u".dat");
        YxAbstractFile* a = directory->getChild(nfo);
        YxAbstractFile* b = directory->getChild(dat);
        yx::FileReleaser ra{a}, rb{b};
        if (!a || !b)
            return yx::transfer::kNoFreeName;
        if (!a->exists() && !b->exists()) {
            transferFile = a->getFullFileName();
            dataFile = b->getFullFileName();
            return yx::kOk;
        }
    }
    return yx::transfer::kNoFreeName;
}
