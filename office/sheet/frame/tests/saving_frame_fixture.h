// A frame over a painted sheet window that saves its book as the user's save-as does,
// through the binary writer.
#pragma once

#include <cstdio>
#include <string>

#include "cell_edit_frame_fixture.h"
#include "engine/print_and_save.h"
#include "sheetbiff/xls_book_save.h"
#include "sheetframe/xls_frame.h"

namespace frame_cell_edit {

class SavingFrame : public FrameCellEdit {
protected:
    void TearDown() override
    {
        xlsFrame::setBookWriter(nullptr);
        FrameCellEdit::TearDown();
    }
    // 1 or the frame's code.
    int SaveAs(const std::string& path)
    {
        xlsFrame::setBookWriter(xlsSaveBook);
        FennikSaveEvent event{};
        std::snprintf(event.path, sizeof event.path, "%s", path.c_str());
        return frame->save(nullptr, 1, &event);
    }
};

}  // namespace frame_cell_edit
