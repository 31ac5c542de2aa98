#include "ui/dvShape.h"

#include <new>

#include "engine_proxy.h"
#include "ui/dvColorSelectorDialog.h"
#include "ui/dvFormatControls.h"
#include "ui/dvLinePopups.h"

namespace {

int32_t RecordWord(const uint8_t* bytes, size_t index)
{
    const uint8_t* at = bytes + 4 * index;
    return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                                static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
}

const char* LineStyleString(long style)
{
    switch (style) {
        case 1: return "FONT_NORMAL";
        case 2: return "FONT_BOLD";
        default: return "NONE";
    }
}

}  // namespace

_tagEV_BWPGRAPATTRINFO _tagEV_BWPGRAPATTRINFO::FromBytes(const uint8_t (&bytes)[kBytes])
{
    // Words: fill, gradient, line colour, line style, dash code, arrow bits.
    _tagEV_BWPGRAPATTRINFO info;
    info.fillColour = RecordWord(bytes, 0);
    info.lineColour = RecordWord(bytes, 2);
    info.lineStyle = RecordWord(bytes, 3);
    info.dash = RecordWord(bytes, 4);
    info.arrows = static_cast<uint8_t>(RecordWord(bytes, 5));
    return info;
}

dvShape::~dvShape() { dvShape::Destroy(); }

void dvShape::Destroy() { dvForm::Destroy(); }

dvWidget* dvShape::Part(const char* button, const char* part) const
{
    dvWidget* widget = Content(button);
    return widget != nullptr ? widget->FindWidgetById(part) : nullptr;
}

int dvShape::Create(dvViewGroup* parent, unsigned char line)
{
    if (dvForm::Create(parent, line != 0 ? kLineLayout : kLayout) != 1) {
        return 0;
    }
    LoadDefaultValue();
    ListenTo({"btn_shape_fill_color", "btn_line_style", "btn_line_color", "btn_dashes_image", "btn_arrow_left",
              "btn_arrow_right"});
    SetFillColor();
    SetLineStyle();
    SetLineColor();
    SetDashes();
    SetArrows(1);
    SetArrows(0);
    return 1;
}

void dvShape::LoadDefaultValue()
{
    evCompInterface* engine = ui_engine::Proxy();
    uint8_t record[_tagEV_BWPGRAPATTRINFO::kBytes] = {};
    if (engine != nullptr && (engine->GetZADGrapAttrInfo_Editor(record) & 0x40000000u) != 0) {
        attributes_ = _tagEV_BWPGRAPATTRINFO::FromBytes(record);
    }
}

void dvShape::OpenColour(Choice which)
{
    const bool fill = which == Choice::kFill;
    if (OpenColourSelector(fill ? dvColorSelectorDialog::kModeWithNone : dvColorSelectorDialog::kModePlain,
                           fill ? attributes_.fillColour : attributes_.lineColour,
                           fill ? "FILL_COLOR" : "BORDER_COLOR")) {
        choice_ = which;
    }
}

template <class Popup, class... Arguments>
void dvShape::OpenPopup(Choice which, Arguments... arguments)
{
    if (OpenChooser(new (std::nothrow) Popup(arguments...))) {
        choice_ = which;
    }
}

int dvShape::OnWidgetClicked(const dvWidget& widget)
{
    if (dvFormatForm::OnWidgetClicked(widget) != 0) {
        return 1;
    }
    if (widget.IsID("btn_shape_fill_color")) {
        OpenColour(Choice::kFill);
    } else if (widget.IsID("btn_line_color")) {
        OpenColour(Choice::kLineColour);
    } else if (widget.IsID("btn_line_style")) {
        OpenPopup<dvBorderStyle>(Choice::kLineStyle);
    } else if (widget.IsID("btn_dashes_image")) {
        OpenPopup<dvLineShapePopup>(Choice::kDashes);
    } else if (widget.IsID("btn_arrow_left")) {
        OpenPopup<dvArrowShapePopup>(Choice::kStartArrow, dvArrowShapePopup::kStart);
    } else if (widget.IsID("btn_arrow_right")) {
        OpenPopup<dvArrowShapePopup>(Choice::kEndArrow, dvArrowShapePopup::kEnd);
    } else {
        return 0;
    }
    return 1;
}

