// A workbook's file: what the file holds recognised (a compound file with a BIFF8 or BIFF5
// workbook stream, a workbook stream that is the whole file, an older BIFF worksheet, plain
// text), the globals read into the book, and
// each sheet read when asked. The file, its storage and the reader stay open until every
// sheet is read or the file is closed. (The book's own file operations, since the model sits
// below its readers.)
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/bstring.h"

class xlsRWStream;
class xlsBook;
class xlsBifReader;
class xlsOLEStg;
class SvStream;

class xlsBookFile {
public:
    explicit xlsBookFile(xlsBook* book);
    ~xlsBookFile();
    xlsBookFile(const xlsBookFile&) = delete;
    xlsBookFile& operator=(const xlsBookFile&) = delete;

    // The file type (4, 11, or 5, 12, 13), 3 for text, -1 on failure with the error word:
    // -4 not a workbook, -2 an older BIFF worksheet, -5 encrypted or write-reserved.
    int read(const BString& path, int* error);
    // The same over bytes in memory.
    int read(const std::vector<uint8_t>& bytes, int* error);
    int readPage(int sheet, int* error);
    void closeFile();
    xlsBifReader* getReader() const { return m_reader.get(); }

private:
    int recognise(int* error);
    // Neither kind of workbook: text, an older worksheet, or nothing this reads.
    int notWorkbook(bool olderWorksheet, int* error);

    xlsBook* m_book;
    std::unique_ptr<xlsRWStream> m_file;
    std::unique_ptr<xlsOLEStg> m_storage;
    std::vector<uint8_t> m_image;  // the bytes a plain stream in memory reads
    std::unique_ptr<SvStream> m_plain;
    std::unique_ptr<xlsBifReader> m_reader;
    std::vector<uint8_t> m_head;
};
