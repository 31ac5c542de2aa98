#pragma once

#include <memory>
#include <vector>

#include "kwd/base/string.h"
#include "kwd/graphics/bitmap.h"

namespace Kwd::Ui {

enum ClipboardDataType {
    CLIPBOARD_DATA_TYPE_NONE = 0,
    CLIPBOARD_DATA_TYPE_TEXT = 1,
    CLIPBOARD_DATA_TYPE_HTML = 2,
    CLIPBOARD_DATA_TYPE_IMAGE = 4,
    CLIPBOARD_DATA_TYPE_VIDEO = 8,
    CLIPBOARD_DATA_TYPE_AUDIO = 16,
};

// One item of the clipboard: a text (text, HTML, or a video's or audio's path) or a picture.
class ClipboardItem : public Base::Object {
public:
    ClipboardItem();
    ~ClipboardItem() override;
    ClipboardItem(const ClipboardItem& other);
    // `data` is a String, or a Graphics::Bitmap for CLIPBOARD_DATA_TYPE_IMAGE; copied.
    result Construct(ClipboardDataType dataType, const Base::Object& data);
    ClipboardDataType GetDataType() const { return type_; }
    // The item's String or Bitmap, owned by the item.
    Base::Object* GetData() const;

private:
    ClipboardDataType type_ = CLIPBOARD_DATA_TYPE_NONE;
    std::unique_ptr<Base::String> text_;
    std::unique_ptr<Graphics::Bitmap> bitmap_;
};

class IClipboardPopupEventListener {
public:
    virtual ~IClipboardPopupEventListener() = default;
    // The item picked (the listener copies what it keeps), or null when none was.
    virtual void OnClipboardPopupClosed(const ClipboardItem* pClipboardItem) = 0;
};

// The phone's clipboard: items copied last first, shared by the applications of the device
// for the life of the process.
class Clipboard : public Base::Object {
public:
    static Clipboard* GetInstance();
    result CopyItem(const ClipboardItem& item);
    // The latest item of one of the types (a mask), a copy the caller owns; null with
    // E_OBJ_NOT_FOUND when there is none.
    ClipboardItem* RetrieveLatestItemN(unsigned long dataTypes) const;
    // Lists the items of the types over the screen; the one tapped (or none, on back or a tap
    // beside) reaches the listener.
    result ShowPopup(unsigned long dataTypes, IClipboardPopupEventListener& listener);

private:
    Clipboard() = default;
    std::vector<std::unique_ptr<ClipboardItem>> items_;  // oldest first
};

}  // namespace Kwd::Ui
