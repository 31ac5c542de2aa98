#include "typing_fixture.h"

#include <cstdint>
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

namespace {

// `value` in lower-case hexadecimal and `after`, written at `to`; returns the end.
char* PutDumpField(char* to, uint32_t value, char after)
{
    char reversed[8];
    int count = 0;
    do {
        reversed[count++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (count > 0) {
        *to++ = reversed[--count];
    }
    *to++ = after;
    return to;
}

}  // namespace

// Written into one buffer by hand: the undo and stop sweeps compare documents by it at every
// step, and in test code, built without optimisation, each field through an ostream or a
// string's append was a tenth of their time.
std::string Typing::Dump()
{
    // A character's fields: seven of up to eight digits and one of two, each with its mark.
    constexpr size_t kMostPerCharacter = 7 * 9 + 3;
    size_t most = 0;
    for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
        most += static_cast<size_t>(l->getCharNum()) * kMostPerCharacter + 2;
    }
    std::string out(most, '\0');
    char* to = out.data();
    for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
        for (int i = 0; i < l->getCharNum(); ++i) {
            const CCharSet* c = l->getCharSet(i);
            const CTextAtt* a = doc->textAttArray.getAttr(c->attrId);
            to = PutDumpField(to, c->code, ':');
            to = PutDumpField(to, a->hanFontId, ',');
            to = PutDumpField(to, a->engFontId, ',');
            to = PutDumpField(to, a->hanSize, ',');
            to = PutDumpField(to, a->styleBits, ',');
            to = PutDumpField(to, a->scriptBits, ',');
            to = PutDumpField(to, a->textColor, ',');
            to = PutDumpField(to, a->linkType, ' ');
        }
        if (l->isParaEnd()) {
            *to++ = '|';
        }
        *to++ = '\n';
    }
    out.resize(static_cast<size_t>(to - out.data()));
    return out;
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
