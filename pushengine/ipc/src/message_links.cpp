#include "yx/core/client_context.h"
#include "yx/ipc/message_markup.h"
#include "yx/records/text_view_parser.h"

namespace {

YxDeviceIPCMessageBodyMarkupElementType markupTypeOf(uint8_t linkKind)
{
    switch (linkKind) {
        case YX_TEXTVIEW_LINK_EMAIL: return Yx_IPC_MARKUP_EMAIL;
        case YX_TEXTVIEW_LINK_URL: return Yx_IPC_MARKUP_URL;
        case YX_TEXTVIEW_LINK_PHONE: return Yx_IPC_MARKUP_PHONE;
        default: return static_cast<YxDeviceIPCMessageBodyMarkupElementType>(0);
    }
}

YxObjectList parsedLinksOf(const YxString& body, uint32_t optionMask)
{
    YxRichTextViewParser parser;
    parser.setOptionMask(optionMask);
    parser.tokenize(body.c_str(), body.length());
    YxObjectList links;
    for (uint32_t i = 0; i < parser.getObjectCount(); ++i) {
        const YxTextViewObject* object = parser.getObject(i);
        if (!object || object->getType() != YX_TEXTVIEW_RICH_TEXT)
            continue;
        const auto type = markupTypeOf(static_cast<const YxRichTextViewTextObject*>(object)->getLinkKind());
        if (type != 0)
            links.add(YxDeviceIPCMessageMarkupElement(type, object->getStart(), object->getLength()));
    }
    return links;
}

}  // namespace

YxObjectList yx::ipc::bodyLinksOf(YxClientContext* context, YxString& body, uint32_t optionMask)
{
    YxObjectList links;
    if (context && context->processMailBody(body, links) != 0)
        return links;
    return parsedLinksOf(body, optionMask);
}
