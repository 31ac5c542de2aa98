#include "yx/sync/binary_file_journalizer.h"

#include <cstring>

#include "yx/base/abstract_file.h"
#include "yx/base/allocator.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/error_string.h"
#include "yx/base/file_streams.h"
#include "yx/base/hash.h"
#include "yx/base/logger.h"

namespace {

constexpr uint32_t kOperationHeader = 12;  // file identifier, position, length
constexpr uint32_t kReadBuffer = 4096;
constexpr YxResult kAlreadyExists = 0xC001000F;

YxLogger* journalLog() { return YxLogger::getLogger("sync.journalizer"); }

void* idKey(uint32_t id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }

const char16_t* nameOf(YxAbstractFile* file)
{
    const YxString name = file->getFullFileName();
    return name.c_str() ? name.c_str() : u"";
}

}  // namespace

YxBinaryFileJournalizerEntry::~YxBinaryFileJournalizerEntry() { yx_free(data); }

YxBinaryFileJournalizer::YxBinaryFileJournalizer(const YxString& journalPath, const YxString& markerPath,
                                                 bool extraCreateFlag)
    : journal_(YxAbstractFile::instantiate(journalPath)),
      marker_(YxAbstractFile::instantiate(markerPath)),
      folder_(marker_ ? marker_->getParentFolder() : nullptr),
      filesById_(YxSimpleHashCodeFunction, YxSimpleComparatorFunction),
      createFlags_(extraCreateFlag ? 4 : 0)
{}

YxBinaryFileJournalizer::~YxBinaryFileJournalizer()
{
    freeOperations();
    if (journal_)
        journal_->release();
    if (marker_)
        marker_->release();
    if (folder_)
        folder_->release();
}

YxResult YxBinaryFileJournalizer::lastFailure(YxAbstractFile* file)
{
    const YxResult error = file->getLastErrorCode();
    return yx::failed(error) ? error : yx::kFailed;
}

YxResult YxBinaryFileJournalizer::addAssociatedDataFile(YxAbstractFile* file, uint32_t id)
{
    if (filesById_.containsKey(idKey(id))) {
        if (YxLogger* log = journalLog())
            log->error("Attempt to associate file using identifier %d, which is already in use", id);
        return kAlreadyExists;
    }
    if (!dataFiles_.add(file))
        return yx::kOutOfMemory;
    if (!filesById_.put(idKey(id), file)) {
        dataFiles_.remove(dataFiles_.size() - 1);
        return yx::kOutOfMemory;
    }
    return yx::kOk;
}

YxAbstractFile* YxBinaryFileJournalizer::dataFile(uint32_t id) const
{
    void* file = nullptr;
    return filesById_.get(idKey(id), &file) ? static_cast<YxAbstractFile*>(file) : nullptr;
}

YxResult YxBinaryFileJournalizer::addWriteOperation(uint32_t id, uint32_t position, const unsigned char* bytes,
                                                    uint32_t length)
{
    auto* copy = static_cast<unsigned char*>(yx_allocate(length ? length : 1));
    auto* entry = copy ? new YxBinaryFileJournalizerEntry(id, position, length, copy) : nullptr;
    if (!entry)
        yx_free(copy);
    else if (length > 0)
        std::memcpy(copy, bytes, length);
    if (!entry || !operations_.add(entry)) {
        if (entry)
            entry->release();
        // A batch with a hole in it must not be committed as if whole.
        discardOperations(id);
        return yx::kOutOfMemory;
    }
    return yx::kOk;
}

void YxBinaryFileJournalizer::discardOperations(uint32_t id)
{
    for (long i = operations_.size() - 1; i >= 0; --i) {
        if (operations_.get(i)->fileId != id)
            continue;
        YxBinaryFileJournalizerEntry* entry = nullptr;
        operations_.remove(i, &entry);
        entry->release();
    }
}

void YxBinaryFileJournalizer::freeOperations()
{
    for (long i = 0; i < operations_.size(); ++i)
        operations_.get(i)->release();
    while (operations_.size() > 0)
        operations_.remove(operations_.size() - 1);
}

void YxBinaryFileJournalizer::clearAllData()
{
    freeOperations();
    awaitsReplay_ = false;
    if (marker_)
        marker_->deleteFile();
    if (journal_)
        journal_->deleteFile();
}

