// Shared strings: the text of each item's `t` elements and, for rich text, a run record for
// each run's properties, whose font is shared with an equal font the book already holds.
#include <algorithm>
#include <memory>

#include "opc/utf8_text.h"
#include "sheetmodel/xls_font.h"
#include "xlsx/xlsx_book.h"
#include "xlsx/xlsx_strings.h"
#include "xlsx/xlsx_text.h"

namespace {

enum StringState : int32_t { kItem = 0, kItemText = 1, kRunProperties = 2 };

}  // namespace

size_t SharedStringRoom(int64_t announced, int64_t partBytes)
{
    constexpr int64_t kShortestItem = sizeof("<si/>") - 1;
    if (announced <= 0 || partBytes <= 0) {
        return 0;
    }
    return static_cast<size_t>(std::min(announced, partBytes / kShortestItem));
}

int xls2007sst::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 == kRunProperties) {
        ReadXlsxFontChild(m_book, info, m_font, false);
        info->flags |= kTqXmlSkip;
        return 1;
    }
    if (xlsx::Named(info, "t")) {
        info->flags |= kTqXmlWantEnd;
        info->word1 = kItemText;
    } else if (xlsx::Named(info, "r")) {
        return 1;
    } else if (xlsx::Named(info, "rPr")) {
        m_font = xlsxFontFields();
        m_inRun = true;
        info->flags |= kTqXmlWantEnd;
        info->word1 = kRunProperties;
    } else {
        info->flags |= kTqXmlSkip;  // phonetic runs and their properties
    }
    return 1;
}

int xls2007sst::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 == kItemText && xlsx::Named(info, "t")) {
        m_text += xlsx::CellText(info->element->text);
    } else if (info->word1 == kRunProperties && xlsx::Named(info, "rPr") && m_inRun) {
        EndRunProperties();
    }
    return 1;
}

void xls2007sst::EndRunProperties()
{
    m_inRun = false;
    KDWxlsFormatInfo run;
    run.start = static_cast<int32_t>(m_text.length());
    run.font = 0;
    if (m_book->getFontCount() <= kMostRunFonts) {
        auto font = std::make_unique<xlsFont>(*m_book->getDefaultFont());
        ApplyXlsxFont(m_font, font.get());
        // An equal font of the book serves the run; one found nowhere is appended.
        const int index = m_book->makeNewFont(font.release(), true);
        run.font = index >= 0 ? index : 0;
    }
    m_runs.push_back(run);
}
