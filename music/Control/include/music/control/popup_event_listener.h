#pragma once

// What the app's popups tell their owner: the button pressed, with the popup's id.
class IPopupEventListener {
public:
    virtual ~IPopupEventListener() = default;
    virtual void OnPopupActionOk(int popupId) = 0;
    virtual void OnPopupActionClose(int popupId) = 0;
    virtual void OnPopupActionCancel(int popupId) = 0;
    virtual void OnPopupActionYes(int popupId) = 0;
    virtual void OnPopupActionNo(int popupId) = 0;
};
