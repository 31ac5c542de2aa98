#include "sheet_editor_frame.h"

#include "painter/painter.h"
#include "sheetframe/xls_frame.h"
#include "sheetframe/xls_kdw_write.h"

void RebuildDocumentFormats(Painter* painter)
{
    if (painter == nullptr || painter->doc == nullptr || g_pXLSFrame == nullptr || g_pXLSFrame->book() == nullptr) {
        return;
    }
    xlsKDWWrite writer(g_pXLSFrame->book());
    writer.GetPageFonts(painter->doc);
    writer.GetPageFormats(painter->doc);
}
