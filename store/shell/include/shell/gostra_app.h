#pragma once

#include "engine/gostra_user_event.h"
#include "kwd/app/application.h"
#include "kwd/system/screen.h"

namespace Kwd::Ui::Controls {
class Frame;
}

// The start mode kept in the configuration.
enum EGostraStartMode : int { EGOSTRA_START_NORMAL = 0, EGOSTRA_START_WEB_DOWNLOAD = 1 };

// The store as a platform application: it makes the user-event dispatcher, the utility
// singleton and the view manager, shows the first form, turns a repeated launch into
// navigation and tears the singletons down at the end.
class Gostra : public Kwd::App::Application, public Kwd::System::IScreenEventListener {
public:
    static Kwd::App::Application* CreateInstance();
    ~Gostra() override;

    bool OnAppInitializing(Kwd::App::AppRegistry& registry) override;
    bool OnAppTerminating(Kwd::App::AppRegistry& registry, bool urgent) override;
    void OnForeground() override;
    void OnBackground() override { foreground_ = false; }
    void OnLowMemory() override { Terminate(); }
    void OnBatteryLevelChanged(Kwd::App::BatteryLevel) override {}
    void OnUserEventReceivedN(RequestId requestId, Kwd::Base::Collection::IList* args) override;
    void OnScreenOn() override {}
    void OnScreenOff() override {}

    EGostraStartMode GetStartupMode(const Kwd::Base::Collection::IList* args) const;
    result HandleLanch(RequestId requestId, const Kwd::Base::Collection::IList* args);
    static void SubscribeEventObserver(CGostraUserEventObserver* observer);
    static void UnSubscribeEventObserver(CGostraUserEventObserver* observer);
    bool IsForeground() const { return foreground_; }

protected:
    Gostra() = default;

private:
    void HandleProductDetailTarget(const Kwd::Base::String& id);

    CGostraEventHandler* handler_ = nullptr;
    Kwd::Ui::Controls::Frame* frame_ = nullptr;
    bool foreground_ = false;
};

// What KwdMain does: the arguments as a list, the application run, its result.
int GostraKwdMain(int argc, char** argv);
