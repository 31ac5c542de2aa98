#include "slide_layouts.h"

#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

// Layout types the model keeps for a slide's template.
constexpr int32_t kLayoutBlank = 16;
constexpr int32_t kLayoutTitle = 0;

}  // namespace

int32_t SlideLayoutTypeOf(int templateType)
{
    switch (templateType) {
        case kSlideTitle: return kLayoutTitle;
        case kSlideTitleAndText: return 1;
        case kSlideTitleAndTwoTexts: return 8;
        case kSlideTextOnly: return 15;
        case kSlideTitleOnly: return 7;
        default: return kLayoutBlank;
    }
}

bool ApplySlideLayout(FennikDoc* doc, CPage* slide, int templateType)
{
    if (templateType != kSlideBlank) {
        const auto type = static_cast<TqSlideTemplateType>(templateType);
        CFrame* made = templateType == kSlideTitle ? CTextProc::createDefaultPPTLayoutFrames1(doc, slide, type)
                                                   : CTextProc::createDefaultPPTLayoutFrames2(doc, slide, type, 0);
        if (made == nullptr) {
            return false;
        }
    }
    slide->m_nWork2020 = SlideLayoutTypeOf(templateType);
    return true;
}