YxResult YxBinaryFileJournalizer::commit()
{
    if (!journal_ || !marker_ || !folder_) {
        if (YxLogger* log = journalLog())
            log->error("Failed to instantiate journal file");
        return yx::kFailed;
    }
    if (awaitsReplay_) {
        if (YxLogger* log = journalLog())
            log->error("A batch of journal file '%lls' awaits its replay: no new batch is taken", nameOf(journal_));
        freeOperations();
        return yx::kInvalidState;
    }
    if (!marker_->create(1, YxAbstractFile::kRead | YxAbstractFile::kWrite, createFlags_)) {
        const YxResult error = lastFailure(marker_);
        if (YxLogger* log = journalLog())
            log->error("Failed to create journal modification marker file '%lls': %s (%d)", nameOf(marker_),
                       getYxErrorString(error).c_str(), marker_->getPlatformLastErrorCode());
        return error;
    }
    marker_->close();
    if (!journal_->create(1, YxAbstractFile::kRead | YxAbstractFile::kWrite, createFlags_)) {
        const YxResult error = lastFailure(journal_);
        if (YxLogger* log = journalLog())
            log->error("Failed to create journal file '%lls': %s (%d)", nameOf(journal_),
                       getYxErrorString(error).c_str(), journal_->getPlatformLastErrorCode());
        marker_->deleteFile();
        return error;
    }
    YxResult result = writeJournal();
    // The marker may go only once the journal is whole on storage: from then on a start
    // replays it. A marker that will not go leaves the journal for incomplete, so the batch
    // is not applied either; nor is it while the marker's removal may not be on storage, since
    // a marker that came back after a power loss would have the start drop a batch half applied.
    if (yx::succeeded(result) && !marker_->deleteFile())
        result = lastFailure(marker_);
    if (yx::succeeded(result))
        result = folder_->flush();
    if (yx::failed(result)) {
        journal_->deleteFile();
        marker_->deleteFile();
        return result;
    }
    result = apply();
    // A journal whose batch could not be applied stays for the replay at the next start.
    if (yx::succeeded(result))
        journal_->deleteFile();
    awaitsReplay_ = yx::failed(result);
    return result;
}

// Writes the pending batch into the created journal, flushes it to storage and closes it.
YxResult YxBinaryFileJournalizer::writeJournal()
{
    YxDynamicBufferOutputStream buffer(kReadBuffer);
    YxResult result = buffer.writeInt(static_cast<uint32_t>(operations_.size()));
    for (long i = 0; i < operations_.size() && yx::succeeded(result); ++i) {
        const YxBinaryFileJournalizerEntry& entry = *operations_.get(i);
        result = buffer.writeInt(entry.fileId);
        if (yx::succeeded(result))
            result = buffer.writeInt(entry.position);
        if (yx::succeeded(result))
            result = buffer.writeInt(entry.length);
        if (yx::succeeded(result))
            result = buffer.write(entry.data, entry.length);
    }
    if (yx::succeeded(result) && journal_->write(buffer.getBuffer(), static_cast<int32_t>(buffer.getLength())) !=
                                     static_cast<int32_t>(buffer.getLength()))
        result = lastFailure(journal_);
    if (yx::succeeded(result))
        result = journal_->flush();
    if (YxLogger* log = yx::failed(result) ? journalLog() : nullptr)
        log->error("Failed to write data to journal file '%lls': %s (%d)", nameOf(journal_),
                   getYxErrorString(result).c_str(), journal_->getPlatformLastErrorCode());
    journal_->close();
    return result;
}

YxResult YxBinaryFileJournalizer::apply()
{
    YxResult result = yx::kOk;
    for (long i = 0; i < operations_.size() && yx::succeeded(result); ++i)
        result = applyOperation(*operations_.get(i));
    freeOperations();
    return yx::succeeded(result) ? flushDataFiles() : result;
}

YxResult YxBinaryFileJournalizer::applyOperation(const YxBinaryFileJournalizerEntry& entry)
{
    YxAbstractFile* file = dataFile(entry.fileId);
    if (!file) {
        if (YxLogger* log = journalLog())
            log->error("Failed to get data file with identifier %d", entry.fileId);
        return yx::kPersistenceCorrupted;
    }
    const int32_t reached = file->seek(static_cast<int32_t>(entry.position), YxAbstractFile::kFromStart);
    if (reached < 0 || static_cast<uint32_t>(reached) != entry.position) {
        const YxResult error = lastFailure(file);
        if (YxLogger* log = journalLog())
            log->error(
                "Failed to seek to correct position (%d) in file %d ('%lls'): %s (%d). Seeked to %d, file size "
                "%d.",
                entry.position, entry.fileId, nameOf(file), getYxErrorString(error).c_str(),
                file->getPlatformLastErrorCode(), reached, file->getSize());
        return error;
    }
    if (entry.length > 0 &&
        file->write(entry.data, static_cast<int32_t>(entry.length)) != static_cast<int32_t>(entry.length)) {
        const YxResult error = lastFailure(file);
        if (YxLogger* log = journalLog())
            log->error("Failed to write %d bytes to file %d: %s (%d)", entry.length, entry.fileId,
                       getYxErrorString(error).c_str(), file->getPlatformLastErrorCode());
        return error;
    }
    return yx::kOk;
}

