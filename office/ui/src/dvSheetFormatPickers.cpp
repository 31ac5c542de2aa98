#include "ui/dvSheetFormatPickers.h"

#include <new>
#include <string>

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

struct SymbolItem {
    const char* id;
    long value;
};
constexpr SymbolItem kSymbolItems[] = {{"symbol1", 2}, {"symbol2", 1}, {"symbol3", 3},
                                       {"symbol4", 4}, {"symbol5", 5}, {"symbol6", 6}};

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
    return ChooseByPlace(item, {"time1", "time2", "time3", "time4"});
}

int dvSheetDecimal::Create(dvViewGroup* parent)
{
    if (dvSheetPicker::Create(parent, kLayout, 0) != 1) {
        return 0;
    }
    for (int places = 0; places <= kMostPlaces; ++places) {
        auto* item = new (std::nothrow) dvListItem;
        if (item == nullptr) {
            break;
        }
        item->SetParam(places, 0);
        const std::string digits = std::to_string(places);
        const std::u16string shown(digits.begin(), digits.end());
        dvFormat::ShowText(GetList()->AddItem(item, kItemLayout), reinterpret_cast<const uint16_t*>(shown.c_str()));
    }
    GetList()->RequestLayout(0);
    return 1;
}

int dvSheetDecimal::OnListItemSelected(const dvListItem& item)
{
    const auto places = static_cast<long>(item.GetIndex());
    return places <= kMostPlaces ? Choose(item, places) : 0;
}

int dvSheetNegative::OnListItemSelected(const dvListItem& item)
{
    return ChooseByPlace(item, {"number1", "number2", "number3", "number4", "number5"});
}

int dvSheetSymbol::OnListItemSelected(const dvListItem& item)
{
    const dvWidget* row = item.GetWidget();
    for (const SymbolItem& symbol : kSymbolItems) {
        if (row != nullptr && row->IsID(symbol.id)) {
            return Choose(item, symbol.value);
        }
    }
    return 0;
}
