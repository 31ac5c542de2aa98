// Line spacing of the open document's paragraphs, relative to the default line height of
// their font's group.
#include <cmath>

#include "fcommon/tqutil.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_att.h"

namespace TqUtil {

namespace {

constexpr uint8_t kMultiple = 1;
constexpr int kLatinGroup = 49;
constexpr int kOtherGroup = 90;
constexpr int kTwipsPerLine = 240;

struct FontLine {
    int size = 0;
    double height = 0;  // the group's default line height, in percent
};

// The size and default line height of text attribute `attr`: its Latin face with `latin`,
// else its first.
FontLine LineOf(uint16_t attr, char latin)
{
    FontLine line;
    const FennikDoc* doc = theDOvizDoc;
    const CTextAtt* text = doc != nullptr ? doc->textAttArray.getAttr(attr) : nullptr;
    int group = kOtherGroup;
    if (text != nullptr) {
        line.size = latin != 0 ? text->engSize : text->hanSize;
        const uint16_t* face = doc->fontArray.getFaceName(latin != 0 ? text->engFontId : text->hanFontId);
        const int fallback = latin != 0 && face != nullptr && face[0] < 0x100 ? kLatinGroup : kOtherGroup;
        group = getFontFlag(face, fallback);
    }
    line.height = getDefaultLineSp(group);
    return line;
}

}  // namespace

int getLineSpace(int16_t para, int height)
{
    const CParaAtt* attribute = theDOvizDoc != nullptr ? theDOvizDoc->paraAttArray.getAttr(para) : nullptr;
    return attribute != nullptr ? getLineSpace(attribute->lineSpaceKind, attribute->lineSpace, height) : 0;
}

int getParaHeight(const CLine* line, int16_t para, const CCharSet& cs, double& spacing)
{
    const int height = getOneCharHeight(cs.code, cs.attr());
    spacing = getLineSpace(para, height);
    const FennikDoc* doc = theDOvizDoc;
    const CParaAtt* attribute = doc != nullptr ? doc->paraAttArray.getAttr(para) : nullptr;
    int result = static_cast<int>(spacing) + height;
    if (attribute != nullptr) {
        result += attribute->spaceBefore + attribute->spaceAfter;
    }
    if (line == nullptr || doc == nullptr || line->getStatus(CLine::kAnchors) == 0) {
        return result;
    }
    for (int i = 0; i < line->getCharNum(); ++i) {
        const CCharSet* entry = line->getCharSet(i);
        const CFrame* frame = entry != nullptr && entry->isAnchorLink() ? entry->getFrame(doc) : nullptr;
        if (frame != nullptr && frame->isInline() && frame->height() > spacing) {
            result = frame->height();
        }
    }
    return result;
}

int getPptxLineSpacePer(const CParaAtt* pa, uint16_t attr, char latin)
{
    if (pa == nullptr || pa->lineSpaceKind != kMultiple) {
        return 0;
    }
    const FontLine line = LineOf(attr, latin);
    if (line.size == 0) {
        return 0;
    }
    return static_cast<int>(std::trunc((line.size / 100) * pa->lineSpace / (line.size * line.height / 100) * 100));
}

int getDocLineSpace(const CParaAtt* pa, uint16_t attr, char latin, char single)
{
    if (pa == nullptr) {
        return kTwipsPerLine;
    }
    const FontLine line = LineOf(attr, latin);
    if (pa->lineSpaceKind == kMultiple) {
        return line.size == 0 ? kTwipsPerLine
                              : static_cast<int>(
                                    std::trunc(line.size * pa->lineSpace / (line.size * line.height) * kTwipsPerLine));
    }
    return single != 0 ? kTwipsPerLine : static_cast<int>(std::trunc(pa->lineSpace / line.height * kTwipsPerLine));
}

}  // namespace TqUtil
