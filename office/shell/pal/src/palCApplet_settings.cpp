// The applet's settings and registrations: owner-draw records, fonts, scroll-bar width, the
// image size limit and the key-event handlers told of bursts of UI events.
#include <new>

#include "common/component_heap.h"
#include "framework/palCTimer.h"
#include "pal/palCApplet.h"
#include "pal/palCResource.h"
#include "pal/window_results.h"

using namespace palwin;

tqResult palCApplet::ITurnOnOwnerDrawControl(uint8_t on)
{
    ownerDrawOn_ = on;
    if (on == 1 && ownerDraws_ == nullptr) {
        ownerDraws_ = new (std::nothrow) tqVoidList;
    }
    return kOk;
}

tqResult palCApplet::IRegOwnerDrawControl(ECLSID classId, long value, void* drawFunction, void* data1, void* data2)
{
    if (ownerDrawOn_ == 0 || ownerDraws_ == nullptr) {
        return kFailed;
    }
    auto* record = static_cast<OwnerDraw*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(OwnerDraw))));
    if (record == nullptr) {
        return kFailed;
    }
    *record = {classId, value, drawFunction, data1, data2};
    if (ownerDraws_->AddTail(record) == 0) {
        common_IHeapInl_Free(record);
        return kFailed;
    }
    return kOk;
}

bool palCApplet::GetOwnerDrawInfo(ECLSID classId, long value, void** drawFunction, void** data1, void** data2)
{
    if (drawFunction == nullptr || data1 == nullptr || data2 == nullptr) {
        return false;
    }
    if (ownerDrawOn_ == 0 || ownerDraws_ == nullptr) {
        *drawFunction = *data1 = *data2 = nullptr;
        ownerDrawOn_ = 0;
        return false;
    }
    for (int k = 0; k < ownerDraws_->GetCount(); ++k) {
        const auto* record = static_cast<const OwnerDraw*>(ownerDraws_->ElementAt(k));
        if (record->classId == classId && record->value == value) {
            *drawFunction = record->drawFunction;
            *data1 = record->data1;
            *data2 = record->data2;
            return true;
        }
    }
    return false;
}

void palCApplet::ReleaseOwnerDrawInfo()
{
    if (ownerDraws_ == nullptr) {
        return;
    }
    while (ownerDraws_->GetCount() > 0) {
        common_IHeapInl_Free(ownerDraws_->RemoveElementAt(0));
    }
    delete ownerDraws_;
    ownerDraws_ = nullptr;
}

tqResult palCApplet::ISetDefaultFontSize(int32_t size)
{
    defaultFontSize_ = size;
    return kOk;
}

tqResult palCApplet::ISetFontInfo(int32_t type, int32_t value)
{
    if (type == 0) {
        fontInfo_ = value;
        fontInfoEx_ = value;
    }
    return kOk;
}

tqResult palCApplet::ISetFontInfoEx(int32_t, int32_t type, int32_t value)
{
    if (type == 0) {
        fontInfoEx_ = value;
    }
    return kOk;
}

// What they should hand back is left open: they write the value kept.
tqResult palCApplet::IGetFontInfo(int32_t* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = fontInfo_;
    return kOk;
}

tqResult palCApplet::IGetFontInfoEx(int32_t* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = fontInfoEx_;
    return kOk;
}

tqResult palCApplet::ISetScrollBarStyle(const PAL_SCROLLBAR_STYLE* style)
{
    if (style == nullptr) {
        return kFailed;
    }
    if (scrollBarStyle_ == nullptr) {
        scrollBarStyle_ = static_cast<PAL_SCROLLBAR_STYLE*>(common_IHeapInl_Alloc(static_cast<int>(sizeof *style)));
        if (scrollBarStyle_ == nullptr) {
            return kFailed;
        }
    }
    *scrollBarStyle_ = *style;
    return kOk;
}

bool palCApplet::GetScrollBarStyle(PAL_SCROLLBAR_STYLE* out) const
{
    if (out == nullptr || scrollBarStyle_ == nullptr) {
        return false;
    }
    *out = *scrollBarStyle_;
    return true;
}