int dvShape::OnPopupPositive(const dvWidget& button)
{
    const long value = dvFormat::AnswerOf(button);
    switch (choice_) {
        case Choice::kFill:
            attributes_.fillColour = value;
            mask_ |= kMaskFill;
            SetFillColor();
            break;
        case Choice::kLineStyle:
            attributes_.lineStyle = value;
            mask_ |= kMaskLineStyle;
            SetLineStyle();
            break;
        case Choice::kLineColour:
            attributes_.lineColour = value;
            mask_ |= kMaskLineColour;
            SetLineColor();
            break;
        case Choice::kDashes:
            attributes_.dash = value;
            mask_ |= kMaskDash;
            SetDashes();
            break;
        case Choice::kStartArrow:
            attributes_.arrows = static_cast<uint8_t>((attributes_.arrows & 0xF0) | (value & 0x0F));
            mask_ |= kMaskStartArrow;
            SetArrows(1);
            break;
        case Choice::kEndArrow:
            attributes_.arrows = static_cast<uint8_t>((attributes_.arrows & 0x0F) | (value & 0xF0));
            mask_ |= kMaskEndArrow;
            SetArrows(0);
            break;
        case Choice::kNone: break;
    }
    choice_ = Choice::kNone;
    return 1;
}

void dvShape::SetFillColor()
{
    dvFormat::SetFillSwatch(Part("btn_shape_fill_color", "selected_image"), attributes_.fillColour);
    mask_ = attributes_.fillColour == dvFormat::kNoColour ? mask_ | kMaskNoFill : mask_ & ~kMaskNoFill;
}

void dvShape::SetLineStyle()
{
    dvFormat::ShowString(Part("btn_line_style", "selected_text"), LineStyleString(attributes_.lineStyle));
}

void dvShape::SetLineColor()
{
    dvFormat::SetColour(Part("btn_line_color", "selected_image"), static_cast<uint32_t>(attributes_.lineColour),
                        dvFormat::kNormalFocusedDisabled);
}

const char* dvShape::DashDrawable(long dash)
{
    switch (dash) {
        case 4: return "ico_shape_dashes_02";
        case 3: return "ico_shape_dashes_03";
        case 11: return "ico_shape_dashes_04";
        case 9: return "ico_shape_dashes_05";
        default: return "ico_shape_dashes_01";
    }
}

const char* dvShape::ArrowDrawable(unsigned code)
{
    static constexpr struct {
        unsigned code;
        const char* drawable;
    } kArrows[] = {{1, "ico_shape_arrow_02"},  {2, "ico_shape_arrow_03"},  {4, "ico_shape_arrow_04"},
                   {8, "ico_shape_arrow_05"},  {16, "ico_shape_arrow_06"}, {32, "ico_shape_arrow_07"},
                   {64, "ico_shape_arrow_08"}, {128, "ico_shape_arrow_09"}};
    for (const auto& arrow : kArrows) {
        if (arrow.code == code) {
            return arrow.drawable;
        }
    }
    return "ico_shape_arrow_01";
}

void dvShape::SetDashes()
{
    dvFormat::SetDrawable(Part("btn_dashes_image", "selected_image"), DashDrawable(attributes_.dash),
                          dvFormat::kNormalFocusedDisabled);
}

void dvShape::SetArrows(unsigned char start)
{
    const unsigned code = start != 0 ? attributes_.arrows & 0x0Fu : attributes_.arrows & 0xF0u;
    dvFormat::SetDrawable(Part(start != 0 ? "btn_arrow_left" : "btn_arrow_right", "selected_image"),
                          ArrowDrawable(code), dvFormat::kNormalFocusedDisabled);
}

void dvShape::ApplySetValue()
{
    evCompInterface* engine = ui_engine::Proxy();
    if (engine == nullptr) {
        return;
    }
    _tagEV_GUI_OBJECT_ATT_INFO record{};
    record.words[kWordMask] = static_cast<int32_t>(mask_);
    record.words[kWordFill] = static_cast<int32_t>(attributes_.fillColour);
    record.words[kWordLineColour] = static_cast<int32_t>(attributes_.lineColour);
    record.words[kWordLineStyle] = static_cast<int32_t>(attributes_.lineStyle);
    record.words[kWordDash] = static_cast<int32_t>(attributes_.dash);
    record.words[kWordArrows] = attributes_.arrows;
    engine->SetObjectAttribute(&record);
}
