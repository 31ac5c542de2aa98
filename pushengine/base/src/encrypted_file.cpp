#include "yx/base/encrypted_file.h"

#include <cstring>

#include "yx/base/logger.h"
#include "yx/base/security_utils.h"

namespace {

constexpr uint32_t kBlock = 16;

YxLogger* fileLog() { return YxLogger::getLogger("util.encfile"); }

uint32_t blockStartOf(uint32_t position) { return position - position % kBlock; }

// Where the wrapped file stands after a call of it failed, perhaps part way: the next move
// must seek.
constexpr uint32_t kUnknownPosition = 0xFFFFFFFFu;

}  // namespace

YxEncryptedFile::YxEncryptedFile(YxAbstractFile* file, const unsigned char* key, uint32_t keyLength)
    : file_(file),
      encryptRounds_(YxSecurityUtils::aesSetUpEncryptionKey(key, encryptSchedule_, static_cast<int>(keyLength * 8))),
      decryptRounds_(YxSecurityUtils::aesSetUpDecryptionKey(key, decryptSchedule_, static_cast<int>(keyLength * 8)))
{
    if (const YxInstallationValues* installation = YxSecurityUtils::getInstallationValues())
        whitening_ = installation->whitening;
    else
        encryptRounds_ = decryptRounds_ = 0;  // without the installation's constant no file is readable
}

YxEncryptedFile::~YxEncryptedFile()
{
    close();
    std::memset(encryptSchedule_, 0, sizeof encryptSchedule_);
    std::memset(decryptSchedule_, 0, sizeof decryptSchedule_);
}

void YxEncryptedFile::reset()
{
    plainPosition_ = 0;
    physicalPosition_ = 0;
    plainSize_ = -1;
    pendingCount_ = 0;
    paddingOwed_ = false;
    cacheValid_ = false;
}

void YxEncryptedFile::whiten(unsigned char* block, uint32_t offset) const
{
    for (uint32_t word = 0; word < 4; ++word) {
        const uint32_t w = (offset + 4 * word) | whitening_;
        for (uint32_t b = 0; b < 4; ++b)
            block[4 * word + b] ^= static_cast<unsigned char>(w >> (8 * b));
    }
}

bool YxEncryptedFile::moveTo(uint32_t physical)
{
    if (physical == physicalPosition_)
        return true;
    if (file_->seek(static_cast<int32_t>(physical), kFromStart) != static_cast<int32_t>(physical)) {
        physicalPosition_ = kUnknownPosition;
        return false;
    }
    physicalPosition_ = physical;
    return true;
}

bool YxEncryptedFile::readBlock(uint32_t offset, unsigned char* plain)
{
    unsigned char cipher[kBlock];
    if (!moveTo(offset))
        return false;
    if (file_->read(cipher, kBlock) != static_cast<int32_t>(kBlock)) {
        physicalPosition_ = kUnknownPosition;
        return false;
    }
    physicalPosition_ += kBlock;
    YxSecurityUtils::aesDecryptBlock(decryptSchedule_, decryptRounds_, cipher, plain);
    whiten(plain, offset);
    return true;
}

// Whitens and encrypts whole blocks, written through the staging buffer.
bool YxEncryptedFile::writeBlocks(uint32_t offset, const unsigned char* plain, uint32_t length)
{
    unsigned char staging[kStagingSize];
    if (!moveTo(offset))
        return false;
    cacheValid_ = false;
    while (length > 0) {
        const uint32_t run = length < kStagingSize ? length : kStagingSize;
        for (uint32_t at = 0; at < run; at += kBlock) {
            unsigned char block[kBlock];
            std::memcpy(block, plain + at, kBlock);
            whiten(block, offset + at);
            YxSecurityUtils::aesEncryptBlock(encryptSchedule_, encryptRounds_, block, staging + at);
        }
        if (file_->write(staging, static_cast<int32_t>(run)) != static_cast<int32_t>(run)) {
            physicalPosition_ = kUnknownPosition;
            return false;
        }
        physicalPosition_ += run;
        offset += run;
        plain += run;
        length -= run;
    }
    return true;
}

// The last block goes out with its padding: the pending bytes filled up, or a whole block
// of sixteen 16s when the plain size is a multiple of 16.
bool YxEncryptedFile::writePendingAndPadding()
{
    if (pendingCount_ == 0 && !paddingOwed_)
        return true;
    const uint32_t start = blockStartOf(static_cast<uint32_t>(plainSize_));
    const unsigned char padding = static_cast<unsigned char>(kBlock - pendingCount_);
    std::memset(pending_ + pendingCount_, padding, padding);
    if (!writeBlocks(start, pending_, kBlock))
        return false;
    pendingCount_ = 0;
    paddingOwed_ = false;
    return true;
}

// A write that failed part way leaves the file's end unknown: nothing more goes out for it,
// not even the padding a close would add, so the blocks before it stay as they stood.
int32_t YxEncryptedFile::abandonWrite()
{
    pendingCount_ = 0;
    paddingOwed_ = false;
    cacheValid_ = false;
    return -1;
}

