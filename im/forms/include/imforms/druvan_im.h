// The application class: it makes the controller and the form manager, takes launch
// requests ("code::id::buddy") and hands foreground, background and the end to the
// controller.
#pragma once

#include <memory>

#include "imforms/form_manager.h"
#include "kwd/app/application.h"

class DruvanIM : public Kwd::App::Application {
public:
    using String = Kwd::Base::String;

    DruvanIM();
    ~DruvanIM() override;
    static Kwd::App::Application* CreateInstance();

    String GetAppName() const override;
    String GetAppId() const override;
    String GetAppSecret() const override;
    static String GetAppVersion();
    bool OnAppInitializing(Kwd::App::AppRegistry& appRegistry) override;
    bool OnAppTerminating(Kwd::App::AppRegistry& appRegistry, bool forcedTermination) override;
    void OnForeground() override;
    void OnBackground() override;
    void OnLowMemory() override {}
    void OnBatteryLevelChanged(Kwd::App::BatteryLevel) override {}
    void OnUserEventReceivedN(RequestId requestId, Kwd::Base::Collection::IList* args) override;
    void OnAppControlOperationRequestedN(const String& appControlId, const String& operationId,
                                         const Kwd::Base::Collection::IList* pData) override;
    bool ApplicationInitialize();
    bool ApplicationTerminate();

    ICL_Manager* Controller() const { return icl.get(); }
    IMUI_FormManager* FormManager() const { return imui.get(); }
    int LaunchType() const { return gLauchType; }
    int LaunchAccountID() const { return gLauchAccountID; }
    int LaunchSavedConvID() const { return gLauchSavedConvID; }
    String LaunchBuddyID() const { return gLauchBuddyID; }

protected:
    // Whether the application runs (the platform's state; tests of the parsing replace it).
    virtual bool IsRunning() const;

private:
    void ParseLaunch(const String& parameter);
    void ShowInitFailure();
    void ResumeController();

    std::unique_ptr<Kwd::Ui::Controls::Frame> frame;
    std::unique_ptr<ICL_Manager> icl;
    std::unique_ptr<IMUI_FormManager> imui;
    int gLauchType = LAUNCH_NORMAL;
    int gLauchAccountID = 0;
    int gLauchSavedConvID = 0;
    String gLauchBuddyID;
    bool InitResult = true;
    bool InitFailPopupFlag = false;
    bool StartTerminateFlag = false;
};
