// What the frame's tests share: the workbooks make_workbooks.py writes (made once a
// program) with what xlrd read of them, the filter record's owned results, and a leak check
// that tells whether everything an entry made is gone again.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "biff_fixture.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/page_reading.h"
#include "sheetframe/workbook_filters.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_sheet.h"
#include "tools_common/run_command.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define FRAME_TESTS_CHECK_LEAKS 1
#endif

namespace frame_testing {

struct Workbooks {
    std::string folder;
    std::vector<std::string> visible;  // the sheets xlrd lists as visible in five.xls
    bool xlrdRefusesEncrypted = false;
    std::string Path(const std::string& name) const { return folder + "/" + name; }
};

inline const Workbooks& MadeWorkbooks()
{
    static const Workbooks made = [] {
        Workbooks books;
        books.folder = biff_testing::ScratchFolder() + "/workbooks";
        auto outcome = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) +
                                                " " SHEET_FRAME_TESTS_DIR "/make_workbooks.py " + books.folder);
        EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
        std::istringstream lines(outcome.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("visible\t", 0) == 0) {
                books.visible.push_back(line.substr(8));
            } else if (line == "encrypted\trefused") {
                books.xlrdRefusesEncrypted = true;
            }
        }
        return books;
    }();
    return made;
}

// The record as the painter hands it (result code 1), owning the document and page an entry
// leaves in it.
struct Record {
    KDWFilterInterfaceType record{};
    Record() { record.status = 1; }
    ~Record() { Release(); }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    void Release()
    {
        KDWDelete(record.page);
        record.page = nullptr;
        KDWDelete(record.document);
        record.document = nullptr;
    }
    // Ready for the next page of the same document.
    void NextPage()
    {
        KDWDelete(record.page);
        record.page = nullptr;
        record.status = 1;
    }
    KDWFilterInterfaceType* operator->() { return &record; }
    KDWFilterInterfaceType* get() { return &record; }
};

// Whether memory the entries made is still held without a reference (always false without
// the leak checker). A block no pointer reaches stays so and is never freed, so a sweep
// scans once after its last step, not after each: a whole-heap scan costs more than most
// steps. (A FailureSweep counts the engine heap's blocks after every step.)
inline bool LeaksFound()
{
#ifdef FRAME_TESTS_CHECK_LEAKS
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

// A rectangle anchored over the cells (row1, col1) to (row2, col2), owned by the sheet.
inline xlsGRObject* AddObject(xlsSheet* sheet, int row1, int col1, int row2, int col2)
{
    auto* object = new xlsGRObject(sheet, xlsGRObject::kRectangle);
    object->getAnchor().set(row1, col1, row2, col2);
    sheet->getObjList()->add(object);
    return object;
}

class FrameTest : public base_testing::EngineBase {
protected:
    void TearDown() override
    {
        DezizEvavido_Close_Xls();
        base_testing::EngineBase::TearDown();
    }
};

}  // namespace frame_testing
