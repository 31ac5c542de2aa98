// Byte streams over an engine file.
#pragma once

#include "yx/base/streams.h"

class YxAbstractFile;

class YxAbstractFileInputStream : public YxInputStream {
public:
    YxAbstractFileInputStream(YxAbstractFile* file, bool ownsFile) : file_(file), ownsFile_(ownsFile) {}
    ~YxAbstractFileInputStream() override;
    YxAbstractFileInputStream(const YxAbstractFileInputStream&) = delete;
    YxAbstractFileInputStream& operator=(const YxAbstractFileInputStream&) = delete;

    using YxInputStream::read;
    using YxInputStream::readBool;
    using YxInputStream::readByte;
    using YxInputStream::readInt;
    using YxInputStream::readLong;
    using YxInputStream::readShort;
    YxResult read(unsigned char* buffer, uint32_t count, uint32_t* got) override;
    YxResult skip(uint32_t count, uint32_t* skipped) override;
    uint32_t getAvailableBytes() override;
    bool supportsAccurateAvailableBytes() override { return true; }
    bool mark(int32_t readLimit) override;
    bool resetToMark() override;
    bool supportsMark() override { return true; }

private:
    YxAbstractFile* file_;
    int32_t markPosition_ = -1;
    bool ownsFile_;
};

class YxAbstractFileOutputStream : public YxOutputStream {
public:
    YxAbstractFileOutputStream(YxAbstractFile* file, bool ownsFile) : file_(file), ownsFile_(ownsFile) {}
    ~YxAbstractFileOutputStream() override;
    YxAbstractFileOutputStream(const YxAbstractFileOutputStream&) = delete;
    YxAbstractFileOutputStream& operator=(const YxAbstractFileOutputStream&) = delete;

    using YxOutputStream::write;
    YxResult write(const unsigned char* bytes, uint32_t count) override;
    // The file's flush: what it promises is on the disk when this succeeds.
    YxResult flush() override;

private:
    YxAbstractFile* file_;
    bool ownsFile_;
};
