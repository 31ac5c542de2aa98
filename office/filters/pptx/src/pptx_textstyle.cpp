#include "pptx/pptx_textstyle.h"

#include "pptx_reading.h"

PptXTextStyle::PptXTextStyle(FennikPackage* p) : package(p) {}

PptXTextStyle::~PptXTextStyle() = default;

int PptXTextStyle::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    std::unique_ptr<BCOfficeXTextStyle>* style = nullptr;
    if (pptx_read::Named(info, "bodyStyle")) {
        style = &bodyStyle;
    } else if (pptx_read::Named(info, "titleStyle")) {
        style = &titleStyle;
    } else if (pptx_read::Named(info, "otherStyle")) {
        style = &otherStyle;
    } else {
        return pptx_read::Skip(info);
    }
    *style = std::make_unique<BCOfficeXTextStyle>(package);
    return pptx_read::HandChildrenTo(info, style->get());
}
