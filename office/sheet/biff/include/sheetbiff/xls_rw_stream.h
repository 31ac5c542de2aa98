// The byte sources a workbook file is read through: a file opened by name, and over it a
// buffered source that can start again from its first byte (a file is sought back).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/bgarray.h"
#include "ebase/bstring.h"
#include "sheetmodel/xls_obj.h"

class BFile;

class xlsBDataStream : public xlsBaseObj {
public:
    // With a non-empty path, the file opened in that mode; none kept when that fails.
    xlsBDataStream(const BString& path, const char* mode);
    ~xlsBDataStream() override;
    const char* className() const override { return "xlsBDataStream"; }
    BFile* getFile() const { return m_file.get(); }
    void closeFile();

protected:
    std::unique_ptr<BFile> m_file;
};

class xlsRWStream : public xlsBDataStream {
public:
    static constexpr int kBufferSize = 0x7000;

    xlsRWStream(const BString& path, const char* mode);
    const char* className() const override { return "xlsRWStream"; }

    // Up to count bytes into bytes from offset on, refilling while bytes are missing and a
    // refill gives some; the bytes copied, -1 when none could be although offset + count > 0.
    int read(BArray<char>& bytes, int offset, int count);
    int read(BArray<char>& bytes) { return read(bytes, 0, static_cast<int>(bytes.size())); }
    bool isSeekable() const;
    bool enableRestart() const { return isSeekable(); }
    // The next read starts at the first byte again.
    void restart();

private:
    void fillBuffer(int wanted);

    std::vector<char> m_buffer;
    int m_length = 0;
    int m_position = 0;
};
