// The combo box (class id 4130): one line showing the chosen item's text beside an arrow, and
// a drop-down list it makes, places inside its limit window, opens and closes. OK or a tap
// opens it; OK or a tap on an item chooses (0x4403, then 0x4400); clear, a tap on the box or
// the list losing the focus cancels and keeps the choice made before (0x4402).
#pragma once

#include <cstdint>

#include "common/tqWString.h"
#include "controls/control_of.h"
#include "controls/control_skin.h"
#include "controls/palCListCtrl.h"

class palCRichText;

enum EPAL_ControlStyle_ComboBox : int32_t {
    kComboShortMarker = 0x20,
    kComboCutWithMarker = 0x800,
};

class efIComboCtrl : public common_IUnknown {
public:
    virtual tqResult CreateControl(tq_tagRECT* rect, efIWindow* parent, long data) = 0;
    virtual tqResult SetStyle(int32_t style) = 0;
    virtual tqResult GetStyle(int32_t* out) = 0;
    virtual tqResult ShowDropDown(uint8_t show) = 0;
    virtual tqResult GetControlSize(int characters, tq_tagSIZE* size) = 0;
    virtual tqResult SetSelectedItem(int index) = 0;
    virtual tqResult EnableItem(int index, uint8_t enable) = 0;
    virtual tqResult AddItem(const char* text, int value, long userData) = 0;
    virtual tqResult AddUnicodeItem(const tqWString& text, int value, long userData) = 0;
    virtual tqResult RemoveItem() = 0;
    virtual tqResult GetItemCount(int* out) = 0;
    virtual tqResult GetSelectedItem(int* out) = 0;
    virtual tqResult RegisterNotify(PAL_CONTROL_NOTIFY handler) = 0;
    virtual tqResult Activate(uint8_t on) = 0;
    virtual tqResult GetControlSizeEx(const char* text, tq_tagSIZE* size) = 0;
    virtual tqResult GetUnicodeControlSizeEx(const tqWString& text, tq_tagSIZE* size) = 0;
    virtual tqResult SetSkin(const PAL_COMBO_SKIN* skin) = 0;
    virtual tqResult SetItemSkin(int index, const PAL_LISTITEM_SKIN* skin) = 0;
    virtual tqResult GetSubMenuRect(tq_tagRECT* out) = 0;
    virtual tqResult GetItemText(int index, char** out) = 0;
    virtual tqResult GetUnicodeItemText(int index, tqWString& out) = 0;
    virtual tqResult SetItemUserData(int index, long data) = 0;
    virtual tqResult GetItemUserData(int index, long* out) = 0;
    virtual tqResult SetLimitWindow(efIWindow* window) = 0;
    virtual tqResult SetOptgroupItem(int index, uint8_t heading) = 0;
    virtual tqResult ISetODSizeHandler(PAL_OD_SIZE_HANDLER handler, long user) = 0;
    virtual tqResult ISetODPaintHandler(PAL_OD_PAINT_HANDLER handler, long user) = 0;
    virtual tqResult IGetSkin(PAL_COMBO_SKIN* out) = 0;
};

// What an owner-drawing callback of the applet gets to paint a combo box with.
struct palComboOwnerDraw {
    void* object;  // the combo box
    uint32_t activated;
    char* text;  // the shown text in the default multibyte set, or null
    int32_t style;
};

class palCCombo final : public palControlOf<efIComboCtrl, 4130> {
public:
    static constexpr uint32_t kOpenedCode = 0x4850;
    static constexpr uint32_t kClosedCode = 0x4851;
    // 0x4400 with 0 from `SetSelectedItem`, with 1 when an item was chosen in the list.
    static constexpr uint32_t kSelectedCode = 0x4400;
    static constexpr uint32_t kCancelledCode = 0x4402;
    // An item chosen (before 0x4400), or a direction key while closed.
    static constexpr uint32_t kDoneCode = 0x4403;
    static constexpr uint32_t kFocusCode = palCListCtrl::kFocusCode;
    // The most rows a drop-down shows at once.
    static constexpr int kMostRows = 6;

    palCCombo();
    ~palCCombo() override;

    // 4131: the drop-down list.
    tqResult QueryInterface(ECLSID id, void** out) override;

