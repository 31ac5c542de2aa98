#include "pal/palCSkinManager.h"

#include <algorithm>
#include <iterator>
#include <cstring>

#include "common/component_heap.h"
#include "framework/palCGlVarList.h"
#include "pal/window_results.h"

using namespace palwin;

namespace {

constexpr tqResult kNotSupported = 0x80320100u;

template <typename Skin, size_t N>
void Fill(Skin& skin, const uint32_t (&words)[N])
{
    static_assert(N <= sizeof(skin.colors) / sizeof(skin.colors[0]));
    std::fill(std::begin(skin.colors), std::end(skin.colors), 0u);
    std::copy(std::begin(words), std::end(words), skin.colors);
}

bool IsKind(EPAL_SkinType kind) { return kind >= 0 && kind < kSkinKinds; }

}  // namespace

palCSkinManager::palCSkinManager() : common_ISingleton(framework::kMiddlewareScope)
{
    SetDefaultSkin();
    SetDefaultOwnerODPaintHandler();
}

palCSkinManager::~palCSkinManager()
{
    common_IHeapInl_Free(msgBox_.fontStyle);
    msgBox_.fontStyle = nullptr;
    void* registered = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarSkinManager, &registered)) && registered == this) {
        palIGlVarMgr_UnRegisterVar(kGlVarSkinManager);
    }
}

palCSkinManager* palCSkinManager::Instance()
{
    void* registered = nullptr;
    if (common::Succeeded(palIGlVarMgr_GetVar(kGlVarSkinManager, &registered)) && registered != nullptr) {
        return static_cast<palCSkinManager*>(registered);
    }
    if (palCGlVarList::Instance() == nullptr) {
        return nullptr;
    }
    auto* made = new palCSkinManager;
    if (made != nullptr) {
        palIGlVarMgr_RegisterVar(kGlVarSkinManager, made);
    }
    return made;
}

tqResult palCSkinManager::QueryInterface(ECLSID id, void** out)
{
    if (out == nullptr) {
        return kBadArgument;
    }
    *out = id == kClassId ? static_cast<efISkinManager*>(this) : nullptr;
    return *out != nullptr ? kOk : kFailed;
}

tqResult palCSkinManager::SetDefaultSkin()
{
    Fill(button_, {0x0,      0xDCDCDC, 0xFFDDDD, 0xFFEFDD, 0xFFEFDD, 0xFFEFDD, 0xCBCBCB, 0xD6D6D6, 0xDDDCDB,
                   0x0,      0xC0C0C0, 0xFFDDDD, 0xFFEFDD, 0xFFEFDD, 0xFFEFDD, 0x595959, 0x848484, 0x989898,
                   0xFFFFFF, 0x2E2E2E, 0xFFDDDD, 0xFFEFDD, 0xFFEFDD, 0xE1E1E1, 0x838383, 0x848484, 0x8D8D8D});
    button_.stretched = nullptr;
    button_.unscaled = nullptr;
    Fill(checkBox_, {0xFFFFFF, 0xC65900, 0x793600, 0xFFDDDD, 0xFFEFDD, 0xC0C0C0, 0xC65900, 0x793600, 0xFFDDDD, 0xFFEFDD,
                     0xC6C6C6, 0xEDEDED, 0xFFFFFF});
    Fill(combo_, {0x0, 0xFFFFFF, 0xC2B4B4, 0xC5C5C5, 0x797979, 0x0, 0x0, 0xC0C0C0, 0xC2B4B4, 0xC5C5C5, 0x797979, 0x0,
                  0x0, 0xDFDFDF, 0x7D097EFA});
    Fill(editBox_, {0x0, 0xFFFFFF, 0x0, 0x7DB2FDFD, 0xF5917E, 0xF5917E, 0x0, 0x0, 0x0, 0x0, 0x7});
    // The last word has no default of its own: 0.
    Fill(listCtrl_, {0x0, 0xFFFFFF, 0x0, 0x8A8582, 0x0, 0xC0C0C0, 0x0, 0xA4A4A4, 0xC0C0C0, 0xEDEDED, 0xFFDDDD, 0xFFEFDD,
                     0xFFDDDD, 0xAAAAB0, 0x0, 0x7D097EFA, 0xAF3AC7FF});
    Fill(msgBox_, {0x0, 0xFFFFFF, 0xFFDDDD, 0x0, 0xFFDDDD, 0x0, 0x0, 0x0, 0x0, 0x0});
    common_IHeapInl_Free(msgBox_.fontStyle);
    msgBox_.fontStyle = nullptr;
    Fill(radioButton_,
         {0xFFFFFF, 0xC65900, 0x793600, 0xFFB27B, 0xFFDDDD, 0xFFEFDD, 0xC0C0C0, 0xC65900, 0x793600, 0xFFB27B, 0xFFDDDD,
          0xFFEFDD, 0xC0C0C0, 0xC65900, 0x793600, 0xFFB27B, 0xFFDDDD, 0xFFEFDD, 0xFFFFFF});
    constexpr size_t kStateWords = std::size(kScrollBarStateColours);
    static_assert(kStateWords * 3 == std::size(PAL_SCROLLBAR_SKIN{}.colors));
    for (size_t state = 0; state < 3; ++state) {
        std::copy(std::begin(kScrollBarStateColours), std::end(kScrollBarStateColours),
                  scrollBar_.colors + state * kStateWords);
    }
    Fill(spinCtrl_, {0x0, 0xEDEDED, 0x0, 0x0, 0xC0C0C0, 0x0, 0x0, 0x808080, 0x0, 0x404040, 0xC0C0C0, 0x404040, 0xB0ACAC,
                     0x5B595C, 0x0});
    // The last word has no default of its own: 0.
    Fill(static_, {0x0, 0xFFDDDD});
    return kOk;
}

