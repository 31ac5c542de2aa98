// The kinds of message box: the common part (title, message lines, layout, drawing, the
// clear key) and the alert (one button), confirm (two), time (ends by itself) and operation
// (nothing more) kinds.
#pragma once

#include <cstdint>

#include "common/component_heap.h"
#include "common/tqRect.h"
#include "common/tqVoidList.h"
#include "common/tqWString.h"
#include "controls/palCMsgBox.h"

class efIResource;
class palCButton;
class palCDC;
class palCEditBox;
class palCFont;
class palCTimer;

class palCMsgData : public common_IHeapOpInline {
public:
    static constexpr int32_t kDefaultValue = 5;

    palCMsgData(palCMsgBox* box, EPAL_MsgBoxType kind);
    virtual ~palCMsgData();
    palCMsgData(const palCMsgData&) = delete;
    palCMsgData& operator=(const palCMsgData&) = delete;

    // The kind of its styleparam's kind, or null for one this system has none of.
    static palCMsgData* Make(palCMsgBox* box, EPAL_MsgBoxType kind);

    virtual void GetMsgBoxData(PAL_CONTROL_MSGBOX_DATA* out);
    virtual tqResult OnCreate(palCDC* dc, palCFont* font, efIResource* resource);
    virtual tqResult OnReSize(palCDC* dc, palCFont* font, efIResource* resource);
    virtual tqResult OnLButtonUp(int x, int y);
    virtual tqResult OnLButtonDown(int x, int y);
    virtual tqResult OnLButtonClick(int x, int y);
    virtual tqResult OnMouseMove(int, int) { return 0x80300000u; }
    virtual tqResult OnLButtonDBClick(int, int) { return 0x80300000u; }
    // The clear key (19) tells the client; every key is the box's.
    virtual tqResult OnKeyDown(int32_t key);
    virtual tqResult OnFocus() { return 1; }
    virtual tqResult OnDestroy() { return 1; }
    // A child button's 0x4500.
    virtual void OnButton(palCButton*) {}
    // A child edit field's notification `code`.
    virtual void OnEdit(uint32_t) {}
    // Background, title, message, buttons and outline, in that order.
    void OnDraw(palCDC* dc, palCFont* font);
    virtual void DrawBackGround(palCDC* dc);
    virtual void DrawTitle(palCDC* dc, palCFont* font);
    virtual void DrawContent(palCDC* dc, palCFont* font);
    virtual void DrawOutline(palCDC* dc);
    // Buttons are child controls and paint themselves.
    virtual void DrawButton(palCDC*) {}
    virtual bool InitMsgBoxData(const PAL_MSGBOX_STYLEPARAM& style, efIResource* resource);
    virtual int InitTItleText() const { return 41; }
    virtual int32_t CalcTitleHeight() const { return lineHeight_ + 2; }
    // The edit field's height, for the kinds that have one.
    virtual int32_t CalcEditSize(palCDC*, palCFont*) { return 0; }
    virtual int32_t CalcButtonHeight(palCDC*, palCFont*) { return 0; }
    // The height left for the message lines inside the maximum rectangle.
    int32_t GetContentMaxHeight() const { return maxHeight_ - titleHeight_ - GetControlHeight() - 8; }
    virtual int32_t GetControlHeight() const { return 0; }
    // The title and message rectangles in a box `width` wide.
    void DecisionMsgPosition(int32_t width);
    virtual void DecisionEditPosition(int32_t) {}
    virtual void DecisionButtonPosition(int32_t) {}
    virtual int32_t DecisionMsgBottomPosition() const { return messageRect_.bottom; }
    virtual palCControl* GetFirstChildControl() { return nullptr; }
    virtual palCControl* GetNextChildControl() { return nullptr; }
    virtual void InitReData();
    // A child over `rect`, told the box's font, shown, reporting to this kind; false when it
    // could not be made.
    bool PlaceChild(palCControl& child, const tq_tagRECT& rect, palCFont* font);
    // A child button over `rect` showing `text`, likewise.
    palCButton* MakeButton(const char* text, const tq_tagRECT& rect, palCFont* font);
    // The kind's child controls taken away.
    virtual void DelControl() {}

    // The multibyte title or message, zero-ended, into `buffer`; null 0x80320101, empty
    // 0x80300000. Their lengths in bytes.
    tqResult GetTitleText(char* buffer) const;
    int GetTitleTextLength() const;
    tqResult GetContentText(char* buffer) const;
    int GetContentTextLength() const;

