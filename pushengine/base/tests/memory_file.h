// An engine file in memory whose calls fail on demand: the n-th call of read, write, seek,
// setFileSize, flush or getSize from now on fails, and so does every later one while it
// stays armed. A failing read or write either moves nothing or, with short failures on,
// half of what was asked, as a disk that fills or a medium that errs part way.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "yx/base/abstract_file.h"

namespace yx::test {

class MemoryFile : public YxAbstractFile {
public:
    explicit MemoryFile(std::shared_ptr<std::vector<unsigned char>> bytes) : bytes_(std::move(bytes)) {}

    void failFrom(int call) { failAt_ = calls_ + call; }
    void heal() { failAt_ = -1; }
    void setShortFailures(bool on) { short_ = on; }
    int calls() const { return calls_; }
    bool isOpen() const { return open_; }

    void close() override { open_ = false; }
    bool create(int32_t, uint32_t, uint32_t) override
    {
        bytes_->clear();
        return open_ = true, position_ = 0, true;
    }
    bool createDir() override { return false; }
    bool deleteFile(bool) override { return bytes_->clear(), true; }
    bool exists() override { return true; }
    YxString getFileName() override { return YxString(u"im.dat"); }
    YxString getFullFileName() override { return YxString(u"/Home/im.dat"); }
    bool getFileTime(YxDateTime*, YxDateTime*, YxDateTime*) override { return false; }
    YxResult rename(const YxString&, const YxString&) override { return yx::kUnsupported; }
    YxResult getLastErrorCode() override { return yx::kOk; }
    uint32_t getPlatformLastErrorCode() override { return 0; }
    YxAbstractFile* getFirstChildFile() override { return nullptr; }
    YxAbstractFile* getNextChildFile() override { return nullptr; }
    YxAbstractFile* getParentFolder() override { return nullptr; }
    char16_t getPathSeparatorChar() override { return u'/'; }
    int32_t getSize() override { return failing() ? -1 : static_cast<int32_t>(bytes_->size()); }
    void markForDeletion() override {}
    bool open(int32_t, uint32_t, uint32_t) override { return open_ = true, position_ = 0, true; }
    int32_t read(void* buffer, int32_t length) override
    {
        if (!open_)
            return -1;
        if (failing()) {
            if (!short_)
                return -1;
            length /= 2;
        }
        const size_t n = std::min(static_cast<size_t>(length), bytes_->size() - std::min(position_, bytes_->size()));
        if (n > 0)
            std::memcpy(buffer, bytes_->data() + position_, n);
        position_ += n;
        return static_cast<int32_t>(n);
    }
    YxAbstractFile* getChild(const YxString&) override { return nullptr; }
    bool isDirectory() override { return false; }
    int32_t seek(int32_t offset, int32_t method) override
    {
        if (failing())
            return -1;
        const int64_t base = method == kFromStart     ? 0
                             : method == kFromCurrent ? static_cast<int64_t>(position_)
                                                      : bytes_->size();
        if (base + offset < 0)
            return -1;
        position_ = static_cast<size_t>(base + offset);
        return static_cast<int32_t>(position_);
    }
    bool setFileSize(int32_t size) override
    {
        if (failing())
            return false;
        bytes_->resize(static_cast<size_t>(size));
        return true;
    }
    int32_t write(const void* data, int32_t length) override
    {
        if (!open_)
            return -1;
        if (failing()) {
            if (!short_)
                return -1;
            length /= 2;
        }
        if (bytes_->size() < position_ + length)
            bytes_->resize(position_ + length);
        std::memcpy(bytes_->data() + position_, data, static_cast<size_t>(length));
        position_ += static_cast<size_t>(length);
        return length;
    }
    YxResult flush() override { return failing() ? yx::kFailed : yx::kOk; }

private:
    bool failing() { return ++calls_ >= failAt_ && failAt_ >= 0; }

    std::shared_ptr<std::vector<unsigned char>> bytes_;
    size_t position_ = 0;
    bool open_ = false;
    bool short_ = false;
    int calls_ = 0;
    int failAt_ = -1;
};

}  // namespace yx::test
