// The shell of the middleware: it starts and ends application components by class name and
// takes the host events the applet posts. Global variable 12.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/component.h"
#include "common/tqRect.h"
#include "common/tqVoidList.h"
#include "framework/efIApplet.h"
#include "framework/efIEditBox.h"
#include "framework/palIPooledDC.h"
#include "framework/palCTimer.h"

class palCShell;

// The kinds of device information `GetInfo` answers.
enum EPAL_DeviceInfoType : int32_t {
    kDeviceInfoPhoneNumber = 0,
    kDeviceInfoUserAgent = 1,
    kDeviceInfoClientId = 2,
    kDeviceInfoLcdWidth = 3,
    kDeviceInfoLcdHeight = 4,
    kDeviceInfoScreenWidth = 5,
    kDeviceInfoScreenHeight = 6,
    kDeviceInfoAnnunciatorHeight = 8,
    kDeviceInfoDeviceByte = 12,
};

// What `GetInfo` writes: a text (phone number, user agent, client id), a value or one byte.
union PAL_DEVICE_INFO {
    char text[384];
    int32_t value;
    uint8_t byte;
};

// Called when the start-up application has ended: (its first value, its second value, shell).
using PAL_TerminateStartUpApp = tqResult (*)(uint32_t value1, uint32_t value2, palCShell* shell);

// Where the shell hands network events: the network manager's handlers, which the layer
// installs. (network event, data word) and (socket handle, socket event bit).
struct PAL_NetworkHandlers {
    tqResult (*onNetwork)(uint32_t event, uint32_t data);
    tqResult (*onSocket)(uint32_t socket, uint32_t event);
};

class palCShell {
public:
    // The shell of global variable 12, made and registered on first use.
    static palCShell* Instance();
    static void StaticFreeInstance();
    ~palCShell();

    // A host event translated, shown to the root applet, queued and dispatched: the
    // translator's answer, or 0x80300000 without a root applet.
    tqResult PostEvent(void* hostEvent);
    // At the head of the applet list and root, activated with `flag`; the old root deactivated.
    tqResult SetRootApplet(efIApplet* applet, uint8_t flag);
    bool GetRootApplet(efIApplet** out) const;
    // Off the list; a root applet removed is deactivated and the list's first takes its place.
    tqResult RemoveApplet(efIApplet* applet);
    bool IsValidApplet(efIApplet* applet);
    // The edit boxes whose native controls notify the shell, by id: kept in order of
    // addition (0x80300000 when no record can be made), found by id or by box (the index, or
    // -1), removed by id (0x80300000 when none has it).
    tqResult AddEditControlItem(efIEditBox* editBox, uint32_t id);
    int SearchEditControlItem(uint32_t id, efIEditBox** editBox);
    int SearchEditControlItem(efIEditBox* editBox);
    tqResult RemoveEditControlItem(uint32_t id);
    tqResult SetPlatformWindow(long window);
    tqResult GetPlatformWindow(long* window);
    // The porting API's answer for the texts (0 to 2), 0x40360100 for the rest; a kind not
    // listed writes nothing.
    tqResult GetInfo(EPAL_DeviceInfoType type, PAL_DEVICE_INFO* out);
    tqResult VoiceCall(const char* number);
    // To the platform window through the porting API.
    tqResult PostEventToSystem(const uint32_t* event);
    // The root applet's paint call; 0x80360700 without a root applet.
    tqResult RefreshScreen();
    // The root applet paints `rect`: 0x40360100 when it did, 0x80320101 when not.
    tqResult IRefreshScreenEx(const tq_tagRECT* rect);
    tqResult IPeekPlatformEvent(uint32_t* event);
    tqResult GetDefaultFontPath(char* path, size_t size);
    tqResult GetFontPath(int32_t* count, char** paths);
    // "Quorlin:App:" + name made by class name and started with the two values; the creation's
    // answer.
    tqResult StartApplication(const char* name, const char* arguments, int value1, int value2);
    // Ends the first running application of that name; the values go to the terminate call-back.
    tqResult ExitApplication(const char* name, const char* arguments, int value1, int value2);
    // Ends every running application.
    tqResult ExitApplication();
    tqResult SetTerminateStartUpAppOperation(PAL_TerminateStartUpApp callback);
    // The terminate call-back with its values, when one is set.
    void ExitStartUpApplication();
    tqResult DispatchShellEvent();
    // Queues a pal window event (four words) for `window`; an event equal to one queued is
    // dropped, and so is a timer event while one is processed.
    // 0x2002 is processed at once, 0x6001 (platform status: first parameter 0 inactive, 1
    // active) is taken at once; nothing is dispatched while the platform is inactive.
    tqResult PostEventToShell(void* window, const uint32_t* event);
    // Processes the event at once, its code the current one meanwhile.
    tqResult SendEventToShell(void* window, const uint32_t* event);
    bool PlatformActive() const { return platformActive_ != 0; }
    // The four words of the event being processed; all zero between events.
    const uint32_t* CurrentEvent() const { return current_; }

