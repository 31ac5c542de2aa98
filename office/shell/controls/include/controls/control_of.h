// What every concrete control shares on top of the base: its own interface first, answered
// for its class id, counting and owner-draw handlers and the notify handler through the base.
#pragma once

#include "controls/palCControl.h"

template <typename Interface, ECLSID kId>
class palControlOf : public Interface, public palCControl {
public:
    static constexpr ECLSID kClassId = kId;
    using OwnInterface = Interface;

    explicit palControlOf(EPAL_SkinType kind) : palCControl(kind) {}
    using palCControl::operator new;
    using palCControl::operator delete;

    tqResult AddRef() override { return palCControl::AddRef(); }
    tqResult Release() override { return palCControl::Release(); }
    // As the window's own answers: no reference added.
    tqResult QueryInterface(ECLSID id, void** out) override
    {
        if (id == kId && out != nullptr) {
            *out = Own();
            return palctl::kOk;
        }
        return palCControl::QueryInterface(id, out);
    }
    tqResult RegisterNotify(PAL_CONTROL_NOTIFY handler) override
    {
        RegisterNotifyHandler(handler);
        return palctl::kOk;
    }
    tqResult ISetODSizeHandler(PAL_OD_SIZE_HANDLER handler, long user) override
    {
        return palCControl::ISetODSizeHandler(handler, user);
    }
    tqResult ISetODPaintHandler(PAL_OD_PAINT_HANDLER handler, long user) override
    {
        return palCControl::ISetODPaintHandler(handler, user);
    }
    tqResult OnBeforeDraw(palCDC* dc, tq_tagRECT* rect) override { return OwnerPaint(Own(), dc, rect); }

    Interface* Own() { return this; }
};
