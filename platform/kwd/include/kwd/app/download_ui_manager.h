#pragma once

#include "kwd/base/object.h"
#include "kwd/result.h"

namespace Kwd::App {

class IDownloadUIEventListener {
public:
    virtual ~IDownloadUIEventListener() = default;
    // The device asks the app to show (true) or hide its download panel.
    virtual void OnDownloadUIStateChangeRequested(bool shown) = 0;
};

// The home screen's room for what apps install: the icons of applications and the widgets
// it can still take (a host sets them, kwd/host/home_screen.h).
class DownloadUIManager : public Base::Object {
public:
    // E_INVALID_STATE when constructed before.
    result Construct(IDownloadUIEventListener& listener);
    // The room left; E_INVALID_STATE before Construct, or the failure a host injected
    // (`count` is then untouched).
    result GetAvailableIconCount(int& count) const;
    result GetAvailableWidgetCount(int& count) const;

private:
    IDownloadUIEventListener* listener_ = nullptr;
};

}  // namespace Kwd::App
