// When the touch being delivered was sensed. A touch is handled when the UI thread gets to it,
// which on a busy phone is long after the finger moved; what times a finger (a flick's speed)
// asks for the panel's time instead.
#pragma once

#include <cstdint>
#include <optional>

namespace framework {

// Marks, for its lifetime, the touch sensed at `at` (the platform's milliseconds; none for an
// event that is no sensed touch) as the one being delivered; scopes nest, the inner counting.
class SensedTouch {
public:
    explicit SensedTouch(std::optional<uint32_t> at);
    ~SensedTouch();
    SensedTouch(const SensedTouch&) = delete;
    SensedTouch& operator=(const SensedTouch&) = delete;

private:
    std::optional<uint32_t> outer_;
};

// The delivered touch's sensed time; none outside a delivery.
std::optional<uint32_t> SensedTouchTime();
// The same into `milliseconds` for the C-style callers; false (`milliseconds` untouched) when none.
bool SensedTouchTime(uint32_t* milliseconds);

}  // namespace framework
