#pragma once

#include <atomic>
#include <memory>

#include "engine/gostra_configuration.h"
#include "engine/gostra_log_manager.h"
#include "kwd/base/collection/hash_map.h"
#include "kwd/base/collection/interfaces.h"
#include "kwd/base/string.h"

class CGostraUserEventObserver;
class CGostraEventHandler;

// The platform application id of the background download agent.
extern const wchar_t* const STR_VODUVUR_APPID;

// The store's utility singleton: the configuration, the log file, transaction ids, user
// events and the store's folders.
class CGostraUtil {
public:
    // Created and constructed on first use; null (and tried again next time) when the
    // configuration cannot be loaded.
    static CGostraUtil* GetInstance();
    // The singleton if it exists, without creating it (for the log, which must not recurse).
    static CGostraUtil* GetExisting();
    static void RemoveInstance();

    CGostraConfiguration* Config() { return config_.get(); }
    // The configuration of the singleton if both exist, else null.
    static CGostraConfiguration* ExistingConfig()
    {
        CGostraUtil* util = GetExisting();
        return util ? util->Config() : nullptr;
    }
    CGostraLogManager* LogManager() { return logManager_.get(); }
    int GenerateUniqueTransactionId() { return ++lastTransactionId_; }
    // Posts through the running application; E_INVALID_STATE when none runs.
    result SendUserEvent(RequestId id, const Kwd::Base::Collection::IList* args);
    // The application's dispatcher receives the subscriptions; the application sets it when it
    // has made it (and null before it goes).
    static void SetEventHandler(CGostraEventHandler* handler);
    void SubscribeEventObserver(CGostraUserEventObserver* observer);
    void UnSubscribeEventObserver(CGostraUserEventObserver* observer);
    result EstabilishGostraEnvironment();
    // Each line of `text` that ends with a line feed, to the logs, when the debug mode is
    // above 1.
    void DbgPrintMultiLineByteText(const char* text);
    // A new map of push application data "{k=v&k=v}" (Strings, the caller's with its keys and
    // values); null for a text shorter than 3 characters.
    static Kwd::Base::Collection::HashMap* GetParsedPushAppData(const Kwd::Base::String& text);
    // Whether the platform reports the app running; false without its application manager.
    // The platform's device id; empty (logged) when it cannot be read.
    static Kwd::Base::String GetDeviceId();
    static bool IsApplicationRunning(const Kwd::Base::String& appId);
    // Launches the download agent without arguments; E_FAILURE when it runs already or there
    // is no application manager, else the launch's result.
    static result StartVODuvur();
    static bool ReplaceDirectoryName(const Kwd::Base::String& path, const Kwd::Base::String& folder,
                                     Kwd::Base::String& replaced);

    ~CGostraUtil();

private:
    CGostraUtil() = default;
    result Construct();

    std::unique_ptr<CGostraConfiguration> config_;
    std::unique_ptr<CGostraLogManager> logManager_;
    std::atomic<int> lastTransactionId_{0};
};
