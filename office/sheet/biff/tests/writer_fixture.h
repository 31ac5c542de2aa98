// What the writer's tests share: a book saved to a file, the records of its workbook stream
// split by substream, and a saved file read back whole.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "biff_fixture.h"
#include "sheetbiff/xls_book_file.h"
#include "sheetbiff/xls_book_save.h"
#include "sheetbiff/xls_ole_stg.h"
#include "sheetmodel/xls_book.h"

namespace writer_testing {

struct Saved {
    int result = 0;
    bool unsupported = false;
    std::vector<uint8_t> bytes;
};

inline Saved Save(xlsBook* book, int type, const std::string& path)
{
    Saved saved;
    saved.result = xlsWriteBook(book, path.c_str(), type, &saved.unsupported);
    saved.bytes = biff_testing::FileBytes(path);
    return saved;
}

// The workbook stream of a compound file: "Workbook" (type 11) or "Book" (type 4).
inline std::vector<uint8_t> WorkbookStream(const std::vector<uint8_t>& file, int type)
{
    xlsOLEStg storage(file.data(), file.size());
    xlsOLEStream* stream = storage.isValid() ? storage.openStream(BString(type == 4 ? "Book" : "Workbook")) : nullptr;
    std::vector<uint8_t> bytes(stream != nullptr ? stream->getSize() : 0);
    if (stream != nullptr) {
        stream->seek(0);
        EXPECT_EQ(stream->Read(bytes.data(), stream->getSize()), stream->getSize());
    }
    return bytes;
}

struct BiffRecord {
    int type = 0;
    std::vector<uint8_t> data;
    int word(size_t at) const { return at + 1 < data.size() ? data[at] | data[at + 1] << 8 : -1; }
};

// The records of substream `index` (0 the globals, then the sheets), BOF to EOF.
inline std::vector<BiffRecord> Substream(const std::vector<uint8_t>& stream, int index)
{
    std::vector<BiffRecord> records;
    int seen = -1;
    for (size_t at = 0; at + 4 <= stream.size();) {
        BiffRecord record;
        record.type = stream[at] | stream[at + 1] << 8;
        size_t length = static_cast<size_t>(stream[at + 2] | stream[at + 3] << 8);
        record.data.assign(stream.begin() + static_cast<long>(at + 4),
                           stream.begin() + static_cast<long>(std::min(stream.size(), at + 4 + length)));
        at += 4 + length;
        if (record.type == 0x0809) {
            ++seen;
        }
        if (seen == index) {
            records.push_back(record);
        }
        if (seen == index && record.type == 0x000A) {
            break;
        }
    }
    return records;
}

inline std::vector<BiffRecord> OfType(const std::vector<BiffRecord>& records, int type)
{
    std::vector<BiffRecord> out;
    for (const BiffRecord& record : records) {
        if (record.type == type) {
            out.push_back(record);
        }
    }
    return out;
}

// A file read whole: the globals and every sheet.
struct Opened {
    std::unique_ptr<xlsBook> book = std::make_unique<xlsBook>();
    std::unique_ptr<xlsBookFile> file = std::make_unique<xlsBookFile>(book.get());
    int type = -1;

    explicit Opened(const std::string& path)
    {
        int error = 1;
        type = file->read(BString(path.c_str()), &error);
        for (int s = 0; type > 0 && s < book->getSheetCount(); ++s) {
            int result = 1;
            EXPECT_EQ(file->readPage(s, &result), 1);
            EXPECT_EQ(result, 1) << "sheet " << s;
        }
    }
    ~Opened() { file.reset(); }
    xlsSheet* sheet(int i = 0) const { return book->getSheet(i); }
};

}  // namespace writer_testing