    bool CalcPosition(palCDC* dc, palCFont* font, int32_t width);
    void DecisionPosition(tq_tagRECT& box);
    void SetMaxRect(const tq_tagRECT& rect) { maxRect_ = rect; }
    const tqRect& MaxRect() const { return maxRect_; }
    void SetMaxHeight(int32_t height) { maxHeight_ = height; }
    void SetLineHeight(int32_t height) { lineHeight_ = height; }

    EPAL_MsgBoxType Kind() const { return kind_; }
    const char* Title() const { return title_; }
    const char* Message() const { return message_; }
    int LineCount() const { return lines_.GetCount(); }
    tqWString LineAt(int k) const;
    const tq_tagRECT& MessageRect() const { return messageRect_; }
    const tq_tagRECT& TitleRect() const { return titleRect_; }

protected:
    // The box is done: the client hears 0x4602.
    void End();
    // A default text from the resource table into `slot` when it is still empty.
    static void GetResourceText(efIResource* resource, int id, char*& slot);

    tq_tagSIZE ButtonSize(const char* text, palCDC* dc, palCFont* font);
    // A made child shown, reporting to this kind, among the box's own windows.
    void Adopt(palCControl& child);

    palCMsgBox* box_;
    EPAL_MsgBoxType kind_;
    uint8_t state_ = 1;
    int32_t lineHeight_ = 0;
    int32_t maxHeight_ = 0;

private:
    bool CalcContentHeight(palCDC* dc, palCFont* font, int32_t width);
    void DrawLine(palCDC* dc, palCFont* font, const tqWString& text, uint32_t colour, int left, int top, int right);
    void FreeLines();

    tqVoidList lines_;  // palCMsgLine*
    char* title_ = nullptr;
    char* message_ = nullptr;
    int32_t titleHeight_ = 0;
    int32_t messageHeight_ = 0;
    tq_tagRECT titleRect_{0, 0, 0, 0};
    tq_tagRECT messageRect_{0, 0, 0, 0};
    tqRect maxRect_;
};

// The two buttons of the confirm and prompt kinds: their values and texts (the defaults when
// the two do not fit side by side), their places centred in the area and their looks.
class palCMsgButtonPair {
public:
    palCMsgButtonPair() = default;
    ~palCMsgButtonPair();
    palCMsgButtonPair(const palCMsgButtonPair&) = delete;
    palCMsgButtonPair& operator=(const palCMsgButtonPair&) = delete;

    // The records' values and texts, the resource texts `first` and `second` by default.
    void Init(const PAL_MSGBOX_BUTTON* record, efIResource* resource, int first, int second);
    int32_t Measure(palCMsgBox& box, palCDC* dc, palCFont* font);
    // The buttons inside `area`, side by side and centred.
    void Place(const tq_tagRECT& area);
    bool Create(palCMsgData& kind, palCFont* font);
    bool Move();
    // Button k (1 or 2) shows the activated look, the other not; 0 neither.
    void Activate(int which);
    // 1 or 2 for the button whose window holds the point, else 0.
    int Hit(int x, int y) const;
    void Release();
    int Of(const palCButton* button) const { return button == buttons_[1] ? 2 : 1; }
    int32_t Height() const { return height_; }
    palCButton* ButtonAt(int k) const { return buttons_[k]; }
    const tq_tagRECT& ButtonRect(int k) const { return rects_[k]; }
    const char* ButtonText(int k) const { return texts_[k]; }
    int32_t Value(int k) const { return values_[k]; }

private:
    int32_t values_[2] = {palCMsgData::kDefaultValue, palCMsgData::kDefaultValue};
    char* texts_[2] = {nullptr, nullptr};
    char* defaultTexts_[2] = {nullptr, nullptr};
    palCButton* buttons_[2] = {nullptr, nullptr};  // referenced
    tq_tagRECT rects_[2] = {};
    tq_tagSIZE sizes_[2] = {};
    tq_tagSIZE defaultSizes_[2] = {};
    int32_t height_ = 0;
};

// The edit field of the input and prompt kinds: its text (the first one, later the edited
// one), its height for one line and its area below the message.
class palCMsgEditField {
public:
    palCMsgEditField() = default;
    ~palCMsgEditField();
    palCMsgEditField(const palCMsgEditField&) = delete;
    palCMsgEditField& operator=(const palCMsgEditField&) = delete;