void palCSkinManager::SetDefaultOwnerODPaintHandler()
{
    std::fill(std::begin(sizeHandlers_), std::end(sizeHandlers_), nullptr);
    std::fill(std::begin(sizeUsers_), std::end(sizeUsers_), 0);
    std::fill(std::begin(paintHandlers_), std::end(paintHandlers_), nullptr);
    std::fill(std::begin(paintUsers_), std::end(paintUsers_), 0);
    msgBoxDrawCallback_ = nullptr;
    msgBoxDrawValue_ = 0;
}

void* palCSkinManager::Record(EPAL_SkinType kind, size_t* size)
{
    const auto pick = [size](auto& record) -> void* {
        *size = sizeof(record);
        return &record;
    };
    switch (kind) {
        case kSkinButton: return pick(button_);
        case kSkinCheckBox: return pick(checkBox_);
        case kSkinCombo: return pick(combo_);
        case kSkinEditBox: return pick(editBox_);
        case kSkinListCtrl: return pick(listCtrl_);
        case kSkinMsgBox: return pick(msgBox_);
        case kSkinRadioButton: return pick(radioButton_);
        case kSkinScrollBar: return pick(scrollBar_);
        case kSkinSpinCtrl: return pick(spinCtrl_);
        case kSkinStatic: return pick(static_);
        default: *size = 0; return nullptr;
    }
}

tqResult palCSkinManager::GetSkin(EPAL_SkinType kind, void* out)
{
    size_t size = 0;
    void* record = Record(kind, &size);
    if (record == nullptr || out == nullptr) {
        return kBadArgument;
    }
    std::memcpy(out, record, size);
    return kOk;
}

tqResult palCSkinManager::SetSkin(EPAL_SkinType kind, void* in)
{
    size_t size = 0;
    void* record = Record(kind, &size);
    if (record == nullptr || in == nullptr) {
        return kBadArgument;
    }
    if (kind != kSkinMsgBox) {
        std::memcpy(record, in, size);
        return kOk;
    }
    // The manager keeps a font style of its own: the caller's may go away.
    const auto* given = static_cast<const PAL_MSGBOX_SKIN*>(in);
    PAL_FONT_STYLE* kept = msgBox_.fontStyle;
    std::copy(std::begin(given->colors), std::end(given->colors), msgBox_.colors);
    msgBox_.fontStyle = nullptr;
    const int copied = SetMsgFontStyle(given, &msgBox_, 1);
    if (given->fontStyle != nullptr && copied == 0) {
        msgBox_.fontStyle = kept;
        return kFailed;
    }
    common_IHeapInl_Free(kept);
    return kOk;
}

