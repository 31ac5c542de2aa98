#include "kwd/app/download_ui_manager.h"

#include <algorithm>

#include "host/per_device.h"
#include "kwd/host/home_screen.h"

namespace Kwd::App {

namespace {

struct HomeScreen {
    int freeIcons = Host::kDefaultFreeIcons;
    int freeWidgets = Host::kDefaultFreeWidgets;
    result failure = E_SUCCESS;
};

Internal::PerDevice<HomeScreen>& TheHomeScreen()
{
    static Internal::PerDevice<HomeScreen> screen;
    return screen;
}

result RoomOf(int HomeScreen::*room, int& count)
{
    return TheHomeScreen().With([&](HomeScreen& screen) {
        if (IsFailed(screen.failure)) {
            return screen.failure;
        }
        count = screen.*room;
        return E_SUCCESS;
    });
}

}  // namespace

result DownloadUIManager::Construct(IDownloadUIEventListener& listener)
{
    if (listener_ != nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    listener_ = &listener;
    return E_SUCCESS;
}

result DownloadUIManager::GetAvailableIconCount(int& count) const
{
    return listener_ == nullptr ? Kwd::E_INVALID_STATE : RoomOf(&HomeScreen::freeIcons, count);
}

result DownloadUIManager::GetAvailableWidgetCount(int& count) const
{
    return listener_ == nullptr ? Kwd::E_INVALID_STATE : RoomOf(&HomeScreen::freeWidgets, count);
}

}  // namespace Kwd::App

namespace Kwd::Host {

void SetHomeScreenRoom(int icons, int widgets)
{
    App::TheHomeScreen().With([&](App::HomeScreen& screen) {
        screen.freeIcons = std::max(icons, 0);
        screen.freeWidgets = std::max(widgets, 0);
    });
}

void FailHomeScreenQueries(result r)
{
    App::TheHomeScreen().With([&](App::HomeScreen& screen) { screen.failure = r; });
}

}  // namespace Kwd::Host
