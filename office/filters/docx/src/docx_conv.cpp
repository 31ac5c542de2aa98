// The converter's document flow: the body's paragraphs, sections and tables in order, the
// first page's set-up, the running height estimate and the stop after the pages asked.
#include "docx_kinds.h"
#include "docx/docx_conv.h"
#include "ooxml/drawingml_text_body.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "docx/docx_loader.h"
#include "docx/docx_para.h"
#include "docx/docx_para_att.h"
#include "docx/docx_section.h"
#include "docx/docx_table.h"
#include "docx/docx_text_att.h"
#include "opc/fennik_package.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/imported_lines.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/section_info.h"

namespace {

using namespace docx_kind;
using namespace docx_char;

struct PaperRow {
    int paper;
    std::initializer_list<int> codes;
};
const PaperRow kPaperIds[] = {
    {1, {1, 2, 50, 56, 59}},  {2, {13, 62, 65}}, {3, {12}},         {4, {9, 10, 53, 55, 57, 60}},
    {5, {8, 58, 63, 67, 68}}, {6, {5, 51, 54}},  {8, {11, 61, 64}},
};

}  // namespace

CDocxConv::CDocxConv(FennikDoc* document, CDocxLoader* owner, FennikPackage* source)
    : doc(document), loader(owner), package(source), packagePictures(source)
{
    // The text of DrawingML shapes comes in through the text body reader.
    FennikOfficeXInstallTextBodyReader();
    // Word and the readers beside it hang no Latin full stop or comma past the margin (the
    // file's overflowPunct concerns East Asian punctuation alone): hung, a line kept the
    // last word of its paragraph that LibreOffice carries to a line of its own.
    if (doc != nullptr) {
        doc->docFlags = static_cast<uint8_t>(doc->docFlags & ~FennikDoc::kLinePull);
    }
}

CDocxConv::~CDocxConv()
{
    FennikPackage::EndXmlParser(this);
    delete currentPara;
    // A part that ends inside a text box's paragraph leaves the runs' paragraphs set aside.
    for (const TextBoxReading& reading : textBoxReadings) {
        delete reading.para;
    }
    // A stop inside nested tables leaves each level's record open.
    while (currentTable != nullptr) {
        CDocxTable* outer = currentTable->outer;
        delete currentTable;
        currentTable = outer;
    }
}

int32_t CDocxConv::pagedSize(int32_t size) { return std::clamp(size, kSmallestPage, kLargestPage); }

DocxColumns CDocxConv::createColumn(const CDocxSection& s)
{
    DocxColumns c{};
    const int32_t width = pagedSize(s.pageWidth);
    const int32_t height = pagedSize(s.pageHeight);
    // Margins are held to two fifths of the page each, so that a fifth is left for text.
    auto margin = [](int64_t value, int32_t side) {
        const int64_t positive = value < 0 ? -value : value;
        return static_cast<int32_t>(std::min<int64_t>(positive, side / 5 * 2));
    };
    c.left = margin(static_cast<int64_t>(s.left) + s.gutter, width);
    c.right = margin(s.right, width);
    c.top = margin(s.top, height);
    c.bottom = margin(s.bottom, height);
    const int32_t text = width - c.left - c.right;
    c.spacing = std::clamp(s.columnSpacing, 0, text);
    // At least one column, and no more than the text width holds with the spacing between
    // them (a column at least one twip wide), nor than the page's column table has.
    const int32_t fits = static_cast<int32_t>((static_cast<int64_t>(text) + c.spacing) / (c.spacing + 1));
    c.count = std::clamp(s.columnCount, 1, std::max(1, std::min<int32_t>(fits, CColumn::kMax)));
    c.equal = c.count == 1 || s.equalWidth != 0 || s.columns.empty();
    c.width = c.count == 1 ? text : (text - c.spacing * (c.count - 1)) / c.count;
    return c;
}

int CDocxConv::getPaperSizeID(const CDocxSection& section)
{
    for (const PaperRow& row : kPaperIds) {
        for (int code : row.codes) {
            if (code == section.paperCode) {
                return row.paper;
            }
        }
    }
    return 11;
}

