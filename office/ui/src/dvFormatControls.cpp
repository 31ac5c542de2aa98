#include "ui/dvFormatControls.h"

#include <cstdio>
#include <new>

#include "framework/proxy_pal.h"

#include "ui/dvDrawable.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvImgManager.h"
#include "ui/dvLayout.h"
#include "ui/dvResManager.h"
#include "ui/dvTextWidget.h"
#include "ui/dvToast.h"
#include "ui/dvViewGroup.h"
#include "ui/dvWidget.h"
#include "ui_strings.h"

namespace dvFormat {

void SetColour(dvWidget* widget, uint32_t colour, std::initializer_list<int> states)
{
    if (widget == nullptr) {
        return;
    }
    for (const int state : states) {
        widget->SetBGColor(state, colour);
    }
    widget->NotifyEvent(dvWidget::kChanged, 0, 0);
}

void SetDrawable(dvWidget* widget, const char* drawableId, std::initializer_list<int> states)
{
    if (widget == nullptr) {
        return;
    }
    dvResManager* resources = dvResManager::instance();
    dvImgManager* images = dvImgManager::instance();
    dvDrawableData* record =
        drawableId != nullptr && resources != nullptr ? resources->GetDrawableDataByID(drawableId) : nullptr;
    for (const int state : states) {
        dvDrawable drawable;
        if (record != nullptr && images != nullptr) {
            images->LoadDrawable(record, &drawable);
        }
        const uint32_t background = widget->GetBGColor(state);
        widget->SetDrawRes(state, drawable);
        widget->SetBGColor(state, background);
    }
    widget->NotifyEvent(dvWidget::kChanged, 0, 0);
}

void SetFillSwatch(dvWidget* swatch, long colour)
{
    SetDrawable(swatch, colour == kNoColour ? kTransparency : nullptr, kNormalAndFocused);
    SetColour(swatch, static_cast<uint32_t>(colour), kNormalAndFocused);
}

void LayOutAgain(dvWidget* widget)
{
    dvLayout* layout = widget != nullptr ? widget->GetParentLayout() : nullptr;
    if (layout != nullptr) {
        dvRect box;
        layout->GetRect(box);
        widget->UpdateLayout(box);
    }
}

void ShowString(dvWidget* text, const char* stringId) { ShowText(text, ui_strings::Get(stringId)); }

void ShowText(dvWidget* text, const uint16_t* text16)
{
    auto* widget = dynamic_cast<dvTextWidget*>(text);
    if (widget != nullptr && text16 != nullptr) {
        widget->SetText(text16);
        widget->NotifyEvent(dvWidget::kChanged, 0, 0);
    }
}

dvWidget* PartOf(dvViewGroup* group, const char* buttonId, const char* part)
{
    dvWidget* button = group != nullptr ? group->FindWidgetById(buttonId) : nullptr;
    return button != nullptr ? button->FindWidgetById(part) : nullptr;
}

long AnswerOf(const dvWidget& widget, long fallback)
{
    const dvUserData* data = widget.GetUserData();
    if (data == nullptr) {
        return fallback;
    }
    long first = 0, second = 0;
    data->GetParam(first, second);
    return first;
}

bool KeepAnswer(dvWidget& widget, long value)
{
    auto* data = new (std::nothrow) dvUserData;
    if (data == nullptr) {
        return false;
    }
    data->SetParam(value, 0);
    widget.SetUserData(data);
    return true;
}

namespace {

constexpr int kDigits = 12;
constexpr unsigned long kRangeToastMs = 1000;

}  // namespace

void MakeNumeric(dvEditTextWidget* edit, int minimum, int maximum, dvIEditEventListener* listener)
{
    if (edit == nullptr) {
        return;
    }
    edit->SetEditMode(dvEditTextWidget::kNumericMode);
    edit->SetMinValue(minimum);
    edit->SetMaxValue(maximum);
    if (listener != nullptr) {
        edit->SetOnEditEventListener(listener);
    }
}

int NumberIn(const dvEditTextWidget* edit)
{
    if (edit == nullptr || edit->GetEditTextLen() == 0 || edit->GetEditTextLen() >= kDigits) {
        return -1;
    }
    uint16_t text[kDigits];
    edit->GetEditText(text);
    return proxy_pal_watoi(text);
}

void WriteNumber(dvEditTextWidget* edit, int value)
{
    if (edit == nullptr) {
        return;
    }
    char digits[kDigits];
    uint16_t text[kDigits];
    std::snprintf(digits, sizeof digits, "%d", value);
    size_t k = 0;
    for (; digits[k] != 0; ++k) {
        text[k] = static_cast<uint16_t>(digits[k]);
    }
    text[k] = 0;
    edit->SetEditText(text);
}

void ToastRange(int minimum, int maximum, unsigned char wrap)
{
    const uint16_t* format = ui_strings::Get("RANGE_OUT_ERROR");
    if (format != nullptr) {
        uint16_t text[128] = {};
        proxy_pal_IStd_WSPrintF(text, 0, format, minimum, maximum);
        dvToast::open(text, wrap, kRangeToastMs);
    }
}

}  // namespace dvFormat