int32_t YxEncryptedFile::write(const void* data, int32_t length)
{
    if (plainSize_ < 0 || length < 0 || encryptRounds_ == 0)
        return -1;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    uint32_t position = static_cast<uint32_t>(plainPosition_);
    uint32_t remaining = static_cast<uint32_t>(length);
    while (remaining > 0) {
        const uint32_t start = blockStartOf(position);
        const uint32_t inBlock = position - start;
        const uint32_t take = remaining < kBlock - inBlock ? remaining : kBlock - inBlock;
        const uint32_t oldSize = static_cast<uint32_t>(plainSize_);
        const uint32_t newSize = position + take > oldSize ? position + take : oldSize;
        const bool isPending = pendingCount_ > 0 && start == blockStartOf(oldSize);
        if (!isPending && pendingCount_ > 0 && !writePendingAndPadding())
            return abandonWrite();
        if (inBlock == 0 && !isPending && remaining >= 2 * kBlock) {
            // A run of whole blocks goes out straight from the caller's bytes.
            const uint32_t run = remaining - remaining % kBlock;
            if (!writeBlocks(start, bytes, run))
                return abandonWrite();
            if (position + run > oldSize) {
                plainSize_ = static_cast<int32_t>(position + run);
                paddingOwed_ = true;
            }
            position += run;
            bytes += run;
            remaining -= run;
            continue;
        }
        if (!isPending) {
            // Bytes of this block that the write leaves must be read back first.
            const bool keepsOldBytes = start < oldSize && (inBlock > 0 || position + take < oldSize);
            if (keepsOldBytes) {
                if (!readBlock(start, pending_))
                    return abandonWrite();
            } else {
                std::memset(pending_, 0, kBlock);
            }
        }
        std::memcpy(pending_ + inBlock, bytes, take);
        const uint32_t valid = newSize - start < kBlock ? newSize - start : kBlock;
        if (newSize > oldSize)
            paddingOwed_ = true;
        plainSize_ = static_cast<int32_t>(newSize);
        if (valid == kBlock) {
            pendingCount_ = 0;
            if (!writeBlocks(start, pending_, kBlock))
                return abandonWrite();
        } else {
            pendingCount_ = valid;  // the file's last block: written with its padding later
        }
        position += take;
        bytes += take;
        remaining -= take;
    }
    plainPosition_ = static_cast<int32_t>(position);
    return length;
}

int32_t YxEncryptedFile::read(void* buffer, int32_t length)
{
    if (plainSize_ < 0 || length < 0 || decryptRounds_ == 0 || !writePendingAndPadding())
        return -1;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    uint32_t position = static_cast<uint32_t>(plainPosition_);
    const uint32_t end = position + static_cast<uint32_t>(length) < static_cast<uint32_t>(plainSize_)
                             ? position + static_cast<uint32_t>(length)
                             : static_cast<uint32_t>(plainSize_);
    unsigned char run[kStagingSize];
    while (position < end) {
        const uint32_t start = blockStartOf(position);
        if (!(cacheValid_ && cacheOffset_ == start)) {
            const uint32_t wanted = blockStartOf(end - 1) + kBlock - start;
            const uint32_t size = wanted < kStagingSize ? wanted : kStagingSize;
            if (!moveTo(start))
                return -1;
            if (file_->read(run, static_cast<int32_t>(size)) != static_cast<int32_t>(size)) {
                physicalPosition_ = kUnknownPosition;
                return -1;
            }
            physicalPosition_ += size;
            for (uint32_t at = 0; at < size; at += kBlock) {
                YxSecurityUtils::aesDecryptBlock(decryptSchedule_, decryptRounds_, run + at, cache_);
                whiten(cache_, start + at);
                const uint32_t from = position > start + at ? position - (start + at) : 0;
                const uint32_t to = end - (start + at) < kBlock ? end - (start + at) : kBlock;
                std::memcpy(out, cache_ + from, to - from);
                out += to - from;
                position += to - from;
            }
            cacheOffset_ = start + size - kBlock;
            cacheValid_ = true;
            continue;
        }
        const uint32_t to = end - start < kBlock ? end - start : kBlock;
        std::memcpy(out, cache_ + (position - start), to - (position - start));
        out += to - (position - start);
        position = start + to;
    }
    const int32_t count = static_cast<int32_t>(position) - plainPosition_;
    plainPosition_ = static_cast<int32_t>(position);
    return count;
}