tqResult palCApplet::ISetScrollBarWidth(int32_t width)
{
    scrollBarWidth_ = width < 8 ? 8 : width > 15 ? 15 : width;
    scrollBarWidthSet_ = 1;
    return kOk;
}

tqResult palCApplet::IGetScrollBarWidth(int32_t* out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = scrollBarWidth_;
    return kOk;
}

tqResult palCApplet::ISetCheckRepeatUIEvent(uint8_t on)
{
    checkRepeatUIEvent_ = on;
    return kOk;
}

tqResult palCApplet::IGetImageSizeLimit(int32_t* out)
{
    if (out == nullptr) {
        return kFailed;
    }
    *out = imageSizeLimit_;
    return kOk;
}

tqResult palCApplet::ISetImageSizeLimit(int32_t limit)
{
    imageSizeLimit_ = limit < 0 ? 0 : limit;
    return kOk;
}

palCApplet::KeyEventHandler* palCApplet::FindKeyEventHandler(PAL_KEY_EVENT_HANDLER handler, void* data) const
{
    auto& list = const_cast<tqVoidList&>(keyEventHandlers_);
    for (int k = 0; k < list.GetCount(); ++k) {
        auto* record = static_cast<KeyEventHandler*>(list.ElementAt(k));
        if (record->function == handler && record->data == data) {
            return record;
        }
    }
    return nullptr;
}

tqResult palCApplet::IRegisterKeyEventHandler(PAL_KEY_EVENT_HANDLER handler, void* data)
{
    if (handler == nullptr || data == nullptr) {
        return kFailed;
    }
    if (FindKeyEventHandler(handler, data) != nullptr) {
        return kOk;
    }
    auto* record = static_cast<KeyEventHandler*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(KeyEventHandler))));
    if (record == nullptr) {
        return kFailed;
    }
    *record = {handler, data};
    if (keyEventHandlers_.AddTail(record) == 0) {
        common_IHeapInl_Free(record);
        return kFailed;
    }
    return kOk;
}

tqResult palCApplet::IUnRegisterKeyEventHandler(PAL_KEY_EVENT_HANDLER handler, void* data)
{
    if (handler == nullptr || data == nullptr) {
        return kFailed;
    }
    KeyEventHandler* record = FindKeyEventHandler(handler, data);
    if (record == nullptr) {
        return kFailed;
    }
    keyEventHandlers_.RemoveElement(record);
    common_IHeapInl_Free(record);
    return kOk;
}

void palCApplet::CheckRepeatUIEvent()
{
    if (checkRepeatUIEvent_ == 0 || keyEventHandlers_.GetCount() == 0) {
        return;
    }
    if (repeatTimer_ == nullptr) {
        repeatTimer_ = new palCTimer;
        if (repeatTimer_ == nullptr) {
            return;
        }
        repeatTimer_->AddRef();
    }
    if (repeatTimer_->run == nullptr) {
        for (int k = 0; k < keyEventHandlers_.GetCount(); ++k) {
            const auto* record = static_cast<const KeyEventHandler*>(keyEventHandlers_.ElementAt(k));
            record->function(2, record->data);
        }
    }
    repeatTimer_->SetTimer(kRepeatQuietMs, RepeatTimerProc, this, 1, 0);
}

unsigned int palCApplet::RepeatTimerProc(void* data)
{
    auto* applet = static_cast<palCApplet*>(data);
    applet->repeatTimer_->KillTimer();
    for (int k = 0; k < applet->keyEventHandlers_.GetCount(); ++k) {
        const auto* record = static_cast<const KeyEventHandler*>(applet->keyEventHandlers_.ElementAt(k));
        record->function(1, record->data);
    }
    return 0;
}

tqResult palCApplet::IGetResourceHandle(efIResource** out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    if (resource_ == nullptr) {
        resource_ = new palCResource;
        if (resource_ == nullptr) {
            *out = nullptr;
            return kFailed;
        }
        resource_->AddRef();
    }
    resource_->AddRef();
    *out = resource_;
    return kOk;
}
