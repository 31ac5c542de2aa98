#include "ui/dvFillBorders.h"

#include <new>

#include "engine_proxy.h"
#include "ui/dvColorSelectorDialog.h"
#include "ui/dvFormatControls.h"
#include "ui/dvImageWidget.h"
#include "ui/dvSheetRecords.h"
#include "ui/dvLinePopups.h"

namespace {

// Where the values stand in the record the engine fills, and in the one it is sent.
constexpr int kPropertyFirstWord = 0, kRequestFirstWord = 1;

void ReadValues(const int32_t* words, dvFillBorders::Values& values)
{
    values.flags = static_cast<uint32_t>(words[0]);
    values.style = static_cast<uint32_t>(words[1]);
    for (int k = 0; k < dvFillBorders::kBorders; ++k) {
        values.colours[k] = static_cast<uint32_t>(words[2 + k]);
    }
    values.fill = words[2 + dvFillBorders::kBorders];
}

const char* StyleString(long style)
{
    switch (style) {
        case dvFillBorders::kStyleNormal: return "FONT_NORMAL";
        case dvFillBorders::kStyleBold: return "FONT_BOLD";
        default: return "NONE";
    }
}

}  // namespace

dvFillBorders::Values dvFillBorders::Values::FromProperty(const _tagEV_GUI_BORDER_INFO& record)
{
    Values values;
    ReadValues(record.words + kPropertyFirstWord, values);
    return values;
}

void dvFillBorders::Values::ToRequest(_tagEV_GUI_BORDER_INFO& record) const
{
    int32_t* words = record.words + kRequestFirstWord;
    words[0] = static_cast<int32_t>(flags);
    words[1] = static_cast<int32_t>(style);
    for (int k = 0; k < kBorders; ++k) {
        words[2 + k] = static_cast<int32_t>(colours[k]);
    }
    words[2 + kBorders] = static_cast<int32_t>(fill);
}

dvFillBorders::~dvFillBorders() { dvFillBorders::Destroy(); }

void dvFillBorders::Destroy()
{
    styleText_ = fillSwatch_ = colourSwatch_ = nullptr;
    for (int k = 0; k < kBorders; ++k) {
        buttons_[k] = nullptr;
        previews_[k] = nullptr;
    }
    dvForm::Destroy();
}

int dvFillBorders::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1) {
        return 0;
    }
    LoadDefaultValue();
    dvViewGroup* content = ContentGroup();
    styleText_ = dvFormat::PartOf(content, "btn_border_style", "selected_text");
    fillSwatch_ = dvFormat::PartOf(content, "btn_fill_color", "selected_image");
    colourSwatch_ = dvFormat::PartOf(content, "btn_border_color", "selected_image");
    ListenTo({"btn_border_style", "btn_fill_color", "btn_border_color"});
    for (int k = 0; k < kBorders; ++k) {
        buttons_[k] = Content(kBorderTable[k].button);
        previews_[k] = dynamic_cast<dvImageWidget*>(Content(kBorderTable[k].preview));
        const bool offered = (kBorderTable[k].flag != kFlagInnerHorizontal || offerHorizontal_) &&
                             (kBorderTable[k].flag != kFlagInnerVertical || offerVertical_);
        if (buttons_[k] != nullptr) {
            buttons_[k]->SetOnClickListener(this);
            buttons_[k]->SetVisible(offered ? 1 : 0);
        }
        if (previews_[k] != nullptr && !offered) {
            previews_[k]->SetVisible(0);
        }
        styles_[k] = static_cast<long>(values_.style >> kBorderTable[k].shift & 0xF);
    }
    if (dvWidget* top = Content("img_border_preview_top")) {
        dvRect box;
        top->GetRect(box);
        previewThickness_ = box.Height() > 0 ? box.Height() : 1;
    }
    UpdateBorderStyle(&currentStyle_, &currentColour_);
    SetBorderStyle();
    SetFillColor();
    SetBorderColor();
    return 1;
}

void dvFillBorders::LoadDefaultValue()
{
    evCompInterface* engine = ui_engine::Proxy();
    if (engine == nullptr) {
        return;
    }
    if (OverSheetEditor()) {
        LoadSheetValues(*engine);
        return;
    }
    _tagEV_GUI_BORDER_INFO record{};
    if (engine->GetBorderProperty(&record) == 0) {
        return;
    }
    values_ = Values::FromProperty(record);
    offerHorizontal_ = (values_.flags & kFlagInnerHorizontal) != 0;
    offerVertical_ = (values_.flags & kFlagInnerVertical) != 0;
    // From here the flags say what the user touched: a border sent untouched would be set to
    // the mixed values read (no line, no colour where the cells differ).
    values_.flags = 0;
}

void dvFillBorders::LoadSheetValues(evCompInterface& engine)
{
    _tagEV_SHEET_FORMAT_INFO format{};
    _tagEV_SHEET_CELL_INFO cells{};
    if (engine.GetFormatInfo(&format) == 0 || engine.GetCellInfo(&cells) == 0) {
        return;
    }
    const dvSheetFormatFields fields = dvSheetFormatFields::From(format);
    values_.style = fields.borderStyles;
    for (int k = 0; k < kBorders; ++k) {
        values_.colours[k] = static_cast<uint32_t>(fields.borderColours[k]);
    }
    // The format record holds the selection's fill (-1 where it differs).
    values_.fill = fields.fillColour;
    const dvSheetRange range = dvSheetCellFields::From(cells).selected;
    offerHorizontal_ = range.row2 > range.row1;
    offerVertical_ = range.col2 > range.col1;
    sheetFormat_ = format;
}

