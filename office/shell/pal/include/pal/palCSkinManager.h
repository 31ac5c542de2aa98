// The default colour sets (skins) of the ten control kinds, their default owner-draw
// handlers and the few layout limits the controls read. One per middleware.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/tqRect.h"
#include "framework/common_ISingleton.h"
#include "shell_graphics/eveITextRenderer.h"

enum EPAL_SkinType : int32_t {
    kSkinButton = 0,
    kSkinCheckBox = 1,
    kSkinCombo = 2,
    kSkinEditBox = 3,
    kSkinListCtrl = 4,
    kSkinMsgBox = 5,
    kSkinRadioButton = 6,
    kSkinScrollBar = 7,
    kSkinSpinCtrl = 8,
    kSkinStatic = 9,
    kSkinKinds = 10,
};

// Each control's skin record: its colour words, as the control's own code reads them.
// Its last two words' places hold the stretched and the unscaled image (host pointers, which
// no 32-bit word holds).
class palCImage;
struct PAL_BUTTON_SKIN {
    uint32_t colors[27];
    palCImage* stretched;
    palCImage* unscaled;
};
struct PAL_CHECKBOX_SKIN {
    uint32_t colors[13];
};
struct PAL_COMBO_SKIN {
    uint32_t colors[15];
};
// Its seventh word names the background image by the handle the skin manager's AddImage
// gave (0 for none): the record's words stay 32 bits, which no host pointer fits.
struct PAL_EDITBOX_SKIN {
    uint32_t colors[11];
};
struct PAL_LISTCTRL_SKIN {
    uint32_t colors[18];
};
// Its tenth word's place holds the font style (a host pointer, which no 32-bit word holds).
struct PAL_MSGBOX_SKIN {
    uint32_t colors[10];
    PAL_FONT_STYLE* fontStyle;
};
struct PAL_RADIOBUTTON_SKIN {
    uint32_t colors[19];
};
struct PAL_SCROLLBAR_SKIN {
    uint32_t colors[21];
};
struct PAL_SPINCTRL_SKIN {
    uint32_t colors[15];
};
struct PAL_STATIC_SKIN {
    uint32_t colors[3];
};

struct MW_OD_SIZE_DATA;
struct MW_OD_PAINT_DATA;
using PAL_OD_SIZE_HANDLER = unsigned int (*)(MW_OD_SIZE_DATA* data, tq_tagRECT* rect, long user);
using PAL_OD_PAINT_HANDLER = unsigned int (*)(MW_OD_PAINT_DATA* data, long user);

class efISkinManager : public common_IUnknown {
public:
    virtual tqResult SetDefaultSkin() = 0;
    virtual tqResult SetSkin(EPAL_SkinType kind, void* in) = 0;
    virtual tqResult GetSkin(EPAL_SkinType kind, void* out) = 0;
    virtual tqResult ISetOwnerDrawCB(EPAL_SkinType kind, void* callback, long value) = 0;
    virtual tqResult IGetOwnerDrawCB(EPAL_SkinType kind, void* ignored, long* value) = 0;
    virtual tqResult ISetMaxRect(EPAL_SkinType kind, tq_tagRECT* rect) = 0;
    virtual tqResult ISetDefaultScrollBarWidth(EPAL_SkinType kind, int width) = 0;
    virtual tqResult ISetODSizeHandler(EPAL_SkinType kind, PAL_OD_SIZE_HANDLER handler, long user) = 0;
    virtual tqResult ISetODPaintHandler(EPAL_SkinType kind, PAL_OD_PAINT_HANDLER handler, long user) = 0;
};

class palCSkinManager final : public efISkinManager, public common_ISingleton {
public:
    static constexpr ECLSID kClassId = 4137;
    // A scroll bar's default colours for one of its three states, which follow each other in
    // its skin: base, face, arrow, 3D light, dark shadow, highlight, shadow.
    static constexpr uint32_t kScrollBarStateColours[] = {0xEEEEEE, 0xFFB27B, 0xFFB27B, 0xFFDDDD,
                                                          0xC65900, 0xFFDDDD, 0xFFDDDD};

    // The one of this middleware, made on first use; null without the middleware's globals.
    static palCSkinManager* Instance();
    ~palCSkinManager() override;
    palCSkinManager(const palCSkinManager&) = delete;
    palCSkinManager& operator=(const palCSkinManager&) = delete;

