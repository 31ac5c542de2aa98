// The parsed page: the root of the node tree, its open-element stack with one open and one
// close operation per tag, its links, body colours and charset.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/HString.h"
#include "html/html_action.h"
#include "html/html_element_style.h"
#include "html/html_image.h"
#include "html/html_vml.h"
#include "html/html_object.h"
#include "html/html_style_index.h"
#include "html/html_style_item.h"
#include "mime/saved_file.h"

class CLine;
class CLineWatch;
class CMimeDec;
class CLineList;
class CFrameList;
class CHtmlTable;

class CHtmlPage : public CHtmlObject {
public:
    CHtmlPage() : CHtmlObject(kHtmlPage) {}
    ~CHtmlPage() override;
    // Style sheets, titles and links never stay among the page's children.
    int addContents(CHtmlObject* child) override;

    // The stack owns the node from here: one the heap refuses room for is deleted (false),
    // whether the refusal answers or unwinds.
    bool addStack(CHtmlObject* node)
    {
        std::unique_ptr<CHtmlObject> owned(node);
        if (m_stack.Add(node) < 0) {
            return false;
        }
        static_cast<void>(owned.release());
        return true;
    }
    CHtmlObject* getStackLastElement() const
    {
        return static_cast<CHtmlObject*>(m_stack.GetAt(m_stack.GetUpperBound()));
    }
    int stackSize() const { return m_stack.GetSize(); }
    // Pops the innermost open node when it is of this kind and hands it to its parent.
    void closeHtmlObject(FennikDoc* doc, HtmlObjectType kind);
    // The picture element on top of the stack closed.
    void closeImage(FennikDoc* doc) { closeHtmlObject(doc, kHtmlImage); }
    void closeHtml(FennikDoc* doc);
    // Text of the action's pool as a node of the current parent.
    void openText(FennikDoc* doc, const uint16_t* text, int length);
    void insertBR(FennikDoc* doc);
    void openTag(FennikDoc* doc, int32_t tagId, int32_t rowId, const CHtmlAttributes& attributes);
    void closeTag(FennikDoc* doc, int32_t tagId);
    void openExtendObject(FennikDoc* doc, const uint16_t* rawTag, bool marker, bool endMarker);
    void setExtendObjectContent(const uint16_t* text);
    const CHString& getCharSet() const { return m_charset; }
    // Whether a space right after a flush is kept (an open span, or a last child from b or span).
    bool keepsLeadingSpace() const;

    // The page converted at the document's caret (a paste when the application pastes HTML);
    // nonzero when converted. m_nConverted tells how many children went in.
    int decodeToDoc(FennikDoc* doc);
    // The conversion proper; 0 when the caret has no line or frame.
    int decodeContent(FennikDoc* doc);
    // Right-to-left runs flagged over the frame's lines (null: the whole document).
    void setArabicCharacter(FennikDoc* doc, CFrame* frame);
    // The same over the document's lines from `first` (null: from its first line) to its end.
    static void setArabicCharacterFrom(FennikDoc* doc, CLine* first);
    // The lines the marking has walked in this process, for tests that count them.
    static int64_t arabicLinesWalkedForTests();
    // The page's rules matching the node merged into its item in specificity order: 1 when
    // any matched.
    int GetHtmlStyleItems(FennikDoc* doc, CHtmlObject* node, CHtmlStyleItem& item);
    // The style every converted text starts from, made when missing.
    static constexpr const char* kDefaultStyleName = "HTML_DEFAULT_STYLE";

