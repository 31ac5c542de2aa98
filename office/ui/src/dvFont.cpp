#include "ui/dvFont.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "common/plx.h"
#include "engine_proxy.h"
#include "result_words.h"
#include "ui/dvColorSelectorDialog.h"
#include "ui/dvFontChoosers.h"
#include "ui/dvFormatControls.h"
#include "ui/dvSheetRecords.h"
#include "ui/dvTextWidget.h"
#include "ui/dvUtil.h"
#include "wide_text.h"

namespace {

// The UI language whose users read the Korean faces' own names.
constexpr int kKoreanLanguage = 34;
// The faces shown by their Latin names to everyone else.
constexpr struct {
    const char* face;
    const char* latin;
} kLatinFaces[] = {{"굴림", "Gulim"}, {"돋움", "Dotum"}, {"바탕", "Batang"}};

constexpr int kShownUnits = 256;

int32_t WordAt(const uint8_t* bytes, size_t at)
{
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
                                static_cast<uint32_t>(bytes[at + 2]) << 16 |
                                static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// `text` in UTF-8 cut before the first character that does not fit `capacity` bytes with
// its terminator.
void ToUtf8Cut(const uint16_t* text, char* out, size_t capacity)
{
    char whole[dvFontChooser::kResultUnits * 3 + 1] = {};
    dvUtil::convertToMultiByte(text, whole, static_cast<int>(sizeof whole), dvUtil::kUtf8CodePage);
    size_t length = std::strlen(whole);
    if (length >= capacity) {
        length = capacity - 1;
        // Back to the start of the character cut through.
        while (length > 0 && (static_cast<uint8_t>(whole[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    std::memcpy(out, whole, length);
    out[length] = '\0';
}

const char* PositionString(uint32_t style)
{
    if ((style & dvFont::kSuperscript) != 0) {
        return "POSITION_SUPER";
    }
    return (style & dvFont::kSubscript) != 0 ? "POSITION_SUB" : "FONT_NORMAL";
}

}  // namespace

_tagEV_GUI_FONT_ATT_INFO _tagEV_GUI_FONT_ATT_INFO::FromBytes(const uint8_t (&bytes)[kBytes])
{
    constexpr size_t kFaceAt = 2, kSizeAt = 34;
    _tagEV_GUI_FONT_ATT_INFO info;
    std::memcpy(info.faceName, bytes + kFaceAt, kFaceBytes - 1);
    info.faceName[kFaceBytes - 1] = '\0';
    info.size = static_cast<uint16_t>(bytes[kSizeAt] | bytes[kSizeAt + 1] << 8);
    info.style = static_cast<uint32_t>(WordAt(bytes, 36));
    info.mask = static_cast<uint32_t>(WordAt(bytes, 40));
    info.colour = WordAt(bytes, 44);
    info.background = WordAt(bytes, 48);
    return info;
}

dvFont::~dvFont() { dvFont::Destroy(); }

void dvFont::Destroy()
{
    // The choosers go with the form; what they chose then has nowhere to go.
    for (dvViewGroup* chooser :
         {static_cast<dvViewGroup*>(face_), static_cast<dvViewGroup*>(size_), static_cast<dvViewGroup*>(position_)}) {
        if (chooser != nullptr) {
            chooser->SetOnDismissListener(nullptr);
        }
    }
    face_ = nullptr;
    size_ = nullptr;
    position_ = nullptr;
    faceText_ = sizeText_ = positionText_ = colourSwatch_ = backgroundSwatch_ = nullptr;
    dvForm::Destroy();
}

int dvFont::Create(dvViewGroup* parent, const char* layout)
{
    if (dvForm::Create(parent, layout) != 1) {
        return 0;
    }
    ListenTo({});
    LoadAllObject();
    return 1;
}

void dvFont::ShownFace(const char* face, int language, uint16_t* out, int capacity)
{
    const char* shown = face;
    for (const auto& entry : kLatinFaces) {
        if (language != kKoreanLanguage && std::strcmp(face, entry.face) == 0) {
            shown = entry.latin;
        }
    }
    dvUtil::convertUTF8ToUnicode(shown, out, capacity);
}

_tagEV_GUI_FONT_ATT_INFO _tagEV_GUI_FONT_ATT_INFO::FromSheetFormat(const _tagEV_SHEET_FORMAT_INFO& record)
{
    const dvSheetFormatFields fields = dvSheetFormatFields::From(record);
    _tagEV_GUI_FONT_ATT_INFO info;
    std::memcpy(info.faceName, fields.faceName, sizeof info.faceName);
    info.faceName[kFaceBytes - 1] = '\0';
    info.size = static_cast<uint16_t>(fields.fontSize);
    info.colour = fields.textColour;
    const struct {
        uint8_t on;
        uint32_t flag;
    } styles[] = {{fields.bold, 0x400}, {fields.italic, 0x200}, {fields.underline, 0x100}, {fields.strikeout, 0x80}};
    for (const auto& style : styles) {
        info.style |= style.on != 0 ? style.flag : 0;
    }
    return info;
}

int dvFont::LoadAllObject()
{
    evCompInterface* engine = ui_engine::Proxy();
    if (engine == nullptr) {
        return 0;
    }
    if (OverSheetEditor()) {
        _tagEV_SHEET_FORMAT_INFO format{};
        if (engine->GetFormatInfo(&format) != 0) {
            info_ = _tagEV_GUI_FONT_ATT_INFO::FromSheetFormat(format);
        }
    } else {
        uint8_t record[_tagEV_GUI_FONT_ATT_INFO::kBytes] = {};
        if (ui_result::Succeeded(engine->GetFontAttInfo_Editor(record))) {
            info_ = _tagEV_GUI_FONT_ATT_INFO::FromBytes(record);
        }
    }
    info_.mask = 0;
    dvViewGroup* content = ContentGroup();
    faceText_ = dvFormat::PartOf(content, "btn_font_face", "selected_text");
    sizeText_ = dvFormat::PartOf(content, "btn_font_size", "selected_text");
    positionText_ = dvFormat::PartOf(content, "btn_position", "selected_text");
    colourSwatch_ = dvFormat::PartOf(content, "btn_font_color", "selected_image");
    backgroundSwatch_ = dvFormat::PartOf(content, "btn_background", "selected_image");

    uint16_t face[kShownUnits] = {};
    ShownFace(info_.faceName, plx_IConfig_GetCurrentLanguage(), face, kShownUnits);
    dvFormat::ShowText(faceText_, face);
    uint16_t size[dvFontChooser::kResultUnits + 1] = {};
    dvFontChooser::SizeText(info_.size, size);
    dvFormat::ShowText(sizeText_, size);
    ShowPosition();
    SetFontColor();
    SetBGColor();
    for (const StyleToggle& toggle : kStyles) {
        if (dvWidget* button = Content(toggle.button)) {
            button->SetSelect((info_.style & toggle.flag) != 0 ? 1 : 0);
            button->SetOnClickListener(this);
        }
    }
    ListenTo({"btn_font_face", "btn_font_size", "btn_position", "btn_font_color", "btn_background"});
    return 1;
}

void dvFont::ShowPosition() { dvFormat::ShowString(positionText_, PositionString(info_.style)); }

template <class Chooser>
Chooser* dvFont::OpenChooser()
{
    auto* chooser = new (std::nothrow) Chooser;
    if (chooser == nullptr || chooser->Create(this) != 1) {
        delete chooser;
        return nullptr;
    }
    chooser->SetOnDismissListener(this);
    chooser->ShowWindow(1, 1);
    return chooser;
}

void dvFont::OpenColour(ColourChoice which)
{
    const bool text = which == ColourChoice::kText;
    if (OpenColourSelector(text ? dvColorSelectorDialog::kModePlain : dvColorSelectorDialog::kModeWithNone,
                           text ? info_.colour : info_.background, text ? "FONTCOLOR" : "BACKGROUND")) {
        colourChoice_ = which;
    }
}

bool dvFont::ToggleStyle(const dvWidget& widget)
{
    for (size_t k = 0; k < std::size(kStyles); ++k) {
        const StyleToggle& toggle = kStyles[k];
        if (!widget.IsID(toggle.button)) {
            continue;
        }
        info_.style ^= toggle.flag;
        info_.mask |= toggle.mask;
        // The last two (the strike-throughs) are let go by the form: the toggle's own flip
        // would not unselect them.
        constexpr size_t kFormUnselects = 5;
        if (k >= kFormUnselects && widget.IsSelected()) {
            if (dvWidget* button = Content(toggle.button)) {
                button->SetSelect(0);
            }
            return true;
        }
        return false;
    }
    return false;
}

int dvFont::OnWidgetClicked(const dvWidget& widget)
{
    if (dvFormatForm::OnWidgetClicked(widget) != 0) {
        return 1;
    }
    if (widget.IsID("btn_font_face")) {
        face_ = face_ != nullptr ? face_ : OpenChooser<dvFontFace>();
    } else if (widget.IsID("btn_font_size")) {
        size_ = size_ != nullptr ? size_ : OpenChooser<dvFontSize>();
    } else if (widget.IsID("btn_position")) {
        position_ = position_ != nullptr ? position_ : OpenChooser<dvFontPosition>();
    } else if (widget.IsID("btn_font_color")) {
        OpenColour(ColourChoice::kText);
    } else if (widget.IsID("btn_background")) {
        OpenColour(ColourChoice::kBackground);
    } else {
        return ToggleStyle(widget) ? 1 : 0;
    }
    return 1;
}

void dvFont::OnViewGroupDismiss(const dvViewGroup& popup)
{
    if (&popup == face_) {
        if (face_->HasResult()) {
            dvFormat::ShowText(faceText_, face_->GetResult());
            ToUtf8Cut(face_->GetResult(), info_.faceName, sizeof info_.faceName);
            info_.mask |= kMaskFace;
        }
        face_ = nullptr;
    } else if (&popup == size_) {
        if (size_->HasResult()) {
            dvFormat::ShowText(sizeText_, size_->GetResult());
            if (size_->GetNumber() > 0) {
                info_.size = static_cast<uint16_t>(size_->GetNumber());
            }
            info_.mask |= kMaskSize;
        }
        size_ = nullptr;
    } else if (&popup == position_) {
        if (position_->HasResult()) {
            dvFormat::ShowText(positionText_, position_->GetResult());
            info_.style =
                (info_.style & ~kPositionFlags) | (static_cast<uint32_t>(position_->GetNumber()) & kPositionFlags);
            info_.mask |= kMaskPosition;
        }
        position_ = nullptr;
    }
}

int dvFont::OnPopupPositive(const dvWidget& button)
{
    const long colour = dvFormat::AnswerOf(button);
    if (colourChoice_ == ColourChoice::kText) {
        info_.colour = colour;
        info_.mask |= kMaskColour;
        SetFontColor();
    } else if (colourChoice_ == ColourChoice::kBackground) {
        info_.background = colour;
        info_.mask |= kMaskBackground;
        SetBGColor();
    }
    colourChoice_ = ColourChoice::kNone;
    return 1;
}

void dvFont::SetFontColor()
{
    dvFormat::SetColour(colourSwatch_, static_cast<uint32_t>(info_.colour), dvFormat::kNormalAndFocused);
}

void dvFont::SetBGColor() { dvFormat::SetFillSwatch(backgroundSwatch_, info_.background); }

void dvFont::ApplyFont()
{
    if (evCompInterface* engine = ui_engine::Proxy()) {
        engine->SetFontAttribute(info_.faceName, info_.size, info_.mask, info_.style, info_.colour, info_.background, 0,
                                 0);
    }
}
