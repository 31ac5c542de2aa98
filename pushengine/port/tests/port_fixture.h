// What the port's tests share: a device with a /Home folder (kwdhost), engine files that
// release themselves, and a file that fails its Nth read, write, seek or flush.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "kwd/host/write_faults.h"
#include "kwdhost/host.h"
#include "yx/base/abstract_file.h"
#include "yx/port/clock.h"

namespace yx::test {

struct Releaser {
    void operator()(YxAbstractFile* file) const
    {
        if (file)
            file->release();
    }
};
using FilePtr = std::unique_ptr<YxAbstractFile, Releaser>;

inline FilePtr engineFile(const std::string& path)
{
    return FilePtr(YxAbstractFile::instantiate(YxString(path.c_str(), -1, YxStringEncoding::UTF8)));
}

inline std::string narrow(const YxString& text)
{
    std::string out;
    for (uint32_t i = 0; i < text.length(); ++i)
        out += static_cast<char>(text.c_str()[i]);
    return out;
}

class PortTest : public ::testing::Test {
protected:
    explicit PortTest(const std::string& profile = "[storage]\nHome=200000\n") : host(profile, "yxport")
    {
        yxForgetClockReadings();  // the host restarted the virtual clock
    }
    ~PortTest() override { Kwd::Host::WriteFaults::Reset(); }

    std::string hostPath(const std::string& path) const { return host.HostPath(path); }
    std::string hostBytes(const std::string& path) const
    {
        std::ifstream file(hostPath(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    void putHostBytes(const std::string& path, const std::string& bytes) const
    {
        std::ofstream(hostPath(path), std::ios::binary) << bytes;
    }
    // Whether a file below the host folder holds these bytes as they are (the device's whole
    // tree: the parent of its home folder's); a folder without files fails the test.
    static bool hostFolderHolds(const std::filesystem::path& folder, const std::string& bytes)
    {
        int files = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            ++files;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (content.find(bytes) != std::string::npos)
                return true;
        }
        EXPECT_GT(files, 0) << "no file was looked at";
        return false;
    }

    kwdhost::Host host;
};

// Passes every call to a real engine file, except that the chosen call of one kind fails
// as a platform I/O error would, with the platform's failure as its last error.
class FaultyFile : public YxAbstractFile {
public:
    enum Kind { kRead, kWrite, kSeek, kFlush, kCreate, kRename };
    FaultyFile(const std::string& path, Kind kind, int failAt) : inner_(engineFile(path)), kind_(kind), failAt_(failAt)
    {}

    void close() override { inner_->close(); }
    bool create(int32_t mode, uint32_t access, uint32_t = 0) override
    {
        return !fails(kCreate) && inner_->create(mode, access);
    }
    bool createDir() override { return inner_->createDir(); }
    bool deleteFile(bool) override { return inner_->deleteFile(); }
    bool exists() override { return inner_->exists(); }
    YxString getFileName() override { return inner_->getFileName(); }
    YxString getFullFileName() override { return inner_->getFullFileName(); }
    bool getFileTime(YxDateTime* c, YxDateTime* m, YxDateTime* a) override { return inner_->getFileTime(c, m, a); }
    YxResult rename(const YxString& a, const YxString& b) override
    {
        return fails(kRename) ? 0xC0010004 : inner_->rename(a, b);
    }
    YxResult getLastErrorCode() override { return failed_ ? 0xC0010004 : inner_->getLastErrorCode(); }
    uint32_t getPlatformLastErrorCode() override { return inner_->getPlatformLastErrorCode(); }
    YxAbstractFile* getFirstChildFile() override { return inner_->getFirstChildFile(); }
    YxAbstractFile* getNextChildFile() override { return inner_->getNextChildFile(); }
    YxAbstractFile* getParentFolder() override { return inner_->getParentFolder(); }
    char16_t getPathSeparatorChar() override { return u'/'; }
    int32_t getSize() override { return inner_->getSize(); }
    void markForDeletion() override { inner_->markForDeletion(); }
    bool open(int32_t mode, uint32_t access, uint32_t = 0) override { return inner_->open(mode, access); }
    int32_t read(void* buffer, int32_t length) override { return fails(kRead) ? -1 : inner_->read(buffer, length); }
    YxAbstractFile* getChild(const YxString& name) override { return inner_->getChild(name); }
    bool isDirectory() override { return inner_->isDirectory(); }
    int32_t seek(int32_t offset, int32_t method) override { return fails(kSeek) ? -1 : inner_->seek(offset, method); }
    bool setFileSize(int32_t size) override { return inner_->setFileSize(size); }
    int32_t write(const void* data, int32_t length) override
    {
        return fails(kWrite) ? -1 : inner_->write(data, length);
    }
    YxResult flush() override { return fails(kFlush) ? 0xC0010004 : inner_->flush(); }

    // Calls of the failing kind made so far.
    int calls() const { return calls_; }

private:
    bool fails(Kind kind)
    {
        if (kind != kind_)
            return false;
        failed_ = ++calls_ == failAt_;
        return failed_;
    }

    FilePtr inner_;
    Kind kind_;
    int failAt_;
    int calls_ = 0;
    bool failed_ = false;
};

}  // namespace yx::test
