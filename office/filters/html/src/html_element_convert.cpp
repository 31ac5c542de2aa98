#include "html/html_element_convert.h"

#include "html/html_form.h"
#include "html/html_frames.h"
#include "html/html_image.h"
#include "html/html_list.h"
#include "html/html_page.h"
#include "html/html_vml.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"

namespace html_elements {

namespace {

void ConvertList(FennikDoc& doc, CFrame* frame, CHtmlList& list, CHtmlPage& page)
{
    // Each item takes its level from the lists round it (html_list.cpp), whether the inner
    // list stands in the outer one or, as pages write it, in one of its items.
    ++page.m_nListDepth;
    list.decodeContent(&doc, frame, &page);
    --page.m_nListDepth;
}

}  // namespace

void ConvertReadElement(FennikDoc& doc, CFrame* frame, CHtmlObject& parent, CHtmlObject& child, CHtmlPage& page)
{
    switch (child.getType()) {
        case kHtmlList: ConvertList(doc, frame, static_cast<CHtmlList&>(child), page); break;
        case kHtmlListItem: {
            const int32_t listType =
                parent.getType() == kHtmlList ? static_cast<const CHtmlList&>(parent).m_nListType : CHtmlList::kDecimal;
            static_cast<CHtmlListItem&>(child).decodeContent(&doc, frame, listType, &page);
            break;
        }
        case kHtmlInput: static_cast<CHtmlInput&>(child).decodeContent(&doc, frame, &page); break;
        case kHtmlSelect: static_cast<CHtmlSelect&>(child).decodeContent(&doc, frame); break;
        case kHtmlTextArea:
            if (static_cast<CHtmlTextArea&>(child).m_bHidden == 0) {
                static_cast<CHtmlTextArea&>(child).decodeContent(&doc, frame);
            }
            break;
        case kHtmlDraw: static_cast<CHtmlDraw&>(child).insertDrawing(&doc, frame); break;
        case kHtmlExtendObject: static_cast<CHtmlExtendObject&>(child).createHtmlExtFrame(&doc, frame); break;
        case kHtmlImage: static_cast<CHtmlImage&>(child).loadImage(&doc, frame, &page); break;
        case kHtmlFrameSet: static_cast<CHtmlFrameSet&>(child).decodeContent(&doc, frame, &page); break;
        case kHtmlFrame:
            if (static_cast<CHtmlFrame&>(child).loaded()) {
                static_cast<CHtmlFrame&>(child).decodeContent(&doc, frame, &page);
            }
            break;
        case kHtmlInlineFrame:
            if (static_cast<CHtmlInlineFrame&>(child).m_src.CompareNoCase("about:blank") != 0) {
                static_cast<CHtmlInlineFrame&>(child).decodeContent(&doc, frame, &page);
            }
            break;
        case kHtmlVML: static_cast<CHtmlVML&>(child).decodeContent(&doc, frame, &page, &parent); break;
        case kHtmlVMLGroup: static_cast<CHtmlVMLGroup&>(child).decodeContent(&doc, frame, &page, &parent); break;
        case kHtmlVMLPolyLine: static_cast<CHtmlVMLPolyLine&>(child).decodeContent(&doc, frame, &page, &parent); break;
        default: break;
    }
}

}  // namespace html_elements
