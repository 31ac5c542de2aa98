#include "kwd/ui/clipboard.h"

#include "kwd/ui/controls/popup.h"
#include "drawing.h"

namespace Kwd::Ui {

ClipboardItem::ClipboardItem() = default;
ClipboardItem::~ClipboardItem() = default;

ClipboardItem::ClipboardItem(const ClipboardItem& other) : Base::Object(other), type_(other.type_)
{
    if (other.text_) {
        text_ = std::make_unique<Base::String>(*other.text_);
    }
    bitmap_ = Internal::CopyBitmap(other.bitmap_.get());
}

result ClipboardItem::Construct(ClipboardDataType dataType, const Base::Object& data)
{
    if (dataType == CLIPBOARD_DATA_TYPE_IMAGE) {
        const auto* bitmap = dynamic_cast<const Graphics::Bitmap*>(&data);
        if (!bitmap || bitmap->GetWidth() == 0) {
            return E_INVALID_ARG;
        }
        bitmap_ = Internal::CopyBitmap(bitmap);
    } else {
        const auto* text = dynamic_cast<const Base::String*>(&data);
        if (!text || dataType == CLIPBOARD_DATA_TYPE_NONE || (dataType & (dataType - 1)) != 0 ||
            dataType > CLIPBOARD_DATA_TYPE_AUDIO) {
            return E_INVALID_ARG;
        }
        text_ = std::make_unique<Base::String>(*text);
    }
    type_ = dataType;
    return E_SUCCESS;
}

Base::Object* ClipboardItem::GetData() const
{
    return text_ ? static_cast<Base::Object*>(text_.get()) : static_cast<Base::Object*>(bitmap_.get());
}

Clipboard* Clipboard::GetInstance()
{
    static Clipboard clipboard;
    return &clipboard;
}

result Clipboard::CopyItem(const ClipboardItem& item)
{
    if (item.GetDataType() == CLIPBOARD_DATA_TYPE_NONE) {
        return E_INVALID_ARG;
    }
    items_.push_back(std::make_unique<ClipboardItem>(item));
    // A phone's clipboard keeps the latest few.
    constexpr std::size_t kKept = 20;
    if (items_.size() > kKept) {
        items_.erase(items_.begin());
    }
    return E_SUCCESS;
}

ClipboardItem* Clipboard::RetrieveLatestItemN(unsigned long dataTypes) const
{
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (((*it)->GetDataType() & dataTypes) != 0) {
            SetLastResult(E_SUCCESS);
            return new ClipboardItem(**it);
        }
    }
    SetLastResult(E_OBJ_NOT_FOUND);
    return nullptr;
}

namespace {

// The clipboard's items as a menu; it deletes itself once closed.
class ClipboardPopup : public Controls::ContextMenu, public IActionEventListener {
public:
    ClipboardPopup(std::vector<ClipboardItem> items, IClipboardPopupEventListener& listener)
        : items_(std::move(items)), listener_(listener)
    {}
    void Open()
    {
        Construct(Graphics::Point(40, 200), Controls::CONTEXT_MENU_STYLE_LIST);
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const auto* text = dynamic_cast<const Base::String*>(items_[i].GetData());
            AddItem(text ? *text : Base::String(L"[picture]"), static_cast<int>(i));
        }
        AddActionEventListener(*this);
        SetShowState(true);
    }
    void OnActionPerformed(const Control&, int actionId) override { picked_ = actionId; }
    // Closing (picked or not) ends it.
    bool HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point& start) override
    {
        ContextMenu::HandleTouch(status, position, start);
        if (status == TOUCH_RELEASED) {
            Close();
        }
        return true;
    }
    bool HandleKey(KeyCode key, KeyState state) override
    {
        if (key == KEY_BACK && state == KEY_RELEASED) {
            Close();
        }
        return true;
    }

private:
    void Close()
    {
        SetShowState(false);
        IClipboardPopupEventListener& listener = listener_;
        std::vector<ClipboardItem> items = std::move(items_);
        int picked = picked_;
        delete this;
        listener.OnClipboardPopupClosed(picked >= 0 ? &items[static_cast<std::size_t>(picked)] : nullptr);
    }

    std::vector<ClipboardItem> items_;
    IClipboardPopupEventListener& listener_;
    int picked_ = -1;
};

}  // namespace

result Clipboard::ShowPopup(unsigned long dataTypes, IClipboardPopupEventListener& listener)
{
    std::vector<ClipboardItem> items;
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (((*it)->GetDataType() & dataTypes) != 0) {
            items.push_back(**it);
        }
    }
    (new ClipboardPopup(std::move(items), listener))->Open();
    return E_SUCCESS;
}

}  // namespace Kwd::Ui
