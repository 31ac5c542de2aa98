#pragma once

#include "kwd/graphics/geometry.h"
#include "kwd/ui/controls/system_colors.h"

// The look of the platform's controls: one table of sizes and colours. The screen, the bars'
// heights and the keypad's area are the phone's; the rest is ours.
namespace Kwd::Ui::Metrics {

inline constexpr int kScreenShort = 480;
inline constexpr int kScreenLong = 800;
inline constexpr int kIndicatorHeight = 38;
inline constexpr int kHeaderHeightPortrait = 72;
inline constexpr int kHeaderHeightLandscape = 66;
inline constexpr int kFooterHeightPortrait = 76;
inline constexpr int kFooterHeightLandscape = 64;
// The overlay keypad's area: (0, 473)-(480, 800) in portrait, (0, 234)-(800, 480) in landscape.
inline constexpr int kKeypadTopPortrait = 473;
inline constexpr int kKeypadTopLandscape = 234;

inline constexpr int kTitleFontSize = 36;
inline constexpr int kBarFontSize = 28;
inline constexpr int kIndicatorFontSize = 22;
inline constexpr int kDefaultFontSize = 32;
inline constexpr int kBarButtonWidth = 96;
inline constexpr int kDragThreshold = 12;
inline constexpr int kLongPressMs = 800;
inline constexpr int kDoublePressMs = 300;

inline const Graphics::Color kIndicatorColor{0, 0, 0};
inline const Graphics::Color kIndicatorText{220, 220, 220};
inline const Graphics::Color kBarText{255, 255, 255};
inline const Graphics::Color kBarPressed{34, 161, 211};
inline const Graphics::Color kBarDisabledText{110, 116, 124};
inline const Graphics::Color kBarDivider{64, 74, 86};
inline const Graphics::Color kText{255, 255, 255};
inline const Graphics::Color kButtonFace{70, 84, 98};
inline const Graphics::Color kButtonPressed{34, 161, 211};
inline const Graphics::Color kFieldFace{250, 250, 250};
inline const Graphics::Color kFieldText{20, 20, 20};
inline const Graphics::Color kGuideText{150, 150, 150};
inline const Graphics::Color kFocusRing{34, 161, 211};
inline const Graphics::Color kListFace = Controls::SYSTEM_COLOR_FORM_BACKGROUND;
inline const Graphics::Color kListPressed{34, 161, 211};
inline const Graphics::Color kListDivider{60, 70, 80};
inline const Graphics::Color kGroupFace{28, 34, 40};
inline const Graphics::Color kPopupFace{52, 62, 74};
inline const Graphics::Color kPopupTitle{34, 40, 48};
inline const Graphics::Color kDim{0, 0, 0, 140};
inline const Graphics::Color kKeypadFace{30, 30, 34};
inline const Graphics::Color kKeyFace{72, 72, 80};
inline const Graphics::Color kMenuFace{240, 240, 240};
inline const Graphics::Color kMenuText{20, 20, 20};

}  // namespace Kwd::Ui::Metrics
