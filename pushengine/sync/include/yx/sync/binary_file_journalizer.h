// Makes a batch of byte-range writes to several binary files atomic: the batch goes first
// into a journal file, complete and on storage before its marker file disappears, and only
// then into the data files. A start after a cut replays a complete journal and drops an
// incomplete one, so the data files end up holding all of the batch or none of it.
#pragma once

#include "yx/base/containers.h"
#include "yx/base/string.h"

class YxAbstractFile;

// One pending write: the bytes are the entry's own copy.
struct YxBinaryFileJournalizerEntry : YxReleasable {
    YxBinaryFileJournalizerEntry(uint32_t id, uint32_t at, uint32_t count, unsigned char* owned)
        : fileId(id), position(at), length(count), data(owned)
    {}
    ~YxBinaryFileJournalizerEntry() override;
    YxBinaryFileJournalizerEntry(const YxBinaryFileJournalizerEntry&) = delete;
    YxBinaryFileJournalizerEntry& operator=(const YxBinaryFileJournalizerEntry&) = delete;

    uint32_t fileId;
    uint32_t position;
    uint32_t length;
    unsigned char* data;
};

class YxBinaryFileJournalizer {
public:
    // Opens nothing. extraCreateFlag adds 4 to the flags the two files are created with.
    YxBinaryFileJournalizer(const YxString& journalPath, const YxString& markerPath, bool extraCreateFlag);
    ~YxBinaryFileJournalizer();
    YxBinaryFileJournalizer(const YxBinaryFileJournalizer&) = delete;
    YxBinaryFileJournalizer& operator=(const YxBinaryFileJournalizer&) = delete;

    // The file stays its owner's, who keeps it open for reading and writing while batches
    // run. "Already exists" (the first file kept) for an identifier in use.
    YxResult addAssociatedDataFile(YxAbstractFile* file, uint32_t id);
    // Copies the bytes. Short of memory, every pending write of the identifier goes.
    YxResult addWriteOperation(uint32_t id, uint32_t position, const unsigned char* bytes, uint32_t length);
    void discardOperations(uint32_t id);
    YxResult commit();
    // 0 after a replay or when an empty journal went, "Nothing to do" when there is no
    // complete journal.
    YxResult applyExistingJournal();
    // True from a commit whose batch is on storage but could not be applied until a replay
    // applies it: commits are refused meanwhile, since a new journal would take the place of
    // the only copy of that batch.
    bool awaitsReplay() const { return awaitsReplay_; }
    void clearAllData();

private:
    YxResult writeJournal();
    YxResult readJournal();
    YxResult readOperations(class YxInputStream& in, uint32_t fileSize);
    YxResult apply();
    YxResult applyOperation(const YxBinaryFileJournalizerEntry& entry);
    YxResult flushDataFiles();
    YxAbstractFile* dataFile(uint32_t id) const;
    void freeOperations();
    // The failure the file reports, or "Failed" when it reports none.
    static YxResult lastFailure(YxAbstractFile* file);

    YxAbstractFile* journal_;
    YxAbstractFile* marker_;
    YxAbstractFile* folder_;  // the marker's folder, flushed once the marker is gone
    YxDynamicArray<YxAbstractFile> dataFiles_;
    YxHashTableBase filesById_;
    YxDynamicArray<YxBinaryFileJournalizerEntry> operations_;
    uint32_t createFlags_;
    bool awaitsReplay_ = false;
};