    void Init(const char* initial);
    int32_t CalcEditSize(palCMsgBox& box, palCDC* dc, palCFont* font);
    // The area from 5 pixels below `above`, 7 pixels in from each side of a box `width` wide.
    void Place(int32_t above, int32_t width);
    bool Create(palCMsgData& kind, palCFont* font);
    bool Move();
    bool Inside(int x, int y) const;
    // Back to the field when the box comes back while it was taking input (state 5).
    void RefocusWhileTyping(uint8_t state);
    // The field takes the focus and the pointer event `type` at (x, y), in its own
    // coordinates; the box holds the pointer.
    tqResult PassPointer(palCMsgBox& box, uint32_t type, int x, int y);
    // The field's text becomes the kind's (empty when it has none).
    void CopyText();
    void EmptyText();
    void Release();
    palCEditBox* Field() const { return edit_; }
    const char* Text() const { return text_; }
    int32_t Height() const { return height_; }
    const tq_tagRECT& Area() const { return area_; }

private:
    palCEditBox* edit_ = nullptr;  // referenced
    char* text_ = nullptr;
    int32_t height_ = 0;
    tq_tagRECT area_{0, 0, 0, 0};
};

class palCMsgAlertData final : public palCMsgData {
public:
    explicit palCMsgAlertData(palCMsgBox* box) : palCMsgData(box, kMsgAlert) {}
    ~palCMsgAlertData() override;
    void DelControl() override;
    void GetMsgBoxData(PAL_CONTROL_MSGBOX_DATA* out) override;
    bool InitMsgBoxData(const PAL_MSGBOX_STYLEPARAM& style, efIResource* resource) override;
    int32_t CalcButtonHeight(palCDC* dc, palCFont* font) override;
    int32_t GetControlHeight() const override { return height_ != 0 ? height_ + 5 : 0; }
    void DecisionButtonPosition(int32_t width) override;
    int32_t DecisionMsgBottomPosition() const override { return area_.bottom; }
    tqResult OnCreate(palCDC* dc, palCFont* font, efIResource* resource) override;
    tqResult OnReSize(palCDC* dc, palCFont* font, efIResource* resource) override;
    tqResult OnLButtonDown(int x, int y) override;
    tqResult OnLButtonUp(int x, int y) override;
    tqResult OnLButtonClick(int x, int y) override;
    tqResult OnKeyDown(int32_t key) override;
    void OnButton(palCButton*) override { End(); }
    palCControl* GetFirstChildControl() override;
    palCButton* Button() const { return button_; }
    const tq_tagRECT& ButtonRect() const { return buttonRect_; }

private:
    int32_t value_ = kDefaultValue;
    char* text_ = nullptr;
    palCButton* button_ = nullptr;  // referenced
    int32_t height_ = 0;
    tq_tagRECT area_{0, 0, 0, 0};
    tq_tagRECT buttonRect_{0, 0, 0, 0};
    tq_tagSIZE size_{0, 0};
};

class palCMsgConfirmData final : public palCMsgData {
public:
    explicit palCMsgConfirmData(palCMsgBox* box) : palCMsgData(box, kMsgConfirm) {}
    void DelControl() override { buttons_.Release(); }
    void GetMsgBoxData(PAL_CONTROL_MSGBOX_DATA* out) override;
    bool InitMsgBoxData(const PAL_MSGBOX_STYLEPARAM& style, efIResource* resource) override;
    int InitTItleText() const override { return 7; }
    int32_t CalcButtonHeight(palCDC* dc, palCFont* font) override;
    int32_t GetControlHeight() const override { return buttons_.Height() != 0 ? buttons_.Height() + 5 : 0; }
    void DecisionButtonPosition(int32_t width) override;
    int32_t DecisionMsgBottomPosition() const override { return area_.bottom; }
    tqResult OnCreate(palCDC* dc, palCFont* font, efIResource* resource) override;
    tqResult OnReSize(palCDC* dc, palCFont* font, efIResource* resource) override;
    tqResult OnLButtonDown(int x, int y) override;
    tqResult OnLButtonUp(int x, int y) override;
    tqResult OnLButtonClick(int x, int y) override;
    tqResult OnKeyDown(int32_t key) override;
    void OnButton(palCButton* button) override;
    palCControl* GetFirstChildControl() override;
    palCControl* GetNextChildControl() override;
    palCButton* ButtonAt(int k) const { return buttons_.ButtonAt(k); }
    const tq_tagRECT& ButtonRect(int k) const { return buttons_.ButtonRect(k); }
    const char* ButtonText(int k) const { return buttons_.ButtonText(k); }

private:
    // State 1 or 2: that button chosen, activated; the box ends.
    void Choose(int which);

    palCMsgButtonPair buttons_;
    tq_tagRECT area_{0, 0, 0, 0};
    int chosen_ = 0;
    int counter_ = 0;
};