void CDocxConv::fillSection(CSectionInfomation& info, const CDocxSection& s) const
{
    const DocxColumns c = createColumn(s);
    info.pageWidth = pagedSize(s.pageWidth);
    info.pageHeight = pagedSize(s.pageHeight);
    info.left = c.left;
    info.top = c.top;
    info.right = c.right;
    info.bottom = c.bottom;
    info.columnCount = c.count;
    info.columnGap = c.spacing;
    info.startKind = s.sectionType <= CSectionInfomation::kOddPage ? s.sectionType : CSectionInfomation::kNewPage;
    info.equalWidth = c.equal ? 1 : 0;
    info.columnWidths.RemoveAll();
    info.columnGaps.RemoveAll();
    if (!c.equal) {
        const int32_t text = info.pageWidth - c.left - c.right;
        std::vector<int32_t> widths, gaps;
        int64_t claimed = 0;
        for (int i = 0; i < c.count; ++i) {
            const bool listed = static_cast<size_t>(i) < s.columns.size();
            widths.push_back(listed ? std::clamp(s.columns[static_cast<size_t>(i)].width, 1, text) : c.width);
            gaps.push_back(listed ? std::clamp(s.columns[static_cast<size_t>(i)].spacing, 0, text) : c.spacing);
            claimed += widths.back() + (i + 1 < c.count ? gaps.back() : 0);
        }
        // Columns that together claim more than the text width are narrowed alike, so that
        // none stands past the page's margin.
        auto fitted = [&](int32_t v, int32_t least) {
            return claimed <= text ? v : std::max<int32_t>(least, static_cast<int32_t>(int64_t{v} * text / claimed));
        };
        for (int i = 0; i < c.count; ++i) {
            info.columnWidths.Add(fitted(widths[static_cast<size_t>(i)], 1));
            info.columnGaps.Add(fitted(gaps[static_cast<size_t>(i)], 0));
        }
    }
}

void CDocxConv::ConvertPageNum(const CDocxSection& section, CSectionInfomation* later)
{
    if (section.firstPageNumber < 0) {
        return;
    }
    const auto format = static_cast<uint8_t>(getNumType(section.pageNumberFormat));
    if (later != nullptr) {
        later->pageNumberStart = section.firstPageNumber;
        later->pageNumberFormat = format;
    } else if (CPageNumItem* item = doc->pagination.getItem(0)) {
        item->m_nStartNum = section.firstPageNumber;
        item->m_nNumFormat = format;
    }
}

bool CDocxConv::setFirstPage(const CDocxSection& section)
{
    // A document whose first page memory refused has nowhere to put its text or headers.
    if (doc->bodyPages.getPage(1) == nullptr) {
        return false;
    }
    CSectionInfomation info;
    fillSection(info, section);
    for (CPage* page : {doc->bodyPages.getPage(1), doc->masterPages.getPage(1)}) {
        if (page == nullptr) {
            continue;
        }
        CLine::changePageSize(page, info);
        page->m_paper.m_nOrient = section.pageHeight < section.pageWidth ? 1 : 0;
        CLine::createColumn(page->m_column, info, nullptr);
        page->initHeaderFooter();
        if (page->getFirstBasic() == nullptr && page->makeBasicFrameWithCV(doc) == nullptr) {
            return false;
        }
    }
    if (hasPageBorders(section)) {
        bordersSeen = true;
        if (!createPageBorders(doc->masterPages.getPage(1), section)) {
            return false;
        }
    }
    // Pages show their master's objects (the borders) once any section has borders; the
    // pages made later take the mark from the page before.
    const bool anyBorders =
        std::any_of(loader->sections.begin(), loader->sections.end(), [](const auto& s) { return hasPageBorders(*s); });
    if (anyBorders) {
        doc->bodyPages.getPage(1)->m_flags |= CPage::kShowsMasterObjects;
    }
    doc->cmdEngine.hasTextFrame = 1;
    doc->cmdEngine.setViewerSize(info.pageWidth + 240, info.pageHeight + 240);
    const DocxColumns c = createColumn(section);
    pageTextHeight = std::max(1, info.pageHeight - c.top - c.bottom);
    frameWidth = std::max(1, c.width);
    return true;
}

void CDocxConv::startSection(CDocxSection* section)
{
    currentSection = section;
    SetCurHeaderFooter(section);
    const DocxColumns c = createColumn(*section);
    pageTextHeight = std::max(1, pagedSize(section->pageHeight) - c.top - c.bottom);
    frameWidth = std::max(1, c.width);
}

int CDocxConv::convertDocxToZad(tagCallbackParam* param, int limit)
{
    pageLimit = limit;
    if (!firstCall) {
        // Pages counted from those the layout has made: the lines converted before are laid
        // out by now, or will be with the ones that follow.
        estimatedPages = std::max<int32_t>(1, static_cast<int32_t>(doc->bodyPages.count()));
        runningHeight = 0;
        if (suspended) {
            suspended = false;
            FennikPackage::ResumeXmlParser(this);
        }
        if (complete()) {
            FennikPackage::EndXmlParser(this);
        }
        return memoryShort ? 0 : 1;
    }
    firstCall = false;
    if (loader->sections.empty()) {
        return 0;
    }
    startSection(loader->sections.front().get());
    nextSection = 1;
    createFontArray();
    keepDocumentDefaults();
    FennikThreadYield(Tqcontext);
    if (loader->stylesRead) {
        createStyleAttArray();
        FennikThreadYield(Tqcontext);
    }
    if (!setFirstPage(*currentSection)) {
        memoryShort = true;
        return 0;
    }
    ConvertPageNum(*currentSection, nullptr);
    createPageFurniture();
    createFootnote(1);
    if (memoryShort) {
        return 0;
    }
    param->importer = this;
    param->word1 = 0;
    if (package->ReadDocument_DOCX(param, true) == 0) {
        return 0;
    }
    if (complete()) {
        FennikPackage::EndXmlParser(this);
    }
    return memoryShort ? 0 : 1;
}

