#include "typing_fixture.h"

#include <fstream>
#include <sstream>

#include "scratch_folder.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/kdw_export.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace wordproc_testing {

void Typing::SetUp()
{
    FaceDocument::SetUp();
    att = Att(u"Times New Roman", 240);
}

void Typing::Start(const std::vector<std::u16string>& paragraphs)
{
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = doc->getFirstLine()) {
        CTextProc::deleteOneLine(line);
    }
    for (const std::u16string& p : paragraphs) {
        AddParagraph(p, att);
    }
    Arrange();
    caret().moveToStartOfDoc(1);
    undo().resetUndoData();
}

int Typing::Offset(const CLine* line, int column)
{
    int offset = 0;
    for (CLine* l = doc->getFirstLine(); l != nullptr && l != line; l = l->getNext()) {
        offset += l->getCharNum();
    }
    return offset + column;
}

CLocation Typing::At(int offset)
{
    CLocation at;
    for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
        if (offset < l->getCharNum()) {
            at.setLocation(l, offset, -1);
            return at;
        }
        offset -= l->getCharNum();
    }
    return at;
}

int Typing::MovingEnd()
{
    CCaret& c = caret();
    if (c.status == CCaret::kSelection && AppStatic().selectionReversed != 0) {
        return Offset(c.anchorLine, c.anchorColumn);
    }
    return Offset(c.line, c.column);
}

std::string Typing::Dump()
{
    std::ostringstream out;
    for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
        for (int i = 0; i < l->getCharNum(); ++i) {
            const CCharSet* c = l->getCharSet(i);
            const CTextAtt* a = doc->textAttArray.getAttr(c->attrId);
            out << std::hex << c->code << ':' << a->hanFontId << ',' << a->engFontId << ',' << a->hanSize << ','
                << a->styleBits << ',' << a->scriptBits << ',' << a->textColor << ',' << int(a->linkType) << ' ';
        }
        out << (l->isParaEnd() ? "|\n" : "\n");
    }
    return out.str();
}

void Typing::FreshLayout()
{
    for (int n = 1; n <= doc->getEditingTotalPage(); ++n) {
        CTextProc::setRunStatusOfPage(doc->getEditingPage(n));
    }
    for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
        l->setStatus(CLine::kDirty, 1);
    }
    Arrange();
}

std::string Typing::LayoutDump()
{
    std::ostringstream out;
    for (const LaidLine& l : Lines()) {
        out << l.page << " base " << l.base << " dirty " << l.dirty << " pos";
        for (int32_t p : l.positions) {
            out << ' ' << p;
        }
        out << " | " << Utf8(l.text) << '\n';
    }
    return out.str();
}

std::string Typing::Whole()
{
    base_testing::ScratchFolder folder;
    const std::string path = folder.path() + "/text.txt";
    EXPECT_EQ(doc->doExportText(BString::fromLatin1(path.c_str())), 1);
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return Stream() + "\ntext export:\n" + text.str();
}

std::string Typing::Stream()
{
    base_testing::ScratchFolder folder;
    const std::string path = folder.path() + "/doc.kdw";
    EXPECT_EQ(GetKDWExport_ZAD()->DoSaveFile(BString::fromLatin1(path.c_str()), 3, 0, 0), 1);
    return folder.Read(path);
}

BodyCopy Typing::Copy()
{
    BodyCopy copy;
    copy.paragraphs.emplace_back();
    copy.attributes.emplace_back();
    for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
        for (int i = 0; i < l->getCharNum(); ++i) {
            const CCharSet* c = l->getCharSet(i);
            if (c->code == 10) {
                copy.marks.push_back(*doc->textAttArray.getAttr(c->attrId));
                copy.paragraphs.emplace_back();
                copy.attributes.emplace_back();
                continue;
            }
            copy.paragraphs.back().push_back(static_cast<char16_t>(c->code));
            copy.attributes.back().push_back(*doc->textAttArray.getAttr(c->attrId));
        }
    }
    copy.paragraphs.pop_back();
    copy.attributes.pop_back();
    return copy;
}

void Typing::Rebuild(const BodyCopy& copy)
{
    Renew();
    Start({});
    for (size_t p = 0; p < copy.paragraphs.size(); ++p) {
        CLine* line = AddParagraph(copy.paragraphs[p], att);
        for (size_t i = 0; i < copy.attributes[p].size(); ++i) {
            (*line->charSets())[static_cast<uint32_t>(i)].attrId = doc->textAttArray.getAttrID(copy.attributes[p][i]);
        }
        line->getLastLink()->attrId = doc->textAttArray.getAttrID(copy.marks[p]);
    }
    Arrange();
}

void Typing::Type(const std::u16string& text)
{
    for (char16_t c : text) {
        caret().charProc(nullptr, static_cast<uint16_t>(c), 0, 0, 1);
    }
}

void Typing::Key(int keyCode, int modifiers) { caret().keyDownProc(nullptr, keyCode, modifiers); }

int Typing::GroupCount() const
{
    int groups = 0;
    for (int i = 0; i < doc->undoEngine.undoStack.count(); ++i) {
        groups += doc->undoEngine.undoStack.at(i)->group == 0 ? 1 : 0;
    }
    return groups;
}

}  // namespace wordproc_testing
