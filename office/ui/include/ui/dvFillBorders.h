// The fill and borders form: the fill colour and the six borders (left, top, right, bottom,
// inner vertical, inner horizontal) of the selected cells or paragraphs, each border's line
// style and colour set from the current style and colour when its button is pressed, shown
// in a preview; "ok" sends the borders touched and the fill, "cancel" nothing.
#pragma once

#include <cstdint>

#include "engine/ev_comp_obj.h"
#include "ui/dvFormatForm.h"

class dvImageWidget;
class evCompInterface;

class dvFillBorders final : public dvFormatForm {
public:
    static constexpr const char* kLayout = "dvFillBorders";
    static constexpr int kBorders = 6;
    // Flag word bits.
    enum : uint32_t {
        kFlagInnerVertical = 0x10,
        kFlagInnerHorizontal = 0x20,
        kBorderFlags = 0x3F,
        kFlagFill = 0x100,
        kFlagSend = 0xE00
    };
    // Line styles.
    enum : long { kStyleNone = 0, kStyleNormal = 1, kStyleBold = 2, kStyleNoLine = 14 };
    // A border: its button, preview, flag and the shift of its style in the style word.
    struct Border {
        const char* button;
        const char* preview;
        uint32_t flag;
        int shift;
    };
    static constexpr Border kBorderTable[kBorders] = {
        {"btn_border_left", "img_border_preview_left", 0x1, 20},
        {"btn_border_top", "img_border_preview_top", 0x2, 16},
        {"btn_border_right", "img_border_preview_right", 0x4, 12},
        {"btn_border_bottom", "img_border_preview_bottom", 0x8, 8},
        {"btn_border_vert", "img_border_preview_vert", 0x10, 4},
        {"btn_border_horz", "img_border_preview_horz", 0x20, 0},
    };

    // The values of the engine's border record: the record it fills holds them from its first
    // word, the one it is sent from its second (its first word is not sent).
    struct Values {
        uint32_t flags = 0;
        uint32_t style = 0;
        uint32_t colours[kBorders] = {};
        long fill = -1;

        static Values FromProperty(const _tagEV_GUI_BORDER_INFO& record);
        void ToRequest(_tagEV_GUI_BORDER_INFO& record) const;
    };

    dvFillBorders() = default;
    ~dvFillBorders() override;
    void Destroy() override;

    using dvForm::Create;
    // The form over `parent` with the selection's borders and fill; 0 when it cannot be made.
    int Create(dvViewGroup* parent);
    // The selection's borders and fill: the sheet editor's from its format and cell records
    // (inner lines offered where the range spans rows or columns), the others' from the
    // engine's border record.
    void LoadDefaultValue();
    int OnWidgetClicked(const dvWidget& widget) override;
    // A chooser's answer: the current style or colour, or the fill.
    int OnPopupPositive(const dvWidget& button) override;
    void SetBorderStyle();
    void SetFillColor();
    void SetBorderColor();
    // The styles packed, the previews and buttons set; the style and colour of the last
    // border with a line (normal and black without one) through the out values.
    void UpdateBorderStyle(long* style, unsigned long* colour);
    void SetBorederPreviewColor(dvImageWidget* preview, unsigned char visible, unsigned long colour,
                                unsigned char bold);
    // "ok": the record with the borders touched and the fill; over the sheet editor the fill
    // chosen, then the borders if any was touched, in the sheet's requests.
    void ApplySetValue();
    void Apply() override { ApplySetValue(); }

    const Values& GetValues() const { return values_; }
    long GetCurrentStyle() const { return currentStyle_; }
    unsigned long GetCurrentColor() const { return currentColour_; }
    long GetStyle(int border) const { return styles_[border]; }
    // A style that draws a line.
    static bool HasLine(long style) { return style != kStyleNone && style != kStyleNoLine; }

private:
    enum class Choice : uint8_t { kNone = 0, kFill = 1, kStyle = 2, kColour = 3 };
    bool ToggleBorder(const dvWidget& widget);
    void LoadSheetValues(evCompInterface& engine);
    void ApplySheetValues(evCompInterface& engine);
    void OpenColour(Choice which);

    Values values_;
    // The sheet's format record as read, its borders sent back in it.
    _tagEV_SHEET_FORMAT_INFO sheetFormat_{};
    long styles_[kBorders] = {};
    long currentStyle_ = kStyleNormal;
    unsigned long currentColour_ = 0;
    Choice choice_ = Choice::kNone;
    bool offerHorizontal_ = false;
    bool offerVertical_ = false;
    int previewThickness_ = 1;
    dvWidget* styleText_ = nullptr;
    dvWidget* fillSwatch_ = nullptr;
    dvWidget* colourSwatch_ = nullptr;
    dvWidget* buttons_[kBorders] = {};
    dvImageWidget* previews_[kBorders] = {};
};
