// The engine's files over the platform's: Kwd::Io::File, Directory and file attributes.
#pragma once

#include "kwd/io/directory.h"
#include "kwd/io/file.h"
#include "yx/base/abstract_file.h"
#include "yx/port/kwd_object.h"

class YxQXVFile : public YxAbstractFile {
public:
    explicit YxQXVFile(const YxString& path);
    ~YxQXVFile() override;

    void close() override;
    bool create(int32_t mode, uint32_t access, uint32_t unused = 0) override;
    bool createDir() override;
    bool deleteFile(bool unused = false) override;
    bool exists() override;
    YxString getFileName() override;
    YxString getFullFileName() override { return path_; }
    bool getFileTime(YxDateTime* created, YxDateTime* modified, YxDateTime* accessed) override;
    YxResult rename(const YxString& oldPath, const YxString& newPath) override;
    YxResult getLastErrorCode() override;
    uint32_t getPlatformLastErrorCode() override { return lastResult_; }
    YxAbstractFile* getFirstChildFile() override;
    YxAbstractFile* getNextChildFile() override;
    YxAbstractFile* getParentFolder() override;
    char16_t getPathSeparatorChar() override { return u'/'; }
    int32_t getSize() override;
    void markForDeletion() override { deleteOnDestroy_ = true; }
    bool open(int32_t mode, uint32_t access, uint32_t unused = 0) override;
    int32_t read(void* buffer, int32_t length) override;
    YxAbstractFile* getChild(const YxString& name) override;
    bool isDirectory() override;
    int32_t seek(int32_t offset, int32_t method) override;
    bool setFileSize(int32_t size) override;
    int32_t write(const void* data, int32_t length) override;
    YxResult flush() override;

protected:
    bool isOpen() const { return file_ != nullptr; }
    Kwd::Io::File& platformFile() const { return file_->get(); }
    // Keeps the result of a platform call for getLastErrorCode; true when it succeeded.
    bool record(unsigned long platformResult);

private:
    bool construct(const char16_t* access, bool forCreate);
    bool readAttributes(Kwd::Io::FileAttributes& attributes);
    YxAbstractFile* nextChild();
    static bool doFileNeedsEncryption(const YxString& path);

    bool deleteOnDestroy_ = false;
    YxString path_;
    uint32_t lastResult_ = 0;
    KwdObject<Kwd::Io::File>* file_ = nullptr;
    Kwd::Io::DirEnumerator* children_ = nullptr;
    bool encrypted_;
};
