// One touch event as the toolkit hands it to widgets: its type and up to five points.
#pragma once

#include <cstdint>

class dvTouchEventInfo {
public:
    enum E_TOUCH_TYPE : int32_t {
        kTouchDown = 0,
        kTouchMove = 1,
        kTouchUp = 2,
        kLongTouch = 3,
        kSingleTouch = 4,
        kDoubleTouch = 5,
        kMultiTouchDown = 6,
        kMultiTouchMove = 7,
        kMultiTouchUp = 8,
    };
    static constexpr int kPoints = 5;

    dvTouchEventInfo(E_TOUCH_TYPE type, int x, int y) : type_(type) { Set(0, x, y); }
    dvTouchEventInfo(E_TOUCH_TYPE type, int x0, int y0, int x1, int y1) : type_(type)
    {
        Set(0, x0, y0);
        Set(1, x1, y1);
    }
    E_TOUCH_TYPE GetType() const { return type_; }
    int GetX(int index) const { return index >= 0 && index < kPoints ? x_[index] : 0; }
    int GetY(int index) const { return index >= 0 && index < kPoints ? y_[index] : 0; }

private:
    void Set(int index, int x, int y)
    {
        x_[index] = x;
        y_[index] = y;
    }
    E_TOUCH_TYPE type_;
    int32_t x_[kPoints] = {};
    int32_t y_[kPoints] = {};
};
