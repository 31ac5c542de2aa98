// What the format dialogs share: colour swatches and drawables set on chosen states of a
// widget, a button's shown part ("selected_text", "selected_image") found by its id, texts of
// the pack shown, and the value a chosen widget's user data carries as its first parameter.
#pragma once

#include <cstdint>
#include <initializer_list>

class dvEditTextWidget;
class dvIEditEventListener;
class dvViewGroup;
class dvWidget;

namespace dvFormat {

// The toolkit's widget states in the order the dialogs set them.
inline constexpr std::initializer_list<int> kNormalAndFocused = {0, 2};
inline constexpr std::initializer_list<int> kNormalFocusedDisabled = {0, 2, 1};

// No colour in the format dialogs (transparent).
constexpr long kNoColour = -1;
// The swatch's drawable of "no colour".
constexpr const char* kTransparency = "popup_ico_color_subtoolbar_transparency";

// `colour` as the background of `states` of `widget`; nothing without the widget.
void SetColour(dvWidget* widget, uint32_t colour, std::initializer_list<int> states);
// The pack's drawable `drawableId` (none for null or an id the pack lacks) on `states`,
// keeping their backgrounds.
void SetDrawable(dvWidget* widget, const char* drawableId, std::initializer_list<int> states);
// A colour swatch of the fill or background kind: the transparency drawable for no colour,
// else none, and the colour word as background of states 0 and 2.
void SetFillSwatch(dvWidget* swatch, long colour);
// `widget` laid out again in its parent layout (after its size or margins changed).
void LayOutAgain(dvWidget* widget);
// The text widget shows the pack's string `stringId`; nothing without either.
void ShowString(dvWidget* text, const char* stringId);
// The text widget shows `text`; nothing without either.
void ShowText(dvWidget* text, const uint16_t* text16);
// The child `part` of the button `buttonId` of `group`, null when either is missing.
dvWidget* PartOf(dvViewGroup* group, const char* buttonId, const char* part);
// The first parameter of the user data of `widget`, `fallback` without one.
long AnswerOf(const dvWidget& widget, long fallback = 0);
// `widget` carries `value` as the first parameter of a new user data (the old one goes);
// false when none could be made.
bool KeepAnswer(dvWidget& widget, long value);

// `edit` made a numeric field from `minimum` to `maximum` telling `listener` (none for null)
// of its changes; nothing without the field.
void MakeNumeric(dvEditTextWidget* edit, int minimum, int maximum, dvIEditEventListener* listener);
// The number typed in a numeric field: -1 for an empty field or one too long for a number.
int NumberIn(const dvEditTextWidget* edit);
// `value` written into the field in decimal.
void WriteNumber(dvEditTextWidget* edit, int value);
// The toast of a value typed outside `minimum` to `maximum` ("RANGE_OUT_ERROR"), its text
// wrapped or not.
void ToastRange(int minimum, int maximum, unsigned char wrap);

}  // namespace dvFormat