    int32_t m_nCurrentTag = -1;
    CHtmlHyperLinkArray m_hyperLinks;
    CHString m_backgroundPath;
    int32_t m_nBackColor = -1;
    int32_t m_nTextColor = -1;
    int32_t m_nLinkColor = 0xFF0000;
    int32_t m_nLeftMargin = 0;
    int32_t m_nTopMargin = 0;
    CHString m_charset = "euc-kr";
    int32_t m_nConverted = 0;
    // The document's pages when the conversion step began.
    int32_t m_nStepStartPages = 0;
    // Open bold, italic, strike and underline markers while styles are resolved.
    int32_t m_nBoldCount = 0, m_nItalicCount = 0, m_nStrikeCount = 0, m_nUnderlineCount = 0;
    // Steps of big and small, and the base font's size: process-wide, one conversion at a time.
    static int32_t nAddFontSizeInPage;
    // The running step that sizes of 1 to 7 move by, and a move of it.
    static int32_t getGlobalFontSize() { return nAddFontSizeInPage; }
    static void incGlobalFontSize(int32_t steps) { nAddFontSizeInPage += steps; }
    // Document styles the page's rules registered, deleted when the conversion ends.
    std::vector<int32_t> m_temporaryStyles;
    // The first line of each open block quote, innermost last.
    std::vector<CLine*> m_quoteStarts;
    // The first line a conversion step may change (null: the document's first): the lines
    // before it stay as the steps before left them, laid out and marked. A step starts it
    // before the caret's line; a quote ending indents lines back to the quote's start, and a
    // line left to lay out from an earlier step lays out again from there. Watched while a
    // step runs (null between steps): its layout may free the line, which then gives way to
    // the one before it.
    CLineWatch* m_pTouchedFrom = nullptr;
    CMimeDec* m_pMimeDec = nullptr;
    // The sources the page's pictures were read from, once each.
    CHtmlImageCache m_imageRecords;
    // The drawings' shape types by id, and the group open while the page is read.
    std::vector<CHtmlVMLShapeTypeRecord> m_shapeTypes;
    CHtmlVMLGroup* m_pOpenGroup = nullptr;
    // The framed pages loaded for this page and the pages it frames.
    int32_t m_nFramedPages = 0;
    // The shape type of a shape's `type` ("#" before the id dropped); null when none.
    const CHtmlVMLShapeTypeRecord* getShapeType(const CHString& name) const;
    // A page keeps no more shape types than this.
    static constexpr size_t kMaxShapeTypes = 1024;
    // Every rule of every style sheet in reading order; the page frees them.
    CHtmlStyleItemArray m_styleItems;
    // The rules above filed by the key they match on; brought up to date as nodes are styled.
    CHtmlStyleIndex m_styleIndex;
    // The border a new cell starts from, per side (top, right, bottom, left), as td rules
    // give it: colour -1 and width 0 when none.
    int32_t m_nCellBorderColor[4] = {-1, -1, -1, -1};
    int32_t m_nCellBorderWidth[4] = {0, 0, 0, 0};
    void openStyle(FennikDoc* doc);
    // The sheet is decoded into the items as it closes.
    void closeStyle(FennikDoc* doc);
    // A style sheet's text read as a style element: its rules join the items here.
    void addStyleText(FennikDoc* doc, const char* text);

    // Writing (html_page_output.cpp): the document's lines (or a frame selection) into the
    // tree; 1, or 0 when there is nothing to write.
    int encodeContent(FennikDoc* doc, const char* path, CLineList* lines, CFrameList* frames);
    // The whole page: html, head and body around the children.
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;
    CHString getAttrString(FennikDoc* doc) const;
    void processParagraph_in_Frame(FennikDoc* doc, CLine* line);
    // Whether a hyperlink field of the document leads to its start.
    static bool hasLinkToTop(const FennikDoc& doc);
    int32_t m_nParagraphCount = 0;
    // Pictures go under this base name, into the save's own folder (or the clipboard's), and
    // the files written are listed for the archive.
    CHString m_imageRoot;
    CHString m_imageFolder;
    CSavedFileList m_savedFiles;
    uint8_t m_bClipboard = 0;
    // Shape types written so far: each drawing's id is the next, as a group's members all
    // have frame id 0 and two of them must never name one type.
    int32_t m_nShapeTypeCount = 0;
    // Frames written inside frames (text boxes, tables, groups) now open; past the bound a
    // frame's own frames are left out, so no document nests the writer's stack deeper.
    int32_t m_nFrameDepth = 0;
    static constexpr int32_t kMaxFrameDepth = 64;
    // Lists being read round the caret: an item's paragraph is numbered at one level less.
    int32_t m_nListDepth = 0;
    // Tables (html_page_table.cpp): true when the tag was a table, row, cell or column tag.
    bool openTablePart(FennikDoc* doc, int32_t tagId, int32_t rowId, const CHtmlAttributes& attributes);
    bool closeTablePart(FennikDoc* doc, int32_t tagId);
    // Where what an open table or row refuses goes (text, inline tags, a table in a row): the
    // node the table will join, so that it comes before the table, as readers of pages put
    // it. Null when `parent` is no table or row, or for a blank text.
    CHtmlObject* fosterParentOf(const CHtmlObject* parent, const CHtmlObject& refused) const;
    int32_t m_nOpenTables = 0;
    // The table and cell whose content is being converted (null outside tables).
    CHtmlTable* m_pOuterTable = nullptr;
    CHtmlObject* m_pOuterCell = nullptr;
    int32_t m_nColumnIndex = 0;
    // Columns the open row's cells claimed so far.
    int32_t m_nRowPositions = 0;

private:
    void openTable(FennikDoc* doc, int32_t rowId, const CHtmlAttributes& attributes);
    void openImplicitTable(FennikDoc* doc);
    void openContinuedTable(FennikDoc* doc);
    void openCellBlock(FennikDoc* doc, int32_t rowId, const CHtmlAttributes& attributes);
    void openImplicitRow(FennikDoc* doc);
    void openCell(FennikDoc* doc, int32_t rowId, const CHtmlAttributes& attributes);
    void openCol(int32_t rowId, const CHtmlAttributes& attributes);
    // The innermost open table, row or cell (null when none) and what is open above it.
    CHtmlObject* innermostTablePart();
    CHtmlTable* currentTable();
    void pushTablePart(CHtmlObject* node, int32_t tagId, const CHtmlAttributes& attributes);
    void closeDownTo(FennikDoc* doc, const CHtmlObject* part);
    bool closeTablePartOf(FennikDoc* doc, HtmlObjectType kind);
    struct OpenTablePart {
        CHtmlObject* node;
        int index;
    };
    std::vector<OpenTablePart> m_tableParts;