YxResult YxBinaryFileJournalizer::flushDataFiles()
{
    for (long i = 0; i < dataFiles_.size(); ++i) {
        const YxResult flushed = dataFiles_.get(i)->flush();
        if (yx::failed(flushed))
            return flushed;
    }
    return yx::kOk;
}

YxResult YxBinaryFileJournalizer::applyExistingJournal()
{
    if (!journal_ || !marker_) {
        if (YxLogger* log = journalLog())
            log->error("Failed to instantiate journal file");
        return yx::kFailed;
    }
    if (!journal_->exists() || marker_->exists()) {
        if (journal_->exists())
            journal_->deleteFile();
        marker_->deleteFile();
        return yx::kNothingToDo;
    }
    const YxResult read = readJournal();
    if (read != yx::kOk)
        return read == yx::kNothingToDo ? yx::kOk : read;
    const YxResult result = apply();
    if (yx::succeeded(result))
        journal_->deleteFile();
    awaitsReplay_ = yx::failed(result);
    return result;
}

// Reads the complete journal into the pending list; "Nothing to do" for an empty one, which
// goes. A damaged journal goes too, with nothing of it applied; one that could not be read for
// want of memory or a failing read stays for the next start, since it may be the only copy
// of a batch that an earlier start applied in part.
YxResult YxBinaryFileJournalizer::readJournal()
{
    if (!journal_->open(0, YxAbstractFile::kRead)) {
        const YxResult error = lastFailure(journal_);
        if (YxLogger* log = journalLog())
            log->error("Failed to open journal file '%lls': %#x (%d)", nameOf(journal_), error,
                       journal_->getPlatformLastErrorCode());
        return error;
    }
    const int32_t size = journal_->getSize();
    if (size == 0) {
        if (YxLogger* log = journalLog())
            log->warning("The size of the journal file '%lls' is zero", nameOf(journal_));
        journal_->deleteFile();
        return yx::kNothingToDo;
    }
    YxResult result = size < 0 ? lastFailure(journal_) : yx::kOk;
    if (yx::succeeded(result)) {
        YxAbstractFileInputStream file(journal_, false);
        YxBufferedInputStream in(&file, false, kReadBuffer);
        result = readOperations(in, static_cast<uint32_t>(size));
    }
    journal_->close();
    if (yx::failed(result)) {
        if (YxLogger* log = journalLog())
            log->error("Failed to read data from journal file '%lls': %#x (%d)", nameOf(journal_), result,
                       journal_->getPlatformLastErrorCode());
        if (result == yx::kPersistenceCorrupted)
            journal_->deleteFile();
        freeOperations();
    }
    return result;
}

// Every count and length is bounded by the bytes the file still holds, so a damaged journal
// is refused before it can make the reader reserve more than the file.
YxResult YxBinaryFileJournalizer::readOperations(YxInputStream& in, uint32_t fileSize)
{
    if (fileSize < 4)
        return yx::kPersistenceCorrupted;
    uint32_t count = 0;
    YxResult result = in.readInt(&count);
    uint32_t left = fileSize - 4;
    if (yx::succeeded(result) && count > left / kOperationHeader)
        result = yx::kPersistenceCorrupted;
    for (uint32_t i = 0; i < count && yx::succeeded(result); ++i) {
        uint32_t id = 0, position = 0, length = 0;
        result = in.readInt(&id);
        if (yx::succeeded(result))
            result = in.readInt(&position);
        if (yx::succeeded(result))
            result = in.readInt(&length);
        if (yx::failed(result))
            break;
        left -= kOperationHeader;
        if (length > left || count - 1 - i > (left - length) / kOperationHeader)
            return yx::kPersistenceCorrupted;
        left -= length;
        auto* bytes = static_cast<unsigned char*>(yx_allocate(length ? length : 1));
        auto* entry = bytes ? new YxBinaryFileJournalizerEntry(id, position, length, bytes) : nullptr;
        if (!entry) {
            yx_free(bytes);
            return yx::kOutOfMemory;
        }
        result = length > 0 ? in.readAll(bytes, length) : yx::kOk;
        if (yx::failed(result) || !operations_.add(entry)) {
            entry->release();
            return yx::failed(result) ? result : yx::kOutOfMemory;
        }
    }
    return result;
}