int32_t YxEncryptedFile::seek(int32_t offset, int32_t method)
{
    if (plainSize_ < 0)
        return -1;
    if (offset == 0 && method == kFromCurrent)
        return plainPosition_;
    if (!writePendingAndPadding())
        return -1;
    const int64_t base = method == kFromStart ? 0 : method == kFromCurrent ? plainPosition_ : plainSize_;
    const int64_t target = base + offset;
    if (method < kFromStart || method > kFromEnd || target < 0 || target > plainSize_) {
        if (YxLogger* log = fileLog())
            log->warning(
                "Attempt to seek beyond end of file '%lls': current position: %d, file size: %d, requested amount: %d, "
                "requested method: %d",
                getFullFileName().c_str(), plainPosition_, plainSize_, offset, method);
        return -1;
    }
    if (!moveTo(blockStartOf(static_cast<uint32_t>(target))))
        return -1;
    plainPosition_ = static_cast<int32_t>(target);
    return plainPosition_;
}

bool YxEncryptedFile::setFileSize(int32_t size)
{
    if (plainSize_ < 0 || size < 0 || encryptRounds_ == 0 || !writePendingAndPadding())
        return false;
    const int32_t position = plainPosition_;
    if (size < plainSize_) {
        const uint32_t start = blockStartOf(static_cast<uint32_t>(size));
        const uint32_t kept = static_cast<uint32_t>(size) - start;
        if (kept > 0 && !readBlock(start, pending_))
            return false;
        if (!file_->setFileSize(static_cast<int32_t>(start)))
            return false;
        physicalPosition_ = kUnknownPosition;  // after the cut: the next move seeks
        cacheValid_ = false;
        plainSize_ = size;
        pendingCount_ = kept;
        paddingOwed_ = true;
    } else if (size > plainSize_) {
        static const unsigned char kZeros[kStagingSize] = {};
        plainPosition_ = plainSize_;
        while (plainPosition_ < size) {
            const int32_t piece = size - plainPosition_ < static_cast<int32_t>(kStagingSize)
                                      ? size - plainPosition_
                                      : static_cast<int32_t>(kStagingSize);
            if (write(kZeros, piece) != piece)
                return false;
        }
    }
    if (!writePendingAndPadding())
        return false;
    plainPosition_ = position < size ? position : size;
    return moveTo(blockStartOf(static_cast<uint32_t>(plainPosition_)));
}

YxResult YxEncryptedFile::flush()
{
    if (plainSize_ >= 0 && !writePendingAndPadding())
        return yx::kFailed;
    return file_->flush();
}

void YxEncryptedFile::close()
{
    if (plainSize_ >= 0) {
        writePendingAndPadding();
        file_->close();
    }
    reset();
}

bool YxEncryptedFile::deleteFile(bool unused)
{
    close();
    return file_->deleteFile(unused);
}

bool YxEncryptedFile::open(int32_t mode, uint32_t access, uint32_t unused)
{
    close();
    if (decryptRounds_ == 0 || !file_->open(mode, access | kRead, unused))
        return false;
    return getUnencryptedFileSize();
}

bool YxEncryptedFile::openWholeBlocks()
{
    close();
    if (decryptRounds_ == 0 || !file_->open(0, kRead))
        return false;
    const int32_t size = file_->getSize();
    if (size < 0 || file_->seek(0, kFromStart) != 0) {
        file_->close();
        return false;
    }
    plainSize_ = size - size % static_cast<int32_t>(kBlock);
    physicalPosition_ = kUnknownPosition;
    return moveTo(0);
}

bool YxEncryptedFile::create(int32_t mode, uint32_t access, uint32_t unused)
{
    close();
    if (decryptRounds_ == 0 || !file_->create(mode, access | kRead, unused))
        return false;
    return getUnencryptedFileSize();
}

bool YxEncryptedFile::getUnencryptedFileSize()
{
    reset();
    const int32_t size = file_->getSize();
    const YxString name = getFullFileName();
    YxLogger* log = fileLog();
    bool valid = size >= 0 && file_->seek(0, kFromStart) == 0;
    if (valid && size % static_cast<int32_t>(kBlock) != 0) {
        if (log)
            log->error("Size of file '%lls' is not multiple of %d, file cannot contain valid encrypted data",
                       name.c_str(), static_cast<int>(kBlock));
        valid = false;
    }
    if (valid && size > 0) {
        unsigned char last[kBlock] = {};
        physicalPosition_ = 0;
        valid = readBlock(static_cast<uint32_t>(size) - kBlock, last);
        const unsigned char padding = last[kBlock - 1];
        if (valid && (padding == 0 || padding > kBlock)) {
            if (log)
                log->error("Invalid padding value %d at the end of file '%lls', not valid encrypted data", padding,
                           name.c_str());
            valid = false;
        }
        for (uint32_t i = kBlock - padding; valid && i + 1 < kBlock; ++i)
            if (last[i] != padding) {
                if (log)
                    log->error(
                        "Not all supposed padding bytes had the same value (%d) at the end of file '%lls', not valid "
                        "encrypted data",
                        padding, name.c_str());
                valid = false;
            }
        if (valid)
            plainSize_ = size - padding;
    } else if (valid) {
        plainSize_ = 0;
    }
    if (!valid) {
        file_->close();
        reset();
        return false;
    }
    physicalPosition_ = kUnknownPosition;
    return moveTo(0);
}
