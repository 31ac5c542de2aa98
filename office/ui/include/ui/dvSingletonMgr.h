// The keeper of the application-wide singletons, made on first use and deleted together in
// ascending id order. Once deletion has begun nothing is made again.
#pragma once

#include "ui/dvSingleton.h"

enum EUI_SINGLETON_OBJECT : int {
    kUIWndManager = 1,
    kUIResManager = 2,
    kUIImgManager = 3,
    kUIIME = 4,
    kUIDocManager = 5,
    kUIFileNavigator = 6,
    kUIFileOperator = 7,
    kUIConfig = 8,
    kUISingletonCount = 9,
};

class dvSingletonMgr : public common_IHeapOpInline {
public:
    dvSingletonMgr() = default;
    virtual ~dvSingletonMgr();
    dvSingletonMgr(const dvSingletonMgr&) = delete;
    dvSingletonMgr& operator=(const dvSingletonMgr&) = delete;

    // The running application's object of `id`; null without an application.
    static dvSingleton* get(int id);
    // The manager of the running application (the application sets it as it starts and
    // clears it as it ends).
    static void SetActive(dvSingletonMgr* manager);
    static dvSingletonMgr* Active();

    // The object of `id`, made when missing and creation is allowed; null for an id outside
    // 1 to 8, a kind not built into this application, or a refused allocation.
    dvSingleton* Get(int id);
    void Destroy();

private:
    static dvSingleton* Make(int id);

    dvSingleton* objects_[kUISingletonCount] = {};
    bool creationAllowed_ = true;
};
