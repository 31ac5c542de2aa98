// Links into the document: a hyperlink field around a link's text, of the kind its
// reference names, and bookmarks for anchors that only carry a name.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <strings.h>

#include "html/html_page.h"
#include "wordproc/bookmark.h"
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/field.h"
#include "wordproc/import_marks.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace {

bool StartsWithNoCase(const char* text, const char* prefix)
{
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

// A reference whose part before "://" is one of the schemes a link opens as an address.
bool IsUrl(const char* href)
{
    const char* separator = std::strstr(href, "://");
    if (separator == nullptr) {
        return false;
    }
    const size_t length = static_cast<size_t>(separator - href);
    for (const char* scheme :
         {"file", "ftp", "gopher", "http", "https", "news", "nntp", "tel", "telnet", "wais", "mms"}) {
        if (std::strlen(scheme) == length && strncasecmp(href, scheme, length) == 0) {
            return true;
        }
    }
    return false;
}

// A mark of the field at the caret; the caret moves past it.
bool InsertMark(FennikDoc& doc, uint16_t id, uint8_t subType)
{
    CCaret& caret = doc.cmdEngine.caret;
    if (caret.line == nullptr) {
        return false;
    }
    const CCharSet mark(id, static_cast<uint16_t>(caret.getTextAttID()), CCharSet::kField, subType);
    const int column = std::min(caret.column, caret.line->getCharNum());
    CLocation end;
    if (CTextProc::insertCharSet(&doc, caret.line, column, mark, &end) == 0) {
        return false;
    }
    caret.line->setStatus(CLine::kFields, 1);
    caret.line->setStatus(CLine::kDirty, 1);
    caret.column = column + 1;
    return true;
}

}  // namespace

int CHtmlHyperLink::linkType() const
{
    const char* href = m_href;
    if (IsUrl(href)) {
        return CFieldHyper::kAddress;
    }
    if (StartsWithNoCase(href, "mailto:")) {
        return CFieldHyper::kEmail;
    }
    if (std::strcmp(href, "#_top") == 0) {
        return CFieldHyper::kDocumentStart;
    }
    if (href[0] == '#') {
        return CFieldHyper::kBookmark;
    }
    if (m_bBracket != 0 && !StartsWithNoCase(href, "javascript:")) {
        return CFieldHyper::kScript;
    }
    return CFieldHyper::kAddress;
}

void CHtmlHyperLink::decodeContent(FennikDoc* doc, CFrame*, CHtmlPage*)
{
    if (doc == nullptr) {
        return;
    }
    if (const CStyleAtt* style = computedStyle()) {
        doc->cmdEngine.SetStyleItemStyle(style);
    }
    if (m_href.IsEmpty() && !m_name.IsEmpty() && std::strcmp(m_name, "_top") != 0) {
        makeBookMark(doc);
    }
}

void CHtmlHyperLink::makeBookMark(FennikDoc* doc)
{
    if (doc->bookmarkArray.count() > import_marks::kLargestMarkId) {
        return;
    }
    CBookMark* entry = doc->bookmarkArray.addItem(BString(static_cast<const char*>(m_name)), CLocation(), CLocation());
    if (entry != nullptr && doc->bookmarkArray.setBookMark(entry->id, &doc->cmdEngine) != 0) {
        doc->cmdEngine.caret.column += 2;
    }
}

void CHtmlHyperLink::makeStartOfHyperLink(FennikDoc* doc)
{
    m_nFieldId = -1;
    if (doc->fieldArray.count() > import_marks::kLargestMarkId) {
        return;
    }
    const int type = linkType();
    const char* href = m_href;
    BString target(type == CFieldHyper::kBookmark ? href + 1 : href);
    // Held until the table takes it: the engine may stop while the table grows.
    std::unique_ptr<CFieldHyper> field(new (std::nothrow) CFieldHyper(type, 0, BString(), target, BString()));
    if (field == nullptr) {
        return;
    }
    field->setFieldName(BString("HyperLink"));
    const int id = doc->fieldArray.insertField(field.get(), 0);
    if (id < 0) {
        return;
    }
    m_pField = field.release();
    m_nFieldId = id;
    InsertMark(*doc, static_cast<uint16_t>(id), import_marks::kStartMark);
}

void CHtmlHyperLink::makeEndOfHyperLink(FennikDoc* doc)
{
    if (m_nFieldId >= 0) {
        InsertMark(*doc, static_cast<uint16_t>(m_nFieldId), import_marks::kEndMark);
    }
}

void CHtmlHyperLink::makeHyperLink(FennikDoc* doc, const unsigned short* text, CFrame*, bool isText)
{
    if (doc == nullptr || !isText || text == nullptr || text[0] == 0) {
        return;
    }
    int n = 0;
    while (text[n] != 0) {
        ++n;
    }
    const bool field = m_name.IsEmpty() && !m_href.IsEmpty();
    if (field) {
        makeStartOfHyperLink(doc);
    }
    doc->cmdEngine.doInsertCWSTR(text, n, 0, 0, 0);
    if (field) {
        makeEndOfHyperLink(doc);
    }
}