    tqResult AddRef() override { return 0x40000000u; }
    tqResult Release() override { return 0x40000000u; }
    tqResult QueryInterface(ECLSID id, void** out) override;

    tqResult SetDefaultSkin() override;
    // The kind's record copied in or out; a message box's font style is copied too.
    tqResult SetSkin(EPAL_SkinType kind, void* in) override;
    tqResult GetSkin(EPAL_SkinType kind, void* out) override;
    // Message boxes only.
    tqResult ISetOwnerDrawCB(EPAL_SkinType kind, void* callback, long value) override;
    tqResult IGetOwnerDrawCB(EPAL_SkinType kind, void* ignored, long* value) override;
    // Combo and message boxes only.
    tqResult ISetMaxRect(EPAL_SkinType kind, tq_tagRECT* rect) override;
    // Edit boxes only.
    tqResult ISetDefaultScrollBarWidth(EPAL_SkinType kind, int width) override;
    tqResult ISetODSizeHandler(EPAL_SkinType kind, PAL_OD_SIZE_HANDLER handler, long user) override;
    tqResult ISetODPaintHandler(EPAL_SkinType kind, PAL_OD_PAINT_HANDLER handler, long user) override;

    // Copies `source` into the block `*target` points to, or a new block with `copy`; 0 when
    // there is no block to copy into.
    static int CopyMsgFontStyle(const PAL_FONT_STYLE* source, PAL_FONT_STYLE** target, unsigned char copy);
    static int SetMsgFontStyle(const PAL_MSGBOX_SKIN* from, PAL_MSGBOX_SKIN* to, unsigned char copy);
    void SetDefaultOwnerODPaintHandler();

    // What the controls read.
    const tqRect& MaxRect(EPAL_SkinType kind) const { return kind == kSkinCombo ? maxCombo_ : maxMsgBox_; }
    int32_t DefaultScrollBarWidth() const { return editScrollBarWidth_; }
    PAL_OD_SIZE_HANDLER SizeHandler(EPAL_SkinType kind, long* user) const;
    PAL_OD_PAINT_HANDLER PaintHandler(EPAL_SkinType kind, long* user) const;
    // The colour a window fills the corner between its two scroll bars with.
    uint32_t CornerColor() const { return scrollBar_.colors[0]; }
    const PAL_SCROLLBAR_SKIN& ScrollBarSkin() const { return scrollBar_; }

    // Skin images by 32-bit handle. The caller keeps the image alive until it removes it; a
    // handle of a removed image, or of none, finds nothing, even once its slot is reused.
    // 0 when the table is full.
    uint32_t AddImage(palCImage* image);
    void RemoveImage(uint32_t handle);
    palCImage* Image(uint32_t handle) const;

private:
    palCSkinManager();
    // The kind's record and its size; null for a kind outside the ten.
    void* Record(EPAL_SkinType kind, size_t* size);

    PAL_BUTTON_SKIN button_{};
    PAL_CHECKBOX_SKIN checkBox_{};
    PAL_COMBO_SKIN combo_{};
    PAL_EDITBOX_SKIN editBox_{};
    PAL_LISTCTRL_SKIN listCtrl_{};
    PAL_MSGBOX_SKIN msgBox_{};
    PAL_RADIOBUTTON_SKIN radioButton_{};
    PAL_SCROLLBAR_SKIN scrollBar_{};
    PAL_SPINCTRL_SKIN spinCtrl_{};
    PAL_STATIC_SKIN static_{};
    void* msgBoxDrawCallback_ = nullptr;
    long msgBoxDrawValue_ = 0;
    int32_t editScrollBarWidth_ = 0;
    tqRect maxMsgBox_;
    tqRect maxCombo_;
    PAL_OD_SIZE_HANDLER sizeHandlers_[kSkinKinds] = {};
    long sizeUsers_[kSkinKinds] = {};
    PAL_OD_PAINT_HANDLER paintHandlers_[kSkinKinds] = {};
    long paintUsers_[kSkinKinds] = {};
    static constexpr uint32_t kImageSlots = 16;
    struct SkinImage {
        palCImage* image = nullptr;
        uint32_t handle = 0;
    };
    SkinImage images_[kImageSlots];
    // Counts up so that a slot's next handle differs from its last.
    uint32_t imageGeneration_ = 0;
};