CLine* CDocxConv::lastLine() { return lineListOverride != nullptr ? lineListOverride->getLast() : doc->getLastLine(); }

CLineList* CDocxConv::getCurLineList()
{
    if (lineListOverride != nullptr) {
        return lineListOverride;
    }
    return BodyLineList(*doc);
}

CLine* CDocxConv::createLine()
{
    CLine* line = AppendImportedLine(getCurLineList(), lastLine());
    if (line == nullptr) {
        // What could not be put in is lost: the step fails rather than give a document
        // short of it.
        memoryShort = true;
        return nullptr;
    }
    // A section starts at a line of the body, not inside a table's cell.
    if (sectionPending && currentSection != nullptr && lineListOverride == nullptr) {
        createSection(line);
        sectionPending = false;
    }
    if (paraFirstLine == nullptr) {
        paraFirstLine = line;
    }
    return line;
}

void CDocxConv::createSection(CLine* line)
{
    auto* section = new CSectionInfomation();
    if (section != nullptr) {
        fillSection(*section, *currentSection);
        const size_t index = nextSection > 0 ? static_cast<size_t>(nextSection - 1) : 0;
        section->furniture = index < sectionFurniture.size() ? sectionFurniture[index] : -1;
        if (index > 0) {
            ConvertPageNum(*currentSection, section);
            section->masterIndex = masterPageFor(*currentSection);
            if (section->masterIndex < 0) {
                memoryShort = true;
                section->masterIndex = 1;
            }
        }
        line->m_pSection = section;
        line->m_status[3] |= 0x80;
    }
}

void CDocxConv::closeLastSection()
{
    // A last section without a paragraph of its own still has its page: an empty paragraph
    // starts it, as the word processors that wrote it show it.
    if (!sectionPending) {
        return;
    }
    CLine* line = createLine();
    if (line == nullptr) {
        return;
    }
    CCharSetArray* chars = line->charSets();
    if (chars == nullptr || chars->Add(CCharSet(docx_char::kParagraphEnd, 0, 0, 0)) == nullptr) {
        memoryShort = true;
    }
    line->setStatus(CLine::kParaPosition, 3);
    InitVarForPara();
}

void CDocxConv::InitVarForPara()
{
    paraFirstLine = nullptr;
    paraLargestSize = 0;
    paraLines.clear();
}

int CDocxConv::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 == kBodyContent) {
        return RootChildReadStart(info);
    }
    if (DocxIs(info->element->name, "w:body")) {
        info->handler = this;
        info->word1 = kBodyContent;
        info->flags |= kTqXmlWantEnd;
    }
    return 1;
}

std::vector<std::unique_ptr<CDocxTable>>& CDocxConv::endedTablesAt(CDocxTable* level)
{
    return level != nullptr ? level->endedInCell : endedBodyTables;
}

namespace {

const char* TableStyleId(const CDocxTable& table) { return table.tblPr != nullptr ? table.tblPr->styleId : ""; }

// Tables in the text, of one table style, that follow one another show as one table. A
// floating table stands alone.
bool ShowAsOne(const CDocxTable& before, const CDocxTable& after)
{
    return before.isInline != 0 && after.isInline != 0 && std::strcmp(TableStyleId(before), TableStyleId(after)) == 0;
}

}  // namespace

void CDocxConv::endTable(std::unique_ptr<CDocxTable> table)
{
    table->fillGridFromCells();
    auto& ended = endedTablesAt(table->outer);
    if (!ended.empty() && !ShowAsOne(*ended.back(), *table)) {
        createEndedTables(table->outer);
    }
    ended.push_back(std::move(table));
}

void CDocxConv::createEndedTables(CDocxTable* level)
{
    auto& ended = endedTablesAt(level);
    if (ended.empty()) {
        return;
    }
    std::vector<std::unique_ptr<CDocxTable>> run;
    run.swap(ended);
    // A share of the room is of the text's width: a table in a cell keeps its grid's.
    const int64_t width = std::min<int64_t>(run.back()->askedWidth(level == nullptr ? frameWidth : 0), INT32_MAX);
    for (const auto& table : run) {
        table->rowsWidth = width;
        createTable(table.get());
    }
}