    tqResult CreateControl(tq_tagRECT* rect, efIWindow* parent, long data) override;
    tqResult SetStyle(int32_t style) override;
    tqResult GetStyle(int32_t* out) override { return palctl::Out(out, style_); }
    tqResult ShowDropDown(uint8_t show) override;
    tqResult GetControlSize(int characters, tq_tagSIZE* size) override;
    tqResult SetSelectedItem(int index) override;
    tqResult EnableItem(int index, uint8_t enable) override;
    tqResult AddItem(const char* text, int value, long userData) override;
    tqResult AddUnicodeItem(const tqWString& text, int value, long userData) override;
    tqResult RemoveItem() override;
    tqResult GetItemCount(int* out) override { return palctl::Out(out, count_); }
    tqResult GetSelectedItem(int* out) override { return palctl::Out(out, selected_); }
    tqResult Activate(uint8_t on) override { return ActivateView(on); }
    tqResult GetControlSizeEx(const char* text, tq_tagSIZE* size) override;
    tqResult GetUnicodeControlSizeEx(const tqWString& text, tq_tagSIZE* size) override;
    tqResult SetSkin(const PAL_COMBO_SKIN* skin) override;
    tqResult SetItemSkin(int index, const PAL_LISTITEM_SKIN* skin) override;
    tqResult GetSubMenuRect(tq_tagRECT* out) override;
    tqResult GetItemText(int index, char** out) override;
    tqResult GetUnicodeItemText(int index, tqWString& out) override;
    tqResult SetItemUserData(int index, long data) override;
    tqResult GetItemUserData(int index, long* out) override;
    tqResult SetLimitWindow(efIWindow* window) override;
    tqResult SetOptgroupItem(int index, uint8_t heading) override;
    tqResult IGetSkin(PAL_COMBO_SKIN* out) override;

    tqResult OnKeyDown(unsigned long key, unsigned long flags) override;
    tqResult OnKeyUp(unsigned long key, unsigned long flags) override;
    tqResult OnLButtonUp(int x, int y, unsigned long flags) override;
    tqResult OnLButtonClick(int x, int y, unsigned long flags) override;
    tqResult OnMouseWheel(unsigned long first, unsigned long second) override;
    tqResult OnSize(tq_tagSIZE* size) override;
    tqResult OnPltPosChanged() override;
    tqResult SetActivePolicy() override;
    tqResult MoveWindow(int x, int y, int width, int height, unsigned char repaint) override;
    tqResult OnBeforeDraw(palCDC* dc, tq_tagRECT* rect) override;
    tqResult OnDraw(palCDC* dc, tq_tagRECT* rect) override;

    // The drop-down closed, the list's selection back at the last `SetSelectedItem`; 0x4402.
    void OnCancel();
    bool IsDropped() const { return shown_ != 0; }
    palCListCtrl* List() const { return list_; }
    const tqWString& Text() const { return text_; }
    const tq_tagRECT& ArrowRect() const { return arrow_; }
    // The rectangle the drop-down may take, in screen coordinates.
    tq_tagRECT LimitRect();

private:
    void Check4OwnerDrawing();
    tqResult CreateList();
    PAL_LISTCTRL_SKIN ListSkinFrom(const PAL_COMBO_SKIN& combo) const;
    static unsigned int OnListEvent(PAL_WINDOW_EVENT* event, long user);
    unsigned int ListEvent(PAL_WINDOW_EVENT* event);
    void Chosen(int index);
    void ShowText(int index);
    void PlaceDropDown();
    void PlaceOwnerDrawnDropDown();
    tq_tagSIZE Margins() const;
    tq_tagSIZE OwnerSized(const tqWString& text, int count, tq_tagSIZE measured, bool* owner);
    void DrawLook(palCDC* dc, const tq_tagRECT& c, bool activated);
    void DrawArrow(palCDC* dc, const tq_tagRECT& c);
    void UpdateRichText(palCDC* dc, palCFont* font);
    tqResult DrawText(palCDC* dc);
    int32_t ArrowLeft(const tq_tagRECT& c) const;
    bool ArrowOnLeft() const { return (Style() & kStyleArrowLeft) != 0; }
    bool AllItemsDisabled() const;

    // The window style that puts the arrow on the left (with the scroll bar).
    static constexpr int32_t kStyleArrowLeft = 0x200;

    int32_t style_ = 0;
    palComboOwnerDraw* odRecord_ = nullptr;
    const int32_t* odMetrics_ = nullptr;
    palControlSkin<PAL_COMBO_SKIN, kSkinCombo> skin_;
    uint8_t hasSkin_ = 0;
    palCListCtrl* list_ = nullptr;  // referenced
    tqWString text_;
    efIWindow* limit_ = nullptr;  // referenced
    int32_t count_ = 0;
    int32_t saved_ = -1;
    int32_t selected_ = -1;
    uint8_t shown_ = 0;
    uint8_t activePolicy_ = 0;
    tq_tagRECT arrow_{};
    palCRichText* rich_ = nullptr;
    uint8_t laidOut_ = 0;
    uint8_t focusLeaving_ = 0;
};