class palCMsgInPutData final : public palCMsgData {
public:
    explicit palCMsgInPutData(palCMsgBox* box) : palCMsgData(box, kMsgInput) {}
    void DelControl() override { edit_.Release(); }
    bool InitMsgBoxData(const PAL_MSGBOX_STYLEPARAM& style, efIResource* resource) override;
    int InitTItleText() const override { return 24; }
    int32_t CalcEditSize(palCDC* dc, palCFont* font) override { return edit_.CalcEditSize(*box_, dc, font); }
    int32_t GetControlHeight() const override { return edit_.Height() + 5; }
    void DecisionEditPosition(int32_t width) override { edit_.Place(MessageRect().bottom, width); }
    int32_t DecisionMsgBottomPosition() const override { return edit_.Area().bottom; }
    tqResult OnCreate(palCDC* dc, palCFont* font, efIResource* resource) override;
    tqResult OnReSize(palCDC*, palCFont*, efIResource*) override;
    tqResult OnFocus() override;
    tqResult OnLButtonUp(int x, int y) override;
    tqResult OnMouseMove(int x, int y) override;
    tqResult OnLButtonDBClick(int x, int y) override;
    tqResult OnKeyDown(int32_t key) override;
    void OnEdit(uint32_t code) override;
    void GetMsgBoxData(PAL_CONTROL_MSGBOX_DATA* out) override;
    palCControl* GetFirstChildControl() override;
    palCEditBox* Field() const { return edit_.Field(); }
    uint8_t State() const { return state_; }

private:
    tqResult Pointer(uint32_t type, int x, int y);

    palCMsgEditField edit_;
};

class palCMsgPromptData final : public palCMsgData {
public:
    explicit palCMsgPromptData(palCMsgBox* box) : palCMsgData(box, kMsgPrompt) {}
    void DelControl() override;
    bool InitMsgBoxData(const PAL_MSGBOX_STYLEPARAM& style, efIResource* resource) override;
    int32_t CalcEditSize(palCDC* dc, palCFont* font) override { return edit_.CalcEditSize(*box_, dc, font); }
    int32_t CalcButtonHeight(palCDC* dc, palCFont* font) override { return buttons_.Measure(*box_, dc, font); }
    int32_t GetControlHeight() const override;
    void DecisionEditPosition(int32_t width) override { edit_.Place(MessageRect().bottom, width); }
    void DecisionButtonPosition(int32_t width) override;
    int32_t DecisionMsgBottomPosition() const override { return area_.bottom; }
    tqResult OnCreate(palCDC* dc, palCFont* font, efIResource* resource) override;
    tqResult OnReSize(palCDC*, palCFont*, efIResource*) override;
    tqResult OnFocus() override;
    tqResult OnLButtonDown(int x, int y) override;
    tqResult OnLButtonUp(int x, int y) override;
    tqResult OnLButtonClick(int x, int y) override;
    tqResult OnMouseMove(int x, int y) override;
    tqResult OnLButtonDBClick(int x, int y) override;
    tqResult OnKeyDown(int32_t key) override;
    void OnButton(palCButton* button) override;
    void OnEdit(uint32_t code) override;
    void GetMsgBoxData(PAL_CONTROL_MSGBOX_DATA* out) override;
    palCControl* GetFirstChildControl() override;
    palCControl* GetNextChildControl() override;
    palCEditBox* Field() const { return edit_.Field(); }
    palCButton* ButtonAt(int k) const { return buttons_.ButtonAt(k); }
    uint8_t State() const { return state_; }

private:
    // The edit field in its activated look, the buttons not (state 4).
    void ShowEditFocus();
    void Choose(int which);
    // A press, move or double click: into the field, or onto a button.
    tqResult Pointer(uint32_t type, int x, int y);

    palCMsgButtonPair buttons_;
    palCMsgEditField edit_;
    tq_tagRECT area_{0, 0, 0, 0};
    int chosen_ = 0;
    uint8_t ending_ = 0;
    int counter_ = 0;
};

class palCMsgTimeData final : public palCMsgData {
public:
    explicit palCMsgTimeData(palCMsgBox* box);
    ~palCMsgTimeData() override;
    bool InitMsgBoxData(const PAL_MSGBOX_STYLEPARAM& style, efIResource* resource) override;
    tqResult OnCreate(palCDC* dc, palCFont* font, efIResource* resource) override;
    tqResult OnDestroy() override;
    tqResult OnKeyDown(int32_t key) override;
    void InitReData() override;
    static unsigned int OnTimer(void* data);
    bool IsTiming() const;

private:
    palCTimer* timer_ = nullptr;  // referenced
    uint32_t timeout_ = 0;
    bool started_ = false;
};

class palCMsgOperData final : public palCMsgData {
public:
    explicit palCMsgOperData(palCMsgBox* box) : palCMsgData(box, kMsgOperation) {}
};
