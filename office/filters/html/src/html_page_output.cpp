// The page level of a save: the document's paragraphs encoded into the page's tree, and the
// tree written as a whole HTML document (namespaces, head, body).
#include "html/html_output_stream.h"
#include "html/html_page.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/field.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/html_tags.h"
#include "wordproc/html_util.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

namespace {

// The file name of a path without its folder and extension.
CHString BaseName(const char* path)
{
    CHString name(path != nullptr ? path : "");
    name.Replace('\\', '/');
    name = name.Mid(name.ReverseFind('/') + 1);
    const int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Left(dot) : name;
}

}  // namespace

bool CHtmlPage::hasLinkToTop(const FennikDoc& doc)
{
    for (int id = 0; id <= doc.fieldArray.getMaxID(); ++id) {
        const CField* field = doc.fieldArray.getField(id);
        if (field != nullptr && field->kind == CField::kHyperlink &&
            static_cast<const CFieldHyper*>(field)->linkType == CFieldHyper::kDocumentStart) {
            return true;
        }
    }
    return false;
}

void CHtmlPage::processParagraph_in_Frame(FennikDoc* doc, CLine* line)
{
    while (line != nullptr) {
        auto* paragraph = new CHtmlParagraph;
        paragraph->getParaInfo(this, doc, line);
        if (!addStack(paragraph)) {
            return;
        }
        line = paragraph->processParagraph(this, doc, line);
        closeHtmlObject(doc, kHtmlTextAttr);
        closeHtmlObject(doc, kHtmlParagraph);
        ++m_nParagraphCount;
    }
}

int CHtmlPage::encodeContent(FennikDoc* doc, const char* path, CLineList* lines, CFrameList* frames)
{
    if (doc == nullptr) {
        return 0;
    }
    if (m_bClipboard == 0) {
        doc->addEmptyLineForVML();
        m_imageRoot = BaseName(path);
    } else {
        m_imageRoot.Empty();
    }
    if (CPage* first = doc->getEditingPage(1)) {
        if (CFrame* body = first->getFirstBasic()) {
            m_nLeftMargin = docToPixel(body->m_rcFrame.left);
            m_nTopMargin = docToPixel(body->m_rcFrame.top);
        }
    }
    m_nBackColor = doc->backgroundColor;
    m_nTextColor = 0;
    if (frames != nullptr) {
        auto* paragraph = new CHtmlParagraph;
        if (!addStack(paragraph)) {
            return 0;
        }
        paragraph->processClipFrame(doc, this, frames);
        closeHtml(doc);
        ++m_nParagraphCount;
        return 1;
    }
    CLine* line = lines != nullptr ? lines->getFirst() : doc->getFirstLine();
    if (line == nullptr) {
        return 0;
    }
    processParagraph_in_Frame(doc, line);
    closeHtml(doc);
    return 1;
}

CHString CHtmlPage::getAttrString(FennikDoc*) const
{
    CHString text;
    if (!m_backgroundPath.IsEmpty()) {
        text += " background=" + getQuote(m_backgroundPath);
    }
    if (m_nBackColor != -1) {
        text += " bgcolor=" + getQuote(getColorString(m_nBackColor));
    }
    if (m_nTextColor != 0 && m_nTextColor != -1) {
        text += " text=" + getQuote(getColorString(m_nTextColor));
    }
    if (m_nLinkColor != 0xFF0000) {
        text += " link=" + getQuote(getColorString(m_nLinkColor));
    }
    if (m_nLeftMargin > 0) {
        text += " leftmargin=" + getIntString(m_nLeftMargin, 0, true);
    }
    if (m_nTopMargin > 0) {
        text += " topmargin=" + getIntString(m_nTopMargin, 0, true);
    }
    return text;
}

void CHtmlPage::saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage*, CHtmlTable* table)
{
    static const int html = CHtmlTagTable::Search_Tag("html");
    static const int head = CHtmlTagTable::Search_Tag("head");
    static const int meta = CHtmlTagTable::Search_Tag("meta");
    static const int style = CHtmlTagTable::Search_Tag("style");
    static const int body = CHtmlTagTable::Search_Tag("body");
    static const int a = CHtmlTagTable::Search_Tag("a");
    writeStartTag(stream, html,
                  "xmlns:v=\"urn:schemas-microsoft-com:vml\"\r\n"
                  "xmlns:q=\"urn:schemas-quenlith-com:Tramlex\"\r\n"
                  "xmlns:o=\"urn:schemas-microsoft-com:office:office\"\r\n"
                  "xmlns:w=\"urn:schemas-microsoft-com:office:word\"");
    writeStartTag(stream, head, nullptr);
    writeStartTag(stream, meta, "http-equiv=Content-Type content=\"text/html;charset=utf-8\"");
    writeStartTag(
        stream, meta,
        "name=Generator content=\"Quenlith Tramlex Unicode " + CHtmlUtil::GetFileVersionString().Left(3) + "\"");
    writeStartTag(stream, style, nullptr);
    stream->writeHtml(
        "\r\nv\\:* {behavior:url(#default#VML);}\r\no\\:* {behavior:url(#default#VML);}"
        "\r\nw\\:* {behavior:url(#default#VML);}");
    writeEndTag(stream, style);
    writeEndTag(stream, head);
    writeStartTag(stream, body, getAttrString(doc));
    if (doc != nullptr && hasLinkToTop(*doc)) {
        stream->writeHtml("\r\n");
        writeStartTag(stream, a, "name=\"_top\"");
        stream->writeHtml("</a>");
    }
    saveChildren(stream, doc, this, table);
    writeEndTag(stream, body);
    writeEndTag(stream, html);
}
