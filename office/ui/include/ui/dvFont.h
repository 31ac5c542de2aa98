// The font form of the editors: the selection's face, size, position (superscript, normal,
// subscript), seven style toggles, text colour and background, each chosen in its own popup;
// "ok" sends the new values with a mask of what the user changed, "cancel" nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/ev_comp_obj.h"
#include "ui/dvFormatForm.h"

class dvFontFace;
class dvFontPosition;
class dvFontSize;
class dvWidget;

// The character format the engine reports and is sent: as the engine lays out its 60 bytes,
// the face (UTF-8, at most 31 bytes) at byte 2, the size in points at 34, then the style
// flags, the change mask, the text colour and the background (-1 none) as 32-bit words.
struct _tagEV_GUI_FONT_ATT_INFO {
    static constexpr size_t kBytes = 60;
    static constexpr size_t kFaceBytes = 32;
    char faceName[kFaceBytes] = {};
    uint16_t size = 0;
    uint32_t style = 0;
    uint32_t mask = 0;
    long colour = 0;
    long background = -1;

    static _tagEV_GUI_FONT_ATT_INFO FromBytes(const uint8_t (&bytes)[kBytes]);
    // The sheet's format record's face, size, text colour and bold, italic, underline and
    // strikeout bytes (the style flags 0x400, 0x200, 0x100 and 0x80).
    static _tagEV_GUI_FONT_ATT_INFO FromSheetFormat(const _tagEV_SHEET_FORMAT_INFO& record);
};

class dvFont final : public dvFormatForm, public dvIDismissEventListener {
public:
    // The layouts of the editors: word, slide (no background), sheet.
    static constexpr const char* kWordLayout = "dvFont";
    static constexpr const char* kSlideLayout = "dvFont_BGNotSupported";
    static constexpr const char* kSheetLayout = "dvSheetFont";
    // Style flags of the position.
    enum : uint32_t { kSuperscript = 0x1, kSubscript = 0x2, kPositionFlags = 0x3 };
    // Change mask bits.
    enum : uint32_t {
        kMaskFace = 0x3,
        kMaskSize = 0xC,
        kMaskPosition = 0x3000,
        kMaskColour = 0x4000,
        kMaskBackground = 0x8000,
    };
    // The style toggles: button, style flag, mask bits.
    struct StyleToggle {
        const char* button;
        uint32_t flag;
        uint32_t mask;
    };
    static constexpr StyleToggle kStyles[] = {
        {"btn_font_style_01", 0x400, 0x20},  {"btn_font_style_02", 0x200, 0x40}, {"btn_font_style_03", 0x100, 0x80},
        {"btn_font_style_04", 0x80, 0x100},  {"btn_font_style_05", 0x20, 0x200}, {"btn_font_style_06", 0x8, 0x10000},
        {"btn_font_style_07", 0x4, 0x20000},
    };

    dvFont() = default;
    ~dvFont() override;
    void Destroy() override;

    using dvForm::Create;
    // The form of `layout` over `parent`, "ok" and "cancel" listened to, the selection's format
    // loaded; 0 when the form cannot be made.
    int Create(dvViewGroup* parent, const char* layout);
    // The selection's format read from the engine and shown; 0 without the engine.
    int LoadAllObject();
    int OnWidgetClicked(const dvWidget& widget) override;
    // A chooser's result, when it has one; the chooser is forgotten either way.
    void OnViewGroupDismiss(const dvViewGroup& popup) override;
    // The colour selector's answer.
    int OnPopupPositive(const dvWidget& button) override;
    void SetFontColor();
    void SetBGColor();
    // The engine's font request with the values and the mask.
    void ApplyFont();
    void Apply() override { ApplyFont(); }

    const _tagEV_GUI_FONT_ATT_INFO& GetInfo() const { return info_; }
    dvFontFace* GetFaceChooser() const { return face_; }
    dvFontSize* GetSizeChooser() const { return size_; }
    dvFontPosition* GetPositionChooser() const { return position_; }
    // The face shown for the engine's UTF-8 `face`: the three Korean system faces by their
    // Latin names unless the UI language is Korean (34).
    static void ShownFace(const char* face, int language, uint16_t* out, int capacity);

private:
    enum class ColourChoice : uint8_t { kNone = 0, kText = 1, kBackground = 2 };
    void ShowPosition();
    bool ToggleStyle(const dvWidget& widget);
    void OpenColour(ColourChoice which);
    template <class Chooser>
    Chooser* OpenChooser();

    _tagEV_GUI_FONT_ATT_INFO info_;
    dvWidget* faceText_ = nullptr;
    dvWidget* sizeText_ = nullptr;
    dvWidget* positionText_ = nullptr;
    dvWidget* colourSwatch_ = nullptr;
    dvWidget* backgroundSwatch_ = nullptr;
    dvFontFace* face_ = nullptr;
    dvFontSize* size_ = nullptr;
    dvFontPosition* position_ = nullptr;
    ColourChoice colourChoice_ = ColourChoice::kNone;
};
