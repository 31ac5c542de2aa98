// The HTML reader as the import runs it: the bytes as a page, decoded by its mark, meta
// charset or the UTF-8 check, tokenized into the page's node tree, which is then cleared of
// hidden nodes and sized; every text node's references decoded, every style attribute and
// every rule's declarations read into the element's attributes, the property record and the
// element's fields; every table laid onto its grid and its columns sized; then the page
// converted into a new document, a screenful at a time, as the import converts it, and the
// document written back as HTML (a save's page, read again, and a copy's fragment). A block
// left in the engine's pool aborts.
#include <climits>
#include <cstdint>
#include <vector>

#include "harness.h"
#include "html/html_loader.h"
#include "html/html_element_style.h"
#include "html/html_output_stream.h"
#include "html/html_page.h"
#include "html/html_writer.h"
#include "html/html_style_ext.h"
#include "html/html_table.h"
#include "html/html_table_size_matrix.h"
#include "rt/mem_pool.h"
#include "support/clipboard_folder.h"
#include "support/engine_pictures.h"
#include "support/word_document.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace {

void DecodeEveryText(CHtmlObject* root)
{
    std::vector<CHtmlObject*> pending{root};
    while (!pending.empty()) {
        CHtmlObject* node = pending.back();
        pending.pop_back();
        if (node->getType() == kHtmlText) {
            const int before = static_cast<CHtmlText*>(node)->m_text.GetLengthW();
            static_cast<CHtmlText*>(node)->convertEntity();
            if (static_cast<CHtmlText*>(node)->m_text.GetLengthW() > before) {
                __builtin_trap();
            }
        }
        for (int i = 0; i < node->getSize(); ++i) {
            pending.push_back(node->GetChild(i));
        }
    }
}

void ReadStyle(CHtmlPage* page, CHtmlObject* node)
{
    if (node->m_style.IsEmpty()) {
        return;
    }
    CHtmlStyleItem reader;
    reader.FirstFontSizeParseData(nullptr, page, node);
    reader.InlineParseData(nullptr, page, node);
    CHtmlStyleSheet::SetVariable(nullptr, node, node->m_style);
    CHtmlStyleExt record;
    record.SetStyleValue(node->m_style);
    CHtmlStyleExt child;
    child.InheritFrom(&record);
    child.InheritBorderFrom(&record);
    (void)(child._getFontSize() + child._getWidth() + child._getLineHeight() + child._getBorderTopWidth());
}

void ReadEveryStyle(CHtmlPage* page)
{
    std::vector<CHtmlObject*> pending{page};
    while (!pending.empty()) {
        CHtmlObject* node = pending.back();
        pending.pop_back();
        ReadStyle(page, node);
        for (int i = 0; i < node->getSize(); ++i) {
            pending.push_back(node->GetChild(i));
        }
    }
    for (int i = 0; i < page->m_styleItems.GetSize(); ++i) {
        CHtmlObject rule;
        rule.m_style = page->m_styleItems.GetAt(i)->m_data;
        ReadStyle(page, &rule);
    }
}

// The converted document written again: the page a save makes, read back as a page, and the
// fragment a copy makes.
void WriteBack(FennikDoc& doc)
{
    CHtmlPage written;
    written.m_bClipboard = 1;
    if (written.encodeContent(&doc, "", nullptr, nullptr) != 0) {
        CHtmlOutputStream stream;
        written.saveHtml(&stream, &doc, &written, nullptr);
        CHtmlLoader again;
        again.processStream(nullptr, stream.text());
    }
    CHtmlWriter writer;
    TqFree(writer.GetHtmlText(&doc, nullptr, nullptr));
}

// Every table's grid built, sized and its columns distributed as the conversion does it,
// without a document; a column edge before the one on its left would be a broken matrix.
void SizeEveryTable(CHtmlPage* page)
{
    std::vector<CHtmlObject*> pending{page};
    while (!pending.empty()) {
        CHtmlObject* node = pending.back();
        pending.pop_back();
        if (node->getType() == kHtmlTable) {
            CHtmlTableExt& grid = static_cast<CHtmlTable*>(node)->grid();
            grid.setHtmlTable(static_cast<CHtmlTable*>(node));
            grid.preAdjustWidth();
            grid.preAdjustHeight();
            const int columns = grid.m_org.GetColSize();
            if (columns > kHtmlGridMaxColumns || int64_t{columns} * grid.getRowCnt() > kHtmlGridMaxPositions) {
                __builtin_trap();
            }
            CHtmlTableSizeMatrix matrix(&grid, columns);
            matrix.MakeMatrix();
        }
        for (int i = 0; i < node->getSize(); ++i) {
            pending.push_back(node->GetChild(i));
        }
    }
}

// Portions until the page is converted; each converts at least one child, and the bound
// only keeps a broken portion count from spinning.
void ConvertIntoDocument(const uint16_t* units)
{
    fuzz_word::ReadIntoNewDocument(1, [&](FennikDoc& doc) {
        CHtmlLoader loader;
        CHtmlPage* page = loader.processStream(&doc, units);
        page->SetStyleItem(&doc, page);
        page->DeleteDisplayNone();
        doc.cmdEngine.changeEditPageMode(1, 0, 0);
        for (int portion = 0; portion < 100000 && page->getSize() > 0; ++portion) {
            // A later portion goes on at the end of the text, as the import's step puts it.
            CLine* last = portion == 0 ? nullptr : CTextProc::getLastBasicLineOfDoc(&doc);
            if (last != nullptr) {
                CHtmlText::setCaretToFrame(&doc, last->getFrame());
            }
            doc.increasePageHgtWidForHTML(portion == 0 ? 1 : 0);
            if (page->decodeToDoc(&doc) == 0 || page->m_nConverted <= 0) {
                break;
            }
            page->clear(page->m_nConverted);
        }
        WriteBack(doc);
    });
}

}  // namespace

int FuzzHtmlPage(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    // The copy written back puts its clipboard folder where the platform says.
    fuzz_support::UseOwnClipboardFolder();
    fuzz_pictures::ExpectNothingLeft([&] {
        uint16_t* units = CHtmlLoader::convertMultiToWide(data, static_cast<int>(size));
        if (units == nullptr) {
            return;
        }
        CHtmlLoader loader;
        CHtmlPage* page = loader.processStream(nullptr, units);
        TqFree(units);
        page->DeleteDisplayNone();
        page->SetEstimatedWidthHeight(11906, 8419);
        DecodeEveryText(page);
        ReadEveryStyle(page);
        SizeEveryTable(page);
    });
    uint16_t* units = CHtmlLoader::convertMultiToWide(data, static_cast<int>(size));
    if (units != nullptr) {
        ConvertIntoDocument(units);
        TqFree(units);
    }
    return 0;
}
