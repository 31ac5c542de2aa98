// The body of a saved document: pages, frames, lines and characters into paragraphs and
// runs, with their breaks, tabs, bookmarks, hyperlinks, note references and sections. The
// body is flushed to its part after every page that ends between paragraphs.
#include <algorithm>
#include <string>
#include <vector>

#include "docx/docx_util.h"
#include "docx/docx_writer.h"
#include "docx_write_elements.h"
#include "ooxml/xml_package.h"
#include "opc/xml_writer.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/field.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/para_att.h"
#include "wordproc/section_info.h"
#include "wordproc/tables/table.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"

using docx_write::Attribute;
using docx_write::Child;
using docx_write::kDefaultSize;
using docx_write::TabKind;
using docx_write::ValChild;

namespace {

constexpr uint16_t kTabCode = 9;
constexpr uint16_t kLineEnd = 10;
constexpr uint16_t kUnwritten = 3;
constexpr int32_t kDefaultHeader = 851;
constexpr int32_t kDefaultFooter = 992;

bool EastAsian(uint16_t code)
{
    return (code >= 0x1100 && code <= 0x11FF) || (code >= 0x2E80 && code <= 0x2FDF) ||
           (code >= 0x3040 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
           (code >= 0xFE30 && code <= 0xFE4F);
}

// The line is the last of its section: the next line starts another.
bool EndsSection(const CLine* line)
{
    const CLine* next = line->getNext();
    return next != nullptr && next->startsSection();
}

const char* SectionStart(uint8_t kind)
{
    switch (kind) {
        case CSectionInfomation::kNewColumn: return "nextColumn";
        case CSectionInfomation::kContinuous: return "continuous";
        case CSectionInfomation::kEvenPage: return "evenPage";
        case CSectionInfomation::kOddPage: return "oddPage";
        default: return "nextPage";
    }
}

const char* Leader(int32_t fill)
{
    switch (fill) {
        case '.': return "dot";
        case '_': return "underscore";
        case '-': return "hyphen";
        default: return nullptr;
    }
}

}  // namespace

bool CDocxWriter::isParaEnd(const CCharSet* character)
{
    return character != nullptr && (character->isCRLink() || character->isBreakLink());
}

int CDocxWriter::createXmlNameSpace(CTqXmlElement* root)
{
    for (const char* prefix :
         {"xmlns:ve", "xmlns:o", "xmlns:r", "xmlns:m", "xmlns:v", "xmlns:wp", "xmlns:w10", "xmlns:w", "xmlns:wne"}) {
        if (writer->createNameSpaceAttribute(root, prefix, -1) == nullptr) {
            return 0;
        }
    }
    return 1;
}

int CDocxWriter::createDocument()
{
    if (openPart("word/document.xml") == 0) {
        return 0;
    }
    documentRoot = writer->createElement("w:document", 1, 0);
    if (documentRoot == nullptr || createXmlNameSpace(documentRoot) == 0) {
        return 0;
    }
    bodyElement = Child(writer.get(), documentRoot, "w:body");
    if (bodyElement == nullptr || convertPageList() == 0) {
        return 0;
    }
    // The body's last page and its end tag; the root's end follows.
    writer->saveXmlData(bodyElement, 1);
    bodyElement = nullptr;
    documentRoot = nullptr;
    return closePart();
}

int CDocxWriter::convertPageList()
{
    int sectionStarts = 0;
    for (CLine* line = doc.getFirstLine(); line != nullptr; line = line->getNext()) {
        if (line->startsSection() && line->m_pSection != nullptr) {
            lastSection = line->m_pSection;
            // The first section's record, where an importer gives one, starts no break.
            if (line != doc.getFirstLine()) {
                ++sectionStarts;
            }
        }
    }
    multiSection = sectionStarts > 0 ? 1 : 0;
    CPageArray& pages = doc.bodyPages;
    const int count = static_cast<int>(pages.count());
    CPage* last = nullptr;
    for (int n = 1; n <= count; ++n) {
        CPage* page = pages.getPage(n);
        if (page == nullptr) {
            continue;
        }
        last = page;
        currentPage = page;
        FennikThreadYield(Tqcontext);
        if (page->m_pBasicList != nullptr && convertFrameList(page->m_pBasicList, bodyElement, 0) == 0) {
            return 0;
        }
        if (open.paragraph == nullptr) {
            writer->saveXmlData(bodyElement, 0);
            if (writer->writeFailed()) {
                return 0;
            }
        }
    }
    // A paragraph the body's last line left open still gets its properties.
    if (open.paragraph != nullptr && convertParaAtt(nullptr, lastFrameInline != 0, nullptr) == 0) {
        return 0;
    }
    return last != nullptr ? createSection(last) : 1;
}

int CDocxWriter::convertFrameList(CFrameList* list, CTqXmlElement* parent, int depth)
{
    bool first = true;
    for (CFrame* frame = list->getFirst(); frame != nullptr; frame = list->getNext(frame)) {
        FennikThreadYield(Tqcontext);
        if (!first && frame->getFirstLine() == nullptr) {
            continue;
        }
        first = false;
        if (convertFrame(frame, parent, depth) == 0) {
            return 0;
        }
    }
    return 1;
}

int CDocxWriter::convertFrame(CFrame* frame, CTqXmlElement* parent, int depth)
{
    // Only frames of text have lines to convert.
    if (!frame->isTextFrame() || frame->getFirstLine() == nullptr) {
        return 1;
    }
    return convertLineList(frame->getFirstLine(), parent, 0, depth);
}

int CDocxWriter::convertLineList(CLine* first, CTqXmlElement* parent, uint8_t flag, int depth)
{
    for (CLine* line = first; line != nullptr; line = line->getNextInFrame()) {
        FennikThreadYield(Tqcontext);
        if (line->getStatus(CLine::kTypeset8) != 0 && relationContext == kMainContext) {
            if (openEndnote == nullptr || openEndnoteNumber != line->m_nNoteNum) {
                auto note = std::make_unique<CTqXmlElement>("w:endnote");
                note->addAttributeNode("w:id", line->m_nNoteNum, 10);
                openEndnote = note.get();
                openEndnoteNumber = line->m_nNoteNum;
                endnoteElements.push_back(std::move(note));
            }
            relationContext = kEndnoteContext;
            const int converted = convertLine(line, openEndnote, flag, depth);
            relationContext = kMainContext;
            if (converted == 0) {
                return 0;
            }
            continue;
        }
        if (convertLine(line, parent, flag, depth) == 0) {
            return 0;
        }
    }
    return 1;
}

CTqXmlElement* CDocxWriter::createParagraph(CTqXmlElement* parent, int32_t paraAttIndex, bool bulleted)
{
    CTqXmlElement* p = Child(writer.get(), parent != nullptr ? parent : bodyElement, "w:p");
    CTqXmlElement* pPr = Child(writer.get(), p, "w:pPr");
    if (ValChild(writer.get(), pPr, "w:pStyle", bulleted ? std::string("a3") : "Para" + std::to_string(paraAttIndex)) ==
        nullptr) {
        return nullptr;
    }
    open = {p, pPr};
    currentText = nullptr;
    currentRunAttribute = -1;
    return p;
}

CTqXmlElement* CDocxWriter::openParagraph(CLine* line, CTqXmlElement* parent)
{
    if (open.paragraph != nullptr) {
        return open.paragraph;
    }
    CTqXmlElement* p =
        createParagraph(parent, line != nullptr ? line->m_nParaAttrID : 0, line != nullptr && line->m_nBulletID > 0);
    open.line = line;
    return p;
}

void CDocxWriter::closeParagraph()
{
    open = {};
    openHyperlink = nullptr;
    currentText = nullptr;
    currentRunAttribute = -1;
    largestFontAttribute = -1;
    largestFontSize = 0;
    latinOnly = 1;
}

int CDocxWriter::convertLinesAside(CLine* first, CTqXmlElement* parent, int depth)
{
    return convertLinesAside(std::vector<CLine*>{first}, parent, depth);
}

int CDocxWriter::convertLinesAside(const std::vector<CLine*>& firsts, CTqXmlElement* parent, int depth)
{
    const ParagraphLevel aside = open;
    CTqXmlElement* asideLink = openHyperlink;
    closeParagraph();
    int converted = 1;
    for (size_t i = 0; i < firsts.size() && converted != 0; ++i) {
        converted = convertLineList(firsts[i], parent, 0, depth);
    }
    if (converted != 0 && open.paragraph != nullptr) {
        converted = convertParaAtt(nullptr, false, nullptr);
    }
    closeParagraph();
    open = aside;
    openHyperlink = asideLink;
    return converted;
}

void CDocxWriter::trackCharacter(const CCharSet* character)
{
    const CTextAtt* att = doc.textAttArray.getAttr(character->attrId);
    if (att->engSize > largestFontSize) {
        largestFontSize = att->engSize;
        largestFontAttribute = static_cast<int16_t>(character->attrId);
    }
    if (EastAsian(character->code)) {
        latinOnly = 0;
    }
}

int CDocxWriter::convertTextAtt(CTqXmlElement* rPr, int32_t index)
{
    CTqXmlWriter* w = writer.get();
    const CTextAtt* att = doc.textAttArray.getAttr(index);
    if (ValChild(w, rPr, "w:rStyle", "Char" + std::to_string(index)) == nullptr) {
        return 0;
    }
    if ((att->scriptBits & CTextAtt::kScriptRtl) != 0 && Child(w, rPr, "w:rtl") == nullptr) {
        return 0;
    }
    if (att->backColorSet != 0) {
        const bool reverse = (att->styleBits & CTextAtt::kDecorationBack) != 0;
        if (reverse &&
            ValChild(w, rPr, "w:color", CDocxUtil::colourText(static_cast<int>(att->backColor))) == nullptr) {
            return 0;
        }
        const int fill = reverse ? static_cast<int>(att->textColor) : static_cast<int>(att->backColor);
        if (Child(w, rPr, "w:shd",
                  {{"w:val", "clear"}, {"w:color", "auto"}, {"w:fill", CDocxUtil::colourText(fill)}}) == nullptr) {
            return 0;
        }
    }
    // Every size given, the format's default too: the document's defaults may give another.
    if (ValChild(w, rPr, "w:sz", att->engSize / 10) == nullptr ||
        ValChild(w, rPr, "w:szCs", att->engSize / 10) == nullptr) {
        return 0;
    }
    if (textColorFlag != 0 &&
        ValChild(w, rPr, "w:color", CDocxUtil::colourText(static_cast<int>(att->textColor))) == nullptr) {
        return 0;
    }
    return 1;
}

CTqXmlElement* CDocxWriter::createTextElement(int32_t index, CTqXmlElement* parent, bool withText)
{
    CTqXmlElement* run = Child(writer.get(), parent, "w:r");
    if (run == nullptr || convertTextAtt(Child(writer.get(), run, "w:rPr"), index) == 0) {
        return nullptr;
    }
    currentRunAttribute = index;
    if (!withText) {
        return run;
    }
    currentText = Child(writer.get(), run, "w:t");
    return currentText;
}

CTqXmlElement* CDocxWriter::convertBulletOrCRTextAtt(int32_t index, bool forNumbering)
{
    CTqXmlWriter* w = writer.get();
    const CTextAtt* att = doc.textAttArray.getAttr(index);
    auto rPr = std::make_unique<CTqXmlElement>("w:rPr");
    const uint16_t bits = att->styleBits;
    bool ok = true;
    if ((bits & (CTextAtt::kSuperscript | CTextAtt::kSubscript)) != 0) {
        ok = ValChild(w, rPr.get(), "w:vertAlign",
                      (bits & CTextAtt::kSuperscript) != 0 ? "superscript" : "subscript") != nullptr;
    }
    static const struct {
        uint16_t bit;
        const char* name;
    } kFlags[] = {{CTextAtt::kStrikeout, "w:strike"}, {CTextAtt::kItalic, "w:i"},
                  {CTextAtt::kBold, "w:b"},           {CTextAtt::kEngraved, "w:imprint"},
                  {CTextAtt::kEmbossed, "w:emboss"},  {CTextAtt::kOutline, "w:outline"},
                  {CTextAtt::kShadow, "w:shadow"}};
    for (const auto& flag : kFlags) {
        if (ok && (bits & flag.bit) != 0) {
            ok = Child(w, rPr.get(), flag.name) != nullptr;
        }
    }
    if (ok && att->engWidthRatio != 0 && att->engWidthRatio != 100) {
        ok = ValChild(w, rPr.get(), "w:w", att->engWidthRatio) != nullptr;
    }
    if (ok && att->letterSpacing != 0) {
        ok = ValChild(w, rPr.get(), "w:spacing", static_cast<int16_t>(att->engSize * att->letterSpacing / 100)) !=
             nullptr;
    }
    if (ok && !forNumbering) {
        if (att->textColor != 0) {
            ok = ValChild(w, rPr.get(), "w:color", CDocxUtil::colourText(static_cast<int>(att->textColor))) != nullptr;
        } else if ((bits & CTextAtt::kEmbossed) != 0) {
            ok = ValChild(w, rPr.get(), "w:color", "FFFFFF") != nullptr;
        }
    }
    if (!ok || !rPr->hasChild()) {
        return nullptr;
    }
    return rPr.release();
}

int CDocxWriter::writeLineSpacing(CTqXmlElement* pPr, CLine* line, bool inlineFrame, const CCharSet* paragraphEnd)
{
    const CParaAtt* att = doc.paraAttArray.getAttr(line != nullptr ? line->m_nParaAttrID : 0);
    int32_t value = 0;
    const char* rule = nullptr;
    if (inlineFrame && att->lineSpaceKind != CParaAtt::kPercent) {
        value = 240;
        rule = "auto";
    } else if (att->lineSpaceKind == CParaAtt::kPercent) {
        value = docx_write::getDocLineSpace(*att);
        rule = "auto";
    } else if (att->lineSpaceKind == CParaAtt::kExact) {
        value = static_cast<int32_t>(att->lineSpace);
        rule = "exact";
    } else if (att->lineSpaceKind == CParaAtt::kAtLeast) {
        value = static_cast<int32_t>(att->lineSpace);
        rule = "atLeast";
    } else if (att->lineSpaceKind == CParaAtt::kFixed) {
        const int32_t size =
            paragraphEnd != nullptr ? doc.textAttArray.getAttr(paragraphEnd->attrId)->engSize : kDefaultSize;
        value = size + static_cast<int32_t>(att->lineSpace);
        rule = "atLeast";
    }
    if (rule == nullptr) {
        return 1;
    }
    CTqXmlElement* spacing = Child(writer.get(), pPr, "w:spacing", {{"w:line", value}, {"w:lineRule", rule}});
    if (spacing == nullptr) {
        return 0;
    }
    // Both given, none too: the document's defaults may give space of their own.
    return Attribute(writer.get(), spacing, "w:before", att->spaceBefore) &&
                   Attribute(writer.get(), spacing, "w:after", att->spaceAfter)
               ? 1
               : 0;
}

int CDocxWriter::writeIndents(CTqXmlElement* pPr, const CParaAtt& att)
{
    CTqXmlElement* ind = Child(writer.get(), pPr, "w:ind");
    if (ind == nullptr) {
        return 0;
    }
    const int32_t first = att.firstIndent;
    if (att.leftIndent == 0 && att.rightIndent == 0 && first == 0) {
        return Attribute(writer.get(), ind, "w:left", 0) ? 1 : 0;
    }
    const int32_t hanging = first < 0 ? -first : 0;
    if ((att.leftIndent != 0 || hanging != 0) && !Attribute(writer.get(), ind, "w:left", att.leftIndent + hanging)) {
        return 0;
    }
    if (att.rightIndent != 0 && !Attribute(writer.get(), ind, "w:right", att.rightIndent)) {
        return 0;
    }
    return Attribute(writer.get(), ind, first < 0 ? "w:hanging" : "w:firstLine", first < 0 ? hanging : first) ? 1 : 0;
}

int CDocxWriter::writeParagraphMark(CTqXmlElement* pPr, CLine* line, const CCharSet* paragraphEnd)
{
    const int32_t endAttribute = paragraphEnd != nullptr ? paragraphEnd->attrId : 0;
    CTqXmlElement* rPr = convertBulletOrCRTextAtt(endAttribute, false);
    if (rPr != nullptr) {
        pPr->appendChild(rPr);
    } else if ((rPr = Child(writer.get(), pPr, "w:rPr")) == nullptr) {
        return 0;
    }
    int32_t sizeAttribute = endAttribute;
    if (line != nullptr && line->m_nBulletID > 0) {
        const CCharSet* bullet = nullptr;
        for (int i = 0; i < line->getCharNum() && bullet == nullptr; ++i) {
            bullet = line->getCharSet(i)->isBulletLink() ? line->getCharSet(i) : nullptr;
        }
        if (bullet != nullptr && bullet->attrId != endAttribute) {
            sizeAttribute = bullet->attrId;
        }
    }
    // The mark's faces, which an empty paragraph's height is made of (not the defaults').
    if (docx_write::FontsChild(writer.get(), rPr, doc, *doc.textAttArray.getAttr(endAttribute)) == nullptr) {
        return 0;
    }
    const int size = doc.textAttArray.getAttr(sizeAttribute)->engSize / 10;
    return ValChild(writer.get(), rPr, "w:sz", size) != nullptr &&
                   ValChild(writer.get(), rPr, "w:szCs", size) != nullptr
               ? 1
               : 0;
}

int CDocxWriter::convertParaAtt(CLine* line, bool inlineFrame, const CCharSet* paragraphEnd)
{
    CTqXmlElement* pPr = open.properties;
    if (pPr == nullptr) {
        return 0;
    }
    // A paragraph the end of its cell, note or body closes takes the properties it was opened
    // with, not the document's first paragraph properties (whose spacing is not its own).
    if (line == nullptr) {
        line = open.line;
    }
    const CParaAtt* att = doc.paraAttArray.getAttr(line != nullptr ? line->m_nParaAttrID : 0);
    if (att->isRtl() && Child(writer.get(), pPr, "w:bidi") == nullptr) {
        return 0;
    }
    // A list item is named by the line holding its label, its first: the layout's later lines
    // of a long item may not name it.
    CLine* listed = open.line != nullptr && open.line->m_nBulletID > 0 ? open.line : line;
    if (listed != nullptr && listed->m_nBulletID > 0) {
        if (numberingFlag == 0) {
            numberingFlag = 1;
            if (addRelation(kRelNumbering, BString("numbering.xml"), false) == nullptr) {
                return 0;
            }
        }
        const int32_t numId = numberingIdFor(listed->m_nBulletID);
        if (numId > 0) {
            const CBullet* bullet = doc.bulletArray.getAttr(listed->m_nBulletID - 1);
            const CBulletItem* item = bullet != nullptr ? bullet->getBulletItem(listed->bulletDepth()) : nullptr;
            const int level =
                item != nullptr && item->numberType == CBulletItem::kBulletChar ? 0 : listed->bulletDepth();
            CTqXmlElement* numPr = Child(writer.get(), pPr, "w:numPr");
            if (ValChild(writer.get(), numPr, "w:ilvl", level) == nullptr ||
                ValChild(writer.get(), numPr, "w:numId", numId) == nullptr) {
                return 0;
            }
        }
        CTqXmlElement* jc = Child(writer.get(), pPr, "w:jc");
        if (jc == nullptr) {
            return 0;
        }
        CDocxUtil::setAlignValue(jc, static_cast<unsigned char>(att->alignment()), att->isRtl() ? 1 : 0);
    }
    if (writeLineSpacing(pPr, line, inlineFrame, paragraphEnd) == 0 || writeIndents(pPr, *att) == 0) {
        return 0;
    }
    const int tabs = std::min(att->getTabCount(), CParaAtt::kTabs);
    if (tabs > 0) {
        CTqXmlElement* list = Child(writer.get(), pPr, "w:tabs");
        for (int i = 0; i < tabs; ++i) {
            CTqXmlElement* tab = Child(writer.get(), list, "w:tab", {{"w:val", TabKind(att->tabAlign[i])}});
            const char* leader = Leader(att->tabFill[i]);
            if (tab == nullptr || (leader != nullptr && !Attribute(writer.get(), tab, "w:leader", leader)) ||
                !Attribute(writer.get(), tab, "w:pos", att->tabPos[i])) {
                return 0;
            }
        }
    }
    if (writeParagraphMark(pPr, listed, paragraphEnd) == 0) {
        return 0;
    }
    closeParagraph();
    return 1;
}

int CDocxWriter::convertLine(CLine* line, CTqXmlElement* parent, uint8_t flag, int depth)
{
    CTqXmlWriter* w = writer.get();
    if (line->getCharNum() == 0 && line->m_pCharSets == nullptr) {
        return 0;
    }
    if (multiSection != 0 && line->startsSection() && line->m_pSection != nullptr) {
        pendingSection = line->m_pSection;
    }
    // A paragraph's runs go on across its lines; opening a paragraph starts new ones, so
    // text never goes into a run of an earlier paragraph.
    if (open.paragraph == nullptr) {
        currentText = nullptr;
        currentRunAttribute = -1;
    }
    const int count = line->getCharNum();
    const auto runParent = [&] { return openHyperlink != nullptr ? openHyperlink : open.paragraph; };
    for (int i = 0; i < count; ++i) {
        if (count % 100 != 0) {
            FennikThreadYield(Tqcontext);
        }
        const CCharSet* c = line->getCharSet(i);
        if (c == nullptr) {
            return 0;
        }
        if (skipNextParagraphEnd != 0) {
            skipNextParagraphEnd = 0;
            if (isParaEnd(c)) {
                continue;
            }
        }
        if (c->isAnchorLink()) {
            CFrame* frame = c->getFrame(&doc);
            if (frame == nullptr || frame->m_nType == CFrame::kHtml) {
                continue;
            }
            lastFrameInline = frame->isInline() ? 1 : 0;
            if (frame->m_nType == CFrame::kTable) {
                // A piece that continues the table before it was written with that one.
                auto* piece = static_cast<CBTable*>(frame->m_pContent);
                const bool continues = piece != nullptr && CBTable::getLinked(&doc, piece, true) != nullptr;
                if (!continues && convertTable(parent, frame, line->m_nParaAttrID, depth + 1) == nullptr) {
                    return 0;
                }
                const CCharSet* next = line->getCharSet(i + 1);
                if (frame->isInline() && depth == 0 && isParaEnd(next) && open.paragraph == nullptr) {
                    ++i;
                }
                currentText = nullptr;
                continue;
            }
            if (inTextBox != 0 && frame->isTextFrame()) {
                return 1;
            }
            if (openParagraph(line, parent) == nullptr) {
                return 0;
            }
            CTqXmlElement* run = Child(w, open.paragraph, "w:r");
            if (run == nullptr || createDrawingObj(run, frame) == 0) {
                return 0;
            }
            currentText = nullptr;
            continue;
        }
        if (const uint8_t note = c->isTypesetLink(); note != 0) {
            const char* reference = nullptr;
            const char* mark = nullptr;
            int kind = 0;
            switch (note) {
                case CTextProc::kFootnoteRef:
                    reference = "w:footnoteReference";
                    kind = CTextProc::kFootnoteNumber;
                    break;
                case CTextProc::kEndnoteRef:
                    reference = "w:endnoteReference";
                    kind = CTextProc::kEndnoteNumber;
                    break;
                case CTextProc::kFootnoteNumber: mark = "w:footnoteRef"; break;
                case CTextProc::kEndnoteNumber: mark = "w:endnoteRef"; break;
                default: break;
            }
            if (reference != nullptr) {
                CLine* noteLine = nullptr;
                int index = 0;
                if (doc.cmdEngine.findNotesWithNum(kind, c->code, noteLine, index) == 0) {
                    continue;
                }
                if (openParagraph(line, parent) == nullptr) {
                    return 0;
                }
                CTqXmlElement* run = Child(w, runParent(), "w:r");
                if (run == nullptr || convertTextAtt(Child(w, run, "w:rPr"), c->attrId) == 0 ||
                    Child(w, run, reference, {{"w:id", static_cast<int>(c->code)}}) == nullptr) {
                    return 0;
                }
                (note == CTextProc::kFootnoteRef ? footnoteFlag : endnoteFlag) = 1;
                currentText = nullptr;
            } else if (mark != nullptr) {
                if (openParagraph(line, parent) == nullptr) {
                    return 0;
                }
                CTqXmlElement* run = Child(w, runParent(), "w:r");
                if (run == nullptr || convertTextAtt(Child(w, run, "w:rPr"), c->attrId) == 0 ||
                    Child(w, run, mark) == nullptr) {
                    return 0;
                }
                currentText = nullptr;
            }
            continue;
        }
        if (c->isBookmarkLink() != 0) {
            if (c->isBookmarkStartLink()) {
                const CBookMark* bookmark = doc.bookmarkArray.getItem(static_cast<int>(c->code));
                if (openParagraph(line, parent) == nullptr) {
                    return 0;
                }
                const BString name = bookmark != nullptr ? bookmark->name : BString();
                if (Child(w, open.paragraph, "w:bookmarkStart",
                          {{"w:id", static_cast<int>(c->code)}, {"w:name", name}}) == nullptr) {
                    return 0;
                }
            } else if (c->isBookmarkEndLink()) {
                if (openParagraph(line, parent) == nullptr ||
                    Child(w, open.paragraph, "w:bookmarkEnd", {{"w:id", static_cast<int>(c->code)}}) == nullptr) {
                    return 0;
                }
            }
            currentText = nullptr;
            continue;
        }
        if (c->isFieldLink() != 0) {
            const CField* field = doc.fieldArray.getField(c->code);
            if (c->isFieldStartLink() && field != nullptr && field->kind == CField::kHyperlink) {
                const auto* hyper = static_cast<const CFieldHyper*>(field);
                CXmlRelItem* item = createHyperlinkItem(hyper->getTarget());
                if (item == nullptr || openParagraph(line, parent) == nullptr) {
                    return 0;
                }
                openHyperlink = Child(w, open.paragraph, "w:hyperlink", {{"r:id", item->id}});
                if (openHyperlink == nullptr) {
                    return 0;
                }
                currentText = nullptr;
            } else if (c->isFieldEndLink() && openHyperlink != nullptr) {
                openHyperlink = nullptr;
                currentText = nullptr;
            }
            continue;
        }
        if (c->isSoftEnterLink()) {
            if (openParagraph(line, parent) == nullptr) {
                return 0;
            }
            const int32_t attribute = currentRunAttribute >= 0 ? currentRunAttribute : c->attrId;
            CTqXmlElement* run = createTextElement(attribute, runParent(), false);
            if (run == nullptr || Child(w, run, "w:br") == nullptr) {
                return 0;
            }
            currentText = nullptr;
            continue;
        }
        if (c->isBreakLink()) {
            const CLine* next = line->getNext();
            const bool boundary = EndsSection(line) || next == nullptr || EndsSection(next) || next->startsSection();
            if (!boundary) {
                if (openParagraph(line, parent) == nullptr) {
                    return 0;
                }
                CTqXmlElement* run = Child(w, open.paragraph, "w:r");
                if (Child(w, run, "w:br", {{"w:type", c->isColBreak() ? "column" : "page"}}) == nullptr) {
                    return 0;
                }
                currentText = nullptr;
            }
        } else if (c->isBulletLink() && doc.bulletArray.getAttr(line->m_nBulletID - 1) != nullptr) {
            if (bulletRegistered == 0) {
                registerBullet(line, c);
                bulletRegistered = 1;
            }
            continue;
        } else if (c->isPageNumLink()) {
            continue;
        } else if (c->isReadable() && c->code == kTabCode) {
            if (openParagraph(line, parent) == nullptr) {
                return 0;
            }
            // The tab's run takes the tab's own properties: a run of none would stand in the
            // default size and face, and its width with them.
            CTqXmlElement* run = createTextElement(c->attrId, runParent(), false);
            if (run == nullptr || Child(w, run, "w:tab") == nullptr) {
                return 0;
            }
            currentText = nullptr;
            continue;
        }
        if (c->isReadable() && !c->isBreakLink()) {
            if (openParagraph(line, parent) == nullptr) {
                return 0;
            }
            const bool startRun =
                count == 1 || (c->code != kLineEnd && (currentText == nullptr || c->attrId != currentRunAttribute));
            if (startRun && createTextElement(c->attrId, runParent(), true) == nullptr) {
                return 0;
            }
            if (c->code != kUnwritten && c->code != kLineEnd && currentText != nullptr) {
                if (c->code == ' ' && currentText->GetNode("xml:space") == nullptr) {
                    currentText->addAttributeNode("xml:space", "preserve");
                }
                currentText->addUnicodeContent(c->code);
            }
            trackCharacter(c);
        }
        if (isParaEnd(c)) {
            if (openParagraph(line, parent) == nullptr || convertParaAtt(line, lastFrameInline != 0, c) == 0) {
                return 0;
            }
            bulletRegistered = 0;
            lastFrameInline = 0;
        }
    }
    if (multiSection != 0 && depth == 0 && relationContext == kMainContext && parent == bodyElement &&
        EndsSection(line)) {
        if (open.paragraph != nullptr && convertParaAtt(line, lastFrameInline != 0, nullptr) == 0) {
            return 0;
        }
        CTqXmlElement* p = Child(w, bodyElement, "w:p");
        CTqXmlElement* pPr = Child(w, p, "w:pPr");
        const std::string style = line->m_nBulletID > 0 ? "a3" : "Para" + std::to_string(line->m_nParaAttrID);
        if (ValChild(w, pPr, "w:pStyle", style) == nullptr) {
            return 0;
        }
        open = {p, pPr};
        const int made = createSection(line->getPage(), pendingSection);
        closeParagraph();
        pendingSection = nullptr;
        if (made == 0) {
            return 0;
        }
    }
    (void)flag;
    return 1;
}

int CDocxWriter::createColumnInfo(CTqXmlElement* cols, CPage* page)
{
    const CColumn& column = page->m_column;
    const int count = column.columnCount(0);
    if (!Attribute(writer.get(), cols, "w:equalWidth", 0) || !Attribute(writer.get(), cols, "w:num", count)) {
        return 0;
    }
    if (column.m_colLineStyle != 0 && !Attribute(writer.get(), cols, "w:sep", 1)) {
        return 0;
    }
    if (!Attribute(writer.get(), cols, "w:space", column.m_gap[0][0])) {
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        CTqXmlElement* col = Child(writer.get(), cols, "w:col", {{"w:w", column.m_width[0][i]}});
        if (col == nullptr || (i + 1 < count && !Attribute(writer.get(), col, "w:space", column.m_gap[0][i]))) {
            return 0;
        }
    }
    return 1;
}

int CDocxWriter::writeSectionBody(CTqXmlElement* sectPr, CPage* page, const CSectionInfomation* section, bool final)
{
    CTqXmlWriter* w = writer.get();
    CFrame* header = page != nullptr ? page->getFirstHeaderFrame() : nullptr;
    CFrame* footer = page != nullptr ? page->getFirstFooterFrame() : nullptr;
    if (!final && page != nullptr) {
        // A section that ends inside the document names its header and footer only where
        // they change from the page before.
        CPage* before = doc.bodyPages.getPage(page->m_nPageNum - 1);
        if (before != nullptr && doc.compareFrame(header, before->getFirstHeaderFrame()) != 0) {
            header = nullptr;
        }
        if (before != nullptr && doc.compareFrame(footer, before->getFirstFooterFrame()) != 0) {
            footer = nullptr;
        }
    }
    for (CFrame* frame : {header, footer}) {
        if (frame == nullptr || frame->getFirstLine() == nullptr) {
            continue;
        }
        const bool isHeader = frame == header;
        CXmlRelItem* item = createHeaderFooter(isHeader ? headerCounter : footerCounter, frame);
        if (item == nullptr || Child(w, sectPr, isHeader ? "w:headerReference" : "w:footerReference",
                                     {{"w:type", "default"}, {"r:id", item->id}}) == nullptr) {
            return 0;
        }
    }
    const int32_t width = section != nullptr ? section->pageWidth : page != nullptr ? page->m_paper.m_nWidth : 11906;
    const int32_t height = section != nullptr ? section->pageHeight : page != nullptr ? page->m_paper.m_nHeight : 16838;
    if (Child(w, sectPr, "w:pgSz",
              {{"w:w", width},
               {"w:h", height},
               {"w:orient", height < width ? "landscape" : "portrait"},
               {"w:code", 9}}) == nullptr) {
        return 0;
    }
    const auto margin = [&](int32_t fromSection, int32_t fromPage) {
        return std::abs(section != nullptr ? fromSection : fromPage);
    };
    const CColumn* column = page != nullptr ? &page->m_column : nullptr;
    const int32_t top = margin(section != nullptr ? section->top : 0, column != nullptr ? column->m_nTop : 1134);
    const int32_t right = margin(section != nullptr ? section->right : 0, column != nullptr ? column->m_nRight : 1701);
    const int32_t bottom =
        margin(section != nullptr ? section->bottom : 0, column != nullptr ? column->m_nBottom : 850);
    const int32_t left = margin(section != nullptr ? section->left : 0, column != nullptr ? column->m_nLeft : 1701);
    const int32_t headerDistance = page != nullptr && page->getFirstHeaderFrame() != nullptr
                                       ? page->getFirstHeaderFrame()->m_rcFrame.top
                                       : kDefaultHeader;
    const int32_t footerDistance = page != nullptr && page->getFirstFooterFrame() != nullptr
                                       ? page->getFirstFooterFrame()->m_rcFrame.GetHeight()
                                       : kDefaultFooter;
    if (Child(w, sectPr, "w:pgMar",
              {{"w:top", top},
               {"w:right", right},
               {"w:bottom", bottom},
               {"w:left", left},
               {"w:header", headerDistance},
               {"w:footer", footerDistance},
               {"w:gutter", 0}}) == nullptr) {
        return 0;
    }
    const int columns = section != nullptr ? section->columnCount : column != nullptr ? column->columnCount(0) : 1;
    if (columns > 1 && page != nullptr && createColumnInfo(Child(w, sectPr, "w:cols"), page) == 0) {
        return 0;
    }
    return Child(w, sectPr, "w:docGrid", {{"w:linePitch", 360}, {"w:charSpace", 200}}) != nullptr ? 1 : 0;
}

int CDocxWriter::createSection(CPage* page)
{
    // The last section's record, where the document has one, gives its page: the pages the
    // layout has not made yet still hold the set-up of the page before them.
    CTqXmlElement* sectPr = Child(writer.get(), bodyElement, "w:sectPr");
    return sectPr != nullptr ? writeSectionBody(sectPr, page, lastSection, true) : 0;
}

int CDocxWriter::createSection(CPage* page, CSectionInfomation* section)
{
    CTqXmlElement* sectPr = Child(writer.get(), open.properties, "w:sectPr");
    // The section ending here is the one its record started; the record of the first section,
    // which importers need not give, is the page's own set-up.
    if (ValChild(writer.get(), sectPr, "w:type", SectionStart(section != nullptr ? section->startKind : 0)) ==
        nullptr) {
        return 0;
    }
    return writeSectionBody(sectPr, page, section, false);
}

CXmlRelItem* CDocxWriter::createHeaderFooter(int32_t counter, CFrame* frame)
{
    const bool isHeader = frame->m_nType == CFrame::kHeader;
    auto root = std::make_unique<CTqXmlElement>(isHeader ? "w:hdr" : "w:ftr");
    if (createXmlNameSpace(root.get()) == 0) {
        return nullptr;
    }
    const std::string target = (isHeader ? "header" : "footer") + std::to_string(counter) + ".xml";
    CXmlRelItem* item = addRelation(isHeader ? kRelHeader : kRelFooter, BString(target.c_str()), false);
    if (item == nullptr) {
        return nullptr;
    }
    const int32_t context = relationContext;
    relationContext = isHeader ? kHeaderContext : kFooterContext;
    const int converted = convertLinesAside(frame->getFirstLine(), root.get(), 1);
    relationContext = context;
    (isHeader ? headerCounter : footerCounter) += 1;
    if (converted == 0) {
        return nullptr;
    }
    // A part holds at least one paragraph.
    if (!root->hasChild() && Child(writer.get(), root.get(), "w:p") == nullptr) {
        return nullptr;
    }
    item->partTree.reset(root.release());
    return item;
}

int CDocxWriter::convertFootNote(CTqXmlElement* root)
{
    relationContext = kFootnoteContext;
    CTqXmlElement* note = nullptr;
    int32_t number = -1;
    int result = 1;
    CPageArray& pages = doc.bodyPages;
    for (int n = 1; n <= static_cast<int>(pages.count()) && result != 0; ++n) {
        CPage* page = pages.getPage(n);
        if (page == nullptr || page->m_pBasicList == nullptr) {
            continue;
        }
        for (CFrame* body = page->m_pBasicList->getFirst(); body != nullptr && result != 0;
             body = page->m_pBasicList->getNext(body)) {
            CFrame* notes = CTextProc::getFootnoteFrame(body);
            for (CLine* line = notes != nullptr ? notes->getFirstLine() : nullptr; line != nullptr && result != 0;
                 line = line->getNextInFrame()) {
                if (firstFootnoteId == 0 && note == nullptr) {
                    firstFootnoteId = line->m_nNoteNum;
                }
                if (note == nullptr || line->m_nNoteNum != number) {
                    if (open.paragraph != nullptr && convertParaAtt(nullptr, false, nullptr) == 0) {
                        result = 0;
                        break;
                    }
                    number = line->m_nNoteNum;
                    note = Child(writer.get(), root, "w:footnote", {{"w:id", number}});
                    if (note == nullptr) {
                        result = 0;
                        break;
                    }
                }
                result = convertLine(line, note, 0, 1);
            }
        }
    }
    if (result != 0 && open.paragraph != nullptr) {
        result = convertParaAtt(nullptr, false, nullptr);
    }
    relationContext = kMainContext;
    return result;
}