int palCSkinManager::CopyMsgFontStyle(const PAL_FONT_STYLE* source, PAL_FONT_STYLE** target, unsigned char copy)
{
    if (source == nullptr || target == nullptr) {
        return 1;
    }
    PAL_FONT_STYLE* block =
        copy != 0 ? static_cast<PAL_FONT_STYLE*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(PAL_FONT_STYLE))))
                  : *target;
    if (block == nullptr) {
        return 0;
    }
    *block = *source;
    *target = block;
    return 1;
}

int palCSkinManager::SetMsgFontStyle(const PAL_MSGBOX_SKIN* from, PAL_MSGBOX_SKIN* to, unsigned char copy)
{
    if (from == nullptr || to == nullptr) {
        return 1;
    }
    return CopyMsgFontStyle(from->fontStyle, &to->fontStyle, copy);
}

tqResult palCSkinManager::ISetOwnerDrawCB(EPAL_SkinType kind, void* callback, long value)
{
    if (kind != kSkinMsgBox) {
        return kBadArgument;
    }
    msgBoxDrawCallback_ = callback;
    msgBoxDrawValue_ = value;
    return kOk;
}

tqResult palCSkinManager::IGetOwnerDrawCB(EPAL_SkinType kind, void*, long* value)
{
    if (kind != kSkinMsgBox || value == nullptr) {
        return kBadArgument;
    }
    *value = msgBoxDrawValue_;
    return kOk;
}

tqResult palCSkinManager::ISetMaxRect(EPAL_SkinType kind, tq_tagRECT* rect)
{
    if (rect == nullptr) {
        return kBadArgument;
    }
    if (kind == kSkinCombo) {
        maxCombo_ = *rect;
    } else if (kind == kSkinMsgBox) {
        maxMsgBox_ = *rect;
    } else {
        // Only those two kinds have a largest rectangle: saying so, not success.
        return kNotSupported;
    }
    return kOk;
}

tqResult palCSkinManager::ISetDefaultScrollBarWidth(EPAL_SkinType kind, int width)
{
    if (kind != kSkinEditBox) {
        return kBadArgument;
    }
    editScrollBarWidth_ = width;
    return kOk;
}

tqResult palCSkinManager::ISetODSizeHandler(EPAL_SkinType kind, PAL_OD_SIZE_HANDLER handler, long user)
{
    if (!IsKind(kind)) {
        return kBadArgument;
    }
    sizeHandlers_[kind] = handler;
    sizeUsers_[kind] = user;
    return kOk;
}

tqResult palCSkinManager::ISetODPaintHandler(EPAL_SkinType kind, PAL_OD_PAINT_HANDLER handler, long user)
{
    if (!IsKind(kind)) {
        return kBadArgument;
    }
    paintHandlers_[kind] = handler;
    paintUsers_[kind] = user;
    return kOk;
}

PAL_OD_SIZE_HANDLER palCSkinManager::SizeHandler(EPAL_SkinType kind, long* user) const
{
    if (!IsKind(kind)) {
        return nullptr;
    }
    if (user != nullptr) {
        *user = sizeUsers_[kind];
    }
    return sizeHandlers_[kind];
}

PAL_OD_PAINT_HANDLER palCSkinManager::PaintHandler(EPAL_SkinType kind, long* user) const
{
    if (!IsKind(kind)) {
        return nullptr;
    }
    if (user != nullptr) {
        *user = paintUsers_[kind];
    }
    return paintHandlers_[kind];
}

uint32_t palCSkinManager::AddImage(palCImage* image)
{
    if (image == nullptr) {
        return 0;
    }
    for (uint32_t slot = 0; slot < kImageSlots; ++slot) {
        if (images_[slot].image == nullptr) {
            // The slot in the low byte, the generation above it; never 0.
            imageGeneration_ = (imageGeneration_ + 1) & 0xFFFFFFu;
            images_[slot] = {image, (imageGeneration_ << 8) | (slot + 1)};
            return images_[slot].handle;
        }
    }
    return 0;
}

void palCSkinManager::RemoveImage(uint32_t handle)
{
    const uint32_t slot = (handle & 0xFFu) - 1;
    if (handle != 0 && slot < kImageSlots && images_[slot].handle == handle) {
        images_[slot] = {};
    }
}

palCImage* palCSkinManager::Image(uint32_t handle) const
{
    const uint32_t slot = (handle & 0xFFu) - 1;
    return handle != 0 && slot < kImageSlots && images_[slot].handle == handle ? images_[slot].image : nullptr;
}
