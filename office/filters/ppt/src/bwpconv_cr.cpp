// The paragraph end a shape without text of its own gets in the editable document: its
// alignment (a placeholder's from its master's frame of the same kind), its anchor and the
// attribute the user's first typed character will take.
#include "ppt/bwpconv.h"
#include "ppt/qbslide.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"

using namespace bwpconv;

namespace {

// Paragraph alignments of the editable document.
constexpr int kAlignLeft = 0;
constexpr int kAlignRight = 1;
constexpr int kAlignCentre = 2;

// Drawing objects that hold no typed text.
bool TakesNoText(const CFrame& frame)
{
    const CShape* object = frame.getShape();
    const int type = object != nullptr ? object->shapeType : -1;
    return type == kLineShape || (type >= 24 && type <= 40) || (frame.isPictureFrame() && type == kRectangle);
}

int AlignmentOfObject(int type)
{
    switch (type) {
        case 0:
        case 20:
        case 32:
        case 34:
        case 38:
        case 101:
        case 202: return kAlignLeft;
        case 91: return kAlignRight;
        default: return kAlignCentre;
    }
}

int AlignmentOfPlaceholder(uint32_t type)
{
    return type == 4 || type == 13 || type == 15 || type == 16 ? kAlignCentre : kAlignLeft;
}

}  // namespace

uint16_t QbSlide::getDefaultTextID(int placeholderType, FennikDoc& doc)
{
    CTextAtt att = doc.textAttArray.defaultAttr;
    att.linkType = att.subType = 0;
    uint16_t size = 640;
    if (placeholderType == 4 || placeholderType == 13 || placeholderType == 15) {
        size = 880;
    } else if (placeholderType == 19) {
        size = 560;
    }
    att.hanSize = att.engSize = size;
    return doc.textAttArray.getAttrID(att);
}

bool QbSlide::setPlaceHolderAlignInfo(CFrame* frame, int placeholderType, int& alignment, QbZadEnv& env)
{
    alignment = kAlignLeft;
    if (env.masterPage == nullptr) {
        return false;
    }
    FennikDoc& doc = *env.doc;
    CFrameList& list = doc.masterFrameList;
    for (CFrame* master = list.getFirst(); master != nullptr; master = list.getNext(master)) {
        if (master->m_pPage != env.masterPage || master->m_nPlaceholder != placeholderType) {
            continue;
        }
        const CLine* first = master->getFirstLine();
        const CParaAtt* para = first != nullptr ? doc.paraAttArray.getAttr(first->m_nParaAttrID) : nullptr;
        const int own = para != nullptr ? para->alignment() : kAlignLeft;
        alignment = own == kAlignRight || own == kAlignCentre ? own : kAlignLeft;
        frame->setVerticalAlign(master->verticalAlign());
        return true;
    }
    return false;
}

void QbSlide::setCRParaAtt(QbShape* shape, CFrame* frame, CLine* line, QbZadEnv& env)
{
    FennikDoc& doc = *env.doc;
    const bool paragraphs = shape->textBox != nullptr && shape->textBox->HasText();
    if (shape->isPlaceholder != 0 && paragraphs) {
        line->m_nParaAttrID = shape->getParaID(shape->textBox->lines->at(0), env);
        return;
    }
    int alignment = kAlignLeft;
    if (shape->isPlaceholder != 0 && shape->textBox == nullptr) {
        setPlaceHolderAlignInfo(frame, static_cast<int>(shape->placeholderType), alignment, env);
    } else if (shape->isPlaceholder != 0) {
        alignment = AlignmentOfPlaceholder(shape->placeholderType);
    } else {
        const CShape* object = frame->getShape();
        alignment = AlignmentOfObject(object != nullptr ? object->shapeType : shape->shapeType);
    }
    CParaAtt para = doc.paraAttArray.defaultAttr;
    para.paraFlags = static_cast<uint8_t>((para.paraFlags & ~0x0F) | alignment | CParaAtt::kLatinWordWrap);
    line->m_nParaAttrID = doc.paraAttArray.getAttrID(para);
}

void QbSlide::setCR(QbShape* shape, CFrame* frame, char /*pptx*/, QbZadEnv& env)
{
    if (checkPictureFrameDrawAttribute(*shape) || CFrame::isDrawObjType(frame->m_nType) ||
        frame->m_nType == kGroupFrame) {
        return;
    }
    CLine* first = frame->getFirstLine();
    CLine* last = frame->getLastLine();
    if (first == nullptr || last == nullptr) {
        return;
    }
    FennikDoc& doc = *env.doc;
    if (first->getCharNum() <= 3 && !TakesNoText(*frame)) {
        setCRParaAtt(shape, frame, first, env);
        setCRTextBoxAnchor(frame, *shape, doc);
    }
    uint16_t attId = 0;
    if (shape->isPlaceholder != 0) {
        const bool paragraphs = shape->textBox != nullptr && shape->textBox->HasText();
        const QbTextLine* line = paragraphs ? shape->textBox->lines->at(0) : nullptr;
        attId = line != nullptr && line->length() > 0 && env.attributes != nullptr
                    ? shape->getTextID(&env.attributes->Get(line->text(0).attIndex), &line->text(0), env)
                    : getDefaultTextID(static_cast<int>(shape->placeholderType), doc);
    }
    if (TakesNoText(*frame)) {
        return;
    }
    if (CCharSetArray* chars = last->charSets(); chars != nullptr) {
        chars->Add(CCharSet(kParagraphEnd, attId, CCharSet::kText, 0));
        last->setStatus(CLine::kParaPosition, 3);
    }
}
