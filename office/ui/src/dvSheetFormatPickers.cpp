#include "ui/dvSheetFormatPickers.h"

#include <iterator>
#include <new>

#include "ui/dvFormatControls.h"
#include "ui/dvWidget.h"

namespace {

struct FractionStyle {
    const char* name;
    const char* example;
};
constexpr FractionStyle kFractions[dvSheetFraction::kStyles] = {
    {"FORMAT_FRACTION_UPTO_1_DIGIT", "FRACTION_PREVIEW1"}, {"FORMAT_FRACTION_UPTO_2_DIGIT", "FRACTION_PREVIEW2"},
    {"FORMAT_FRACTION_UPTO_3_DIGIT", "FRACTION_PREVIEW3"}, {"FORMAT_FRACTION_BY_2", "FRACTION_PREVIEW4"},
    {"FORMAT_FRACTION_BY_4", "FRACTION_PREVIEW5"},         {"FORMAT_FRACTION_BY_8", "FRACTION_PREVIEW6"},
    {"FORMAT_FRACTION_BY_16", "FRACTION_PREVIEW7"},        {"FORMAT_FRACTION_BY_10", "FRACTION_PREVIEW8"},
    {"FORMAT_FRACTION_BY_100", "FRACTION_PREVIEW9"},
};

constexpr const char* kTimeItems[] = {"time1", "time2", "time3", "time4"};

}  // namespace

int dvSheetFraction::Create(dvViewGroup* parent)
{
    if (dvSheetPicker::Create(parent, kLayout) != 1) {
        return 0;
    }
    for (int style = 0; style < kStyles; ++style) {
        auto* item = new (std::nothrow) dvListItem;
        if (item == nullptr) {
            break;
        }
        item->SetParam(style, 0);
        if (dvWidget* row = GetList()->AddItem(item, kItemLayout)) {
            dvFormat::ShowString(row->FindWidgetById("title"), kFractions[style].name);
            dvFormat::ShowString(row->FindWidgetById("preview"), kFractions[style].example);
        }
    }
    GetList()->RequestLayout(0);
    return 1;
}

int dvSheetFraction::OnListItemSelected(const dvListItem& item)
{
    const auto style = static_cast<long>(item.GetIndex());
    return style < kStyles ? Choose(item, style) : 0;
}

int dvSheetTime::OnListItemSelected(const dvListItem& item)
{
    const dvWidget* row = item.GetWidget();
    for (long style = 0; style < static_cast<long>(std::size(kTimeItems)); ++style) {
        if (row != nullptr && row->IsID(kTimeItems[style])) {
            return Choose(item, style);
        }
    }
    return 0;
}