bool dvFillBorders::ToggleBorder(const dvWidget& widget)
{
    for (int k = 0; k < kBorders; ++k) {
        if (!widget.IsID(kBorderTable[k].button)) {
            continue;
        }
        values_.flags |= kBorderTable[k].flag;
        values_.colours[k] = static_cast<uint32_t>(currentColour_);
        styles_[k] = HasLine(styles_[k]) ? kStyleNone : currentStyle_;
        // The current style and colour stay the user's choice.
        long style = 0;
        unsigned long colour = 0;
        UpdateBorderStyle(&style, &colour);
        return true;
    }
    return false;
}

void dvFillBorders::OpenColour(Choice which)
{
    const bool fill = which == Choice::kFill;
    if (OpenColourSelector(fill ? dvColorSelectorDialog::kModeWithNone : dvColorSelectorDialog::kModePlain,
                           fill ? values_.fill : static_cast<long>(currentColour_),
                           fill ? "FILL_COLOR" : "BORDER_COLOR")) {
        choice_ = which;
    }
}

int dvFillBorders::OnWidgetClicked(const dvWidget& widget)
{
    if (dvFormatForm::OnWidgetClicked(widget) != 0) {
        return 1;
    }
    if (widget.IsID("btn_fill_color")) {
        OpenColour(Choice::kFill);
    } else if (widget.IsID("btn_border_color")) {
        OpenColour(Choice::kColour);
    } else if (widget.IsID("btn_border_style")) {
        if (OpenChooser(new (std::nothrow) dvBorderStyle)) {
            choice_ = Choice::kStyle;
        }
    } else if (!ToggleBorder(widget)) {
        return 0;
    }
    return 1;
}

int dvFillBorders::OnPopupPositive(const dvWidget& button)
{
    const long value = dvFormat::AnswerOf(button);
    switch (choice_) {
        case Choice::kStyle:
            currentStyle_ = value;
            SetBorderStyle();
            break;
        case Choice::kColour:
            currentColour_ = static_cast<unsigned long>(value);
            SetBorderColor();
            break;
        case Choice::kFill:
            values_.fill = value;
            values_.flags |= kFlagFill;
            SetFillColor();
            break;
        case Choice::kNone: break;
    }
    choice_ = Choice::kNone;
    return 1;
}

void dvFillBorders::SetBorderStyle() { dvFormat::ShowString(styleText_, StyleString(currentStyle_)); }

void dvFillBorders::SetFillColor() { dvFormat::SetFillSwatch(fillSwatch_, values_.fill); }

void dvFillBorders::SetBorderColor()
{
    dvFormat::SetColour(colourSwatch_, static_cast<uint32_t>(currentColour_), dvFormat::kNormalFocusedDisabled);
}

void dvFillBorders::UpdateBorderStyle(long* style, unsigned long* colour)
{
    values_.style = 0;
    long lastStyle = kStyleNormal;
    unsigned long lastColour = 0;
    for (int k = 0; k < kBorders; ++k) {
        values_.style |= static_cast<uint32_t>(styles_[k] & 0xF) << kBorderTable[k].shift;
        const bool line = HasLine(styles_[k]);
        SetBorederPreviewColor(previews_[k], line ? 1 : 0, values_.colours[k], styles_[k] == kStyleBold ? 1 : 0);
        if (buttons_[k] != nullptr) {
            buttons_[k]->SetSelect(line ? 1 : 0);
        }
        if (line) {
            lastStyle = styles_[k];
            lastColour = values_.colours[k];
        }
    }
    if (style != nullptr) {
        *style = lastStyle;
    }
    if (colour != nullptr) {
        *colour = lastColour;
    }
}

void dvFillBorders::SetBorederPreviewColor(dvImageWidget* preview, unsigned char visible, unsigned long colour,
                                           unsigned char bold)
{
    if (preview == nullptr) {
        return;
    }
    preview->SetVisible(visible);
    dvFormat::SetColour(preview, static_cast<uint32_t>(colour), dvFormat::kNormalFocusedDisabled);
    const int thickness = previewThickness_ * (bold != 0 ? 2 : 1);
    dvRect box;
    preview->GetRect(box);
    if (box.Width() > box.Height()) {
        preview->SetHeight(static_cast<unsigned>(thickness));
    } else {
        preview->SetWidth(static_cast<unsigned>(thickness));
    }
    dvFormat::LayOutAgain(preview);
}

void dvFillBorders::ApplySetValue()
{
    evCompInterface* engine = ui_engine::Proxy();
    if (engine == nullptr) {
        return;
    }
    if (OverSheetEditor()) {
        ApplySheetValues(*engine);
        return;
    }
    values_.flags |= kFlagSend;
    _tagEV_GUI_BORDER_INFO record{};
    values_.ToRequest(record);
    engine->SetBorder(&record);
}

void dvFillBorders::ApplySheetValues(evCompInterface& engine)
{
    // Only what the user chose goes: the fill or borders read back where the cells differ
    // would overwrite each cell's own.
    if ((values_.flags & kFlagFill) != 0) {
        engine.SetSheetColor(values_.fill);
    }
    if ((values_.flags & kBorderFlags) == 0) {
        return;
    }
    int32_t colours[kBorders];
    for (int k = 0; k < kBorders; ++k) {
        colours[k] = static_cast<int32_t>(values_.colours[k]);
    }
    dvSheetFormatFields::PutBorders(sheetFormat_, values_.style, colours);
    engine.SheetBorder(&sheetFormat_);
}