    // Services 2, 3 and 5 to 14 keep one byte each; any other answers 0x80300000 (and reads 0).
    tqResult SetProfileServiceInfo(int service, uint8_t value);
    uint8_t GetProfileServiceInfo(int service) const;
    // The popup edge and the fixed draw rectangle, stored and read back; 0x80320101 for null.
    tqResult SetPopupEdge(const tq_tagRECT* edge);
    tqResult GetPopupEdge(tq_tagRECT* edge) const;
    tqResult ISetPltFixedDrawRect(const tq_tagRECT* rect);
    tqResult IGetPltFixedDrawRect(tq_tagRECT* rect) const;
    tqResult OnEventDispatcherTimer(void*) { return 0x40360100u; }
    // Whether the dispatcher timer runs: from an event queued for a window onto an empty
    // queue (its ticks dispatch the queue) until the next host event.
    bool DispatcherTimerRuns() const { return dispatcher_ != nullptr && dispatcher_->run != nullptr; }
    palCTimerMngr& TimerManager() { return timers_; }
    int QueuedEvents() const { return queue_.GetCount(); }

    // Drawing contexts: the first spare one made again for this shell, or a new one from the
    // maker the layer set (null without one); a context handed back is reset and waits at the
    // head of the spare list until the shell ends.
    static void SetDCMaker(PAL_MakePooledDC make);
    // Null: network events answer 0x80300000.
    static void SetNetworkHandlers(const PAL_NetworkHandlers* handlers);
    palIPooledDC* CreateDC();
    void ReleaseDC(palIPooledDC* dc);
    int SpareDCs() const;

    void SetScreenSize(int32_t width, int32_t height)
    {
        screenWidth_ = width;
        screenHeight_ = height;
    }
    int32_t ScreenWidth() const { return screenWidth_; }
    int32_t ScreenHeight() const { return screenHeight_; }
    // The draw scale, in percent, of the contexts prepared from now on; -1 leaves them
    // unscaled. A memory frame buffer sets it while it paints a window into its image.
    void SetZoom(int32_t percent) { zoom_ = percent; }
    int32_t Zoom() const { return zoom_; }
    int RunningApplications() const { return running_.GetCount(); }

private:
    struct Running {
        common_IApplication* application;
        ECLSID id;
    };
    struct EditControl {
        efIEditBox* editBox;
        uint32_t id;
    };
    struct Queued {
        void* window;
        uint32_t words[4];
        // A touch goes on with the time it was sensed, however long it waits here.
        std::optional<uint32_t> sensedAt;
    };
    static bool ClassOf(const char* name, char* className, size_t size);
    void End(Running* record);
    tqResult ProcessWindowEvent(void* window, const uint32_t* event);
    static tqResult RouteNetworkEvent(const uint32_t* event);

    // The pivot's routing: the screen's new size, the root window turned, the event to the applet.
    tqResult Pivot(void* window, const uint32_t* event);

    void StartDispatcherTimer();

    efIApplet* rootApplet_ = nullptr;
    palCTimer* dispatcher_ = nullptr;
    tqVoidList applets_;
    int32_t zoom_ = -1;
    uint32_t lastPointer_[4] = {};
    palCTimerMngr timers_{this};
    PAL_TerminateStartUpApp terminate_ = nullptr;
    tqVoidList queue_;
    uint32_t currentCode_ = 0;
    uint32_t current_[4] = {};
    tqVoidList running_;
    tqVoidList editControls_;
    long platformWindow_ = 0;
    int32_t screenWidth_ = 0;
    int32_t screenHeight_ = 0;
    uint8_t platformActive_ = 1;
    uint8_t dispatching_ = 0;
    uint32_t terminateValue1_ = 0;
    uint32_t terminateValue2_ = 0;
    tq_tagRECT popupEdge_ = {};
    tq_tagRECT fixedDrawRect_ = {};
    // Services 2, 3, 5 to 14 in this order.
    uint8_t profileServices_[12] = {};
    palIPooledDC* spareDCs_ = nullptr;
};
