// A file whose contents are stored AES-encrypted block by block in another file: no
// header, whole 16-byte blocks, the plain contents followed by 1 to 16 padding bytes each
// equal to the padding length. The block at file offset P holds AES(key, B xor W(P)),
// W(P) being four little-endian words (P + 4i) | M with the installation's whitening
// constant M. No chaining, IV or MAC: it hides the contents, it does not authenticate them.
#pragma once

#include <cstdint>

#include "yx/base/abstract_file.h"

class YxEncryptedFile : public YxAbstractFile {
public:
    // The wrapped file is not owned: closed, not released, on destruction. Keys of 16, 24
    // or 32 bytes; another length makes every open fail.
    YxEncryptedFile(YxAbstractFile* file, const unsigned char* key, uint32_t keyLength);
    ~YxEncryptedFile() override;

    void close() override;
    bool create(int32_t mode, uint32_t access, uint32_t unused = 0) override;
    bool createDir() override { return file_->createDir(); }
    bool deleteFile(bool unused = false) override;
    bool exists() override { return file_->exists(); }
    YxString getFileName() override { return file_->getFileName(); }
    YxString getFullFileName() override { return file_->getFullFileName(); }
    bool getFileTime(YxDateTime* created, YxDateTime* modified, YxDateTime* accessed) override
    {
        return file_->getFileTime(created, modified, accessed);
    }
    YxResult rename(const YxString& oldPath, const YxString& newPath) override
    {
        return file_->rename(oldPath, newPath);
    }
    YxResult getLastErrorCode() override { return file_->getLastErrorCode(); }
    uint32_t getPlatformLastErrorCode() override { return file_->getPlatformLastErrorCode(); }
    YxAbstractFile* getFirstChildFile() override { return file_->getFirstChildFile(); }
    YxAbstractFile* getNextChildFile() override { return file_->getNextChildFile(); }
    YxAbstractFile* getParentFolder() override { return file_->getParentFolder(); }
    char16_t getPathSeparatorChar() override { return file_->getPathSeparatorChar(); }
    // The plain size; -1 until a file is open.
    int32_t getSize() override { return plainSize_; }
    void markForDeletion() override { file_->markForDeletion(); }
    bool open(int32_t mode, uint32_t access, uint32_t unused = 0) override;
    int32_t read(void* buffer, int32_t length) override;
    YxAbstractFile* getChild(const YxString& name) override { return file_->getChild(name); }
    bool isDirectory() override { return file_->isDirectory(); }
    int32_t seek(int32_t offset, int32_t method) override;
    bool setFileSize(int32_t size) override;
    int32_t write(const void* data, int32_t length) override;
    YxResult flush() override;

    // Reads the plain size from the last block's padding; false (with a logged reason) for a
    // file that cannot hold valid encrypted data.
    bool getUnencryptedFileSize();
    // For reading a file whose last write in place was cut: every whole block is taken as
    // contents, the padding unchecked, so a reader can keep what stands before the cut.
    bool openWholeBlocks();

private:
    static constexpr uint32_t kStagingSize = 2048;

    void reset();
    void whiten(unsigned char* block, uint32_t offset) const;
    bool moveTo(uint32_t physical);
    bool readBlock(uint32_t offset, unsigned char* plain);
    bool writeBlocks(uint32_t offset, const unsigned char* plain, uint32_t length);
    bool writePendingAndPadding();
    int32_t abandonWrite();

    YxAbstractFile* file_;
    int32_t plainPosition_ = 0;
    uint32_t physicalPosition_ = 0;
    int32_t plainSize_ = -1;
    unsigned char cache_[16] = {};
    uint32_t cacheOffset_ = 0;
    unsigned char pending_[16] = {};
    uint32_t pendingCount_ = 0;
    uint32_t encryptSchedule_[60];
    int encryptRounds_;
    uint32_t decryptSchedule_[60];
    int decryptRounds_;
    bool paddingOwed_ = false;
    bool cacheValid_ = false;
    uint32_t whitening_ = 0;
};