    // Lists, forms, rules, pictures, frames and drawings (html_page_elements.cpp): true
    // when the tag is one of theirs.
    bool openReadElement(FennikDoc* doc, int32_t tagId, int32_t rowId, const CHtmlAttributes& attributes);
    bool closeReadElement(FennikDoc* doc, int32_t tagId);
    void PushAndClose(FennikDoc* doc, CHtmlObject* node);
    void Push(CHtmlObject* node, int32_t tagId, const CHtmlAttributes& attributes, bool globals = true);
    void openHyperLink(FennikDoc* doc, const CHtmlAttributes& attributes);
    void processGTextAttr(FennikDoc* doc, int32_t tagId, bool start, const char* const* globals);
    void openItalic(const char* align, const CHtmlAttributes& attributes);
    void closeItalic(FennikDoc* doc);
    void openFont(const char* color, const char* face, const char* size, const CHtmlAttributes& attributes);
    void openHTag(FennikDoc* doc, const char* align, const CHtmlAttributes& attributes);
    // tab: the writer's tab mark of a span (q:tab), null without one.
    void openLayer(const char* align, const char* tab, const CHtmlAttributes& attributes);
    void openParagraph(const CHtmlAttributes& attributes);
    void openTextAttr(const CHtmlAttributes& attributes);
    void openLeaf(FennikDoc* doc, int32_t rowId, const CHtmlAttributes& attributes);
    void setBody(const CHtmlAttributes& attributes);
    void setMeta(const char* content);

    CHPtrArray m_stack;
};

// The action the loader uses: it builds a page and owns it.
class CHtmlPageAction : public CHtmlAction {
public:
    CHtmlPageAction() : m_pPage(new CHtmlPage) {}
    ~CHtmlPageAction() override { delete m_pPage; }
    CHtmlPage* page() const { return m_pPage; }
    int innermostKind() const override;

protected:
    void openText(FennikDoc* doc, const uint16_t* text, int length) override { m_pPage->openText(doc, text, length); }
    void openTag(FennikDoc* doc, int32_t tagId, int32_t rowId, const CHtmlAttributes& attributes) override;
    void closeTag(FennikDoc* doc, int32_t tagId) override;
    void openExtend(FennikDoc* doc, int32_t tagId, const uint16_t* raw, bool marker, bool endMarker) override;
    void giveExtendContent(const uint16_t* text) override { m_pPage->setExtendObjectContent(text); }
    bool keepsLeadingSpace() const override { return m_pPage->keepsLeadingSpace(); }

private:
    CHtmlPage* m_pPage;
};
