// The quick-style and colour-definition importers: the style labels the data model uses, with
// their shape styles and colour lists.
#include "ooxml/smartart_style.h"

#include "ooxml/smartart_data_model.h"
#include "ooxml_reading.h"

using ooxml_read::HandChildrenTo;
using ooxml_read::Is;
using ooxml_read::Named;
using ooxml_read::Skip;

namespace {

// The value of the first attribute (a label's name), null when there is none.
const char* FirstAttributeValue(const TQ_XML_Parser_Callback_Info* info)
{
    const char** attributes = info->element->attributes;
    return attributes != nullptr && attributes[0] != nullptr ? attributes[1] : nullptr;
}

// The colour lists of a label by element name, in the order of BCOfficeXStyleLabel::List.
constexpr const char* kListNames[BCOfficeXStyleLabel::kListCount] = {"fillClrLst",   "linClrLst",   "effectClrLst",
                                                                     "txFillClrLst", "txLinClrLst", "txEffectClrLst"};

}  // namespace

BCOfficeXColorList::~BCOfficeXColorList() = default;

int BCOfficeXColorList::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (BCOfficeXColor* color = FennikOfficeXMakeSolidColorType(info)) {
        colors.emplace_back(color);
    }
    return 1;
}

std::unique_ptr<BCOfficeXColorList> OfficeXColorListProcess(TQ_XML_Parser_Callback_Info* info, FennikPackage*)
{
    auto list = std::make_unique<BCOfficeXColorList>();
    if (const char* method = TqXmlAttribute(info, "meth")) {
        list->method = method[0] == 'c'   ? BCOfficeXColorList::kMethodCycle
                       : method[0] == 's' ? BCOfficeXColorList::kMethodSpan
                                          : 0;
    }
    if (const char* hue = TqXmlAttribute(info, "hueDir")) {
        const bool third = hue[0] != '\0' && hue[1] != '\0' && hue[2] != '\0';
        list->hueDirection = third ? BCOfficeXColorList::kHueCounterClockwise : BCOfficeXColorList::kHueClockwise;
    }
    HandChildrenTo(info, list.get());
    return list;
}

std::unique_ptr<BCOfficeXSolidFillStyle> OfficeX_MakeSolidFillStype(const BCOfficeXColorList& list,
                                                                    FennikPackage* package)
{
    if (list.colors.empty()) {
        return nullptr;
    }
    auto fill = std::make_unique<BCOfficeXSolidFillStyle>(package);
    fill->color = list.colors.front().get();
    fill->sharedColor = 1;
    return fill;
}

BCOfficeXStyleLabel::~BCOfficeXStyleLabel() = default;

int BCOfficeXStyleLabel::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (!readingColors) {
        if (Named(info, "style")) {
            style = std::make_unique<BCOfficeXShapeStyle>(package);
            HandChildrenTo(info, style.get());
        } else {
            Skip(info);
        }
        return 1;
    }
    const char* name = trimNamespace(info->element->name);
    for (int i = 0; i < kListCount; ++i) {
        if (Is(name, kListNames[i])) {
            lists[i] = OfficeXColorListProcess(info, package);
            return 1;
        }
    }
    Skip(info);
    return 1;
}

BCOfficeXDMQStyleProperty::~BCOfficeXDMQStyleProperty() = default;

int BCOfficeXDMQStyleProperty::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (Named(info, "styleDef")) {
        return 1;
    }
    const int index = Named(info, "styleLbl") ? dataModel->GetRegPresStyleLabel(FirstAttributeValue(info)) : -1;
    if (index < 0) {
        Skip(info);
        return 1;
    }
    labels.push_back(std::make_unique<BCOfficeXStyleLabel>(package));
    labels.back()->index = static_cast<int16_t>(index);
    HandChildrenTo(info, labels.back().get());
    return 1;
}

BCOfficeXStyleLabel* BCOfficeXDMQStyleProperty::GetStryleLabelByIndex(int index) const
{
    for (const auto& label : labels) {
        if (label->index == index) {
            return label.get();
        }
    }
    return nullptr;
}

BCOfficeXStyleLabel* BCOfficeXDMQStyleProperty::GetStryleLabelByName(const char* name) const
{
    const int index = dataModel->GetRegPresStyleLabel(name);
    return index >= 0 ? GetStryleLabelByIndex(index) : nullptr;
}

int BCOfficeXDMCStyleProperty::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (Named(info, "colorsDef")) {
        return 1;
    }
    BCOfficeXStyleLabel* label =
        Named(info, "styleLbl") ? quickStyle->GetStryleLabelByName(FirstAttributeValue(info)) : nullptr;
    if (label == nullptr) {
        Skip(info);
        return 1;
    }
    label->readingColors = true;
    HandChildrenTo(info, label);
    return 1;
}