int CDocxConv::RootChildReadStart(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    if (!DocxIs(e, "w:tbl")) {
        createEndedTables(currentTable);
    }
    if (DocxIs(e, "w:p")) {
        delete currentPara;
        currentPara = new CDocxPara(this, currentTable != nullptr ? currentTable->style : nullptr);
        InitVarForPara();
        createLine();
        info->handler = currentPara;
        info->word1 = kParagraph;
        info->flags |= kTqXmlWantEnd;
    } else if (DocxIs(e, "w:tbl")) {
        // A table in a header or footer is read as its paragraphs: the table frame would be
        // anchored on page 1 alone, not copied with the header onto each page.
        if (tableDepth >= kMaxTableDepth || outsideBody) {
            // Too deep: its rows and cells are read through as if they were not there, so
            // their paragraphs join the cell that holds the table.
            ++flattenedTables;
            info->flags |= kTqXmlWantEnd;
            return 1;
        }
        auto* table = new CDocxTable(this);
        table->outer = currentTable;
        currentTable = table;
        ++tableDepth;
        info->handler = table;
        info->word1 = kTable;
        info->flags |= kTqXmlWantEnd;
    } else if (DocxIs(e, "w:sectPr") || (flattenedTables > 0 && (DocxIs(e, "w:tblPr") || DocxIs(e, "w:tblGrid") ||
                                                                 DocxIs(e, "w:trPr") || DocxIs(e, "w:tcPr")))) {
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

int CDocxConv::RootChildReadEnd(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    if (DocxIs(e, "w:p") && currentPara != nullptr) {
        setParaAttInfo(currentPara);
        reCorrectPara(currentPara);
        estimateParagraph();
        delete currentPara;
        currentPara = nullptr;
        InitVarForPara();
    } else if (DocxIs(e, "w:tbl")) {
        if (flattenedTables > 0) {
            --flattenedTables;
        } else if (currentTable != nullptr) {
            // Owned here from now on, also when the engine stops while the table is built.
            std::unique_ptr<CDocxTable> done(currentTable);
            currentTable = done->outer;
            --tableDepth;
            endTable(std::move(done));
        }
        inCell = tableDepth > 0;
    } else if (DocxIs(e, "w:body")) {
        createEndedTables(nullptr);
        closeLastSection();
        createFootnote(0);
        bodyDone = true;
        doc->setLoadFlag(FennikDoc::kFullyLoaded, true);
    }
    return 1;
}

int CDocxConv::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    FennikThreadYield(Tqcontext);
    RootChildReadEnd(info);
    if (DocxIs(info->element->name, "w:p") && !inCell && !outsideBody) {
        checkPageLimit();
    }
    return 1;
}

void CDocxConv::checkPageLimit()
{
    if (runningHeight >= pageTextHeight) {
        estimatedPages += static_cast<int32_t>(runningHeight / pageTextHeight);
        runningHeight %= pageTextHeight;
    }
    if (pageLimit != kLargestPageLimit && estimatedPages > static_cast<int64_t>(pageLimit) + 2 && !suspended) {
        if (FennikPackage::SuspendXmlParser(this) != 0) {
            suspended = true;
        }
    }
}

void CDocxConv::enterCell(CDocxCell* cell)
{
    cell->enclosingLines = lineListOverride;
    if (cell->lines == nullptr) {
        memoryShort = true;  // the cell's text has nowhere to go; the step fails
        return;
    }
    lineListOverride = cell->lines;
}

void CDocxConv::leaveCell(CDocxCell* cell) { lineListOverride = cell->enclosingLines; }

int CDocxConv::cellChildStart(CDocxCell* cell, TQ_XML_Parser_Callback_Info* info)
{
    const bool paragraph = DocxIs(info->element->name, "w:p");
    if (paragraph) {
        inCell = true;
        currentCell = cell;
    }

    CDocxTable* saved = currentTable;
    currentTable = cell->table;
    const int result = RootChildReadStart(info);
    if (!DocxIs(info->element->name, "w:tbl")) {
        currentTable = saved;
    }
    return result;
}

int CDocxConv::cellChildEnd(CDocxCell* cell, TQ_XML_Parser_Callback_Info* info)
{
    const bool paragraph = DocxIs(info->element->name, "w:p");
    if (paragraph && currentPara != nullptr) {
        cell->paragraphs.push_back(currentParagraphText());
    }
    RootChildReadEnd(info);
    if (paragraph && runningHeight > 0) {
        cell->row->height = static_cast<int32_t>(std::min<int64_t>(runningHeight, INT32_MAX));
    }
    inCell = tableDepth > 0;
    if (paragraph) {
        currentCell = nullptr;
    }
    return 1;
}
