#include "xba/xbaClipBoard.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "common/pl_results.h"
#include "common/plx.h"
#include "kwd/graphics/bitmap.h"
#include "kwd/media/image.h"
#include "xba/xbaHostApplet.h"

namespace Ui = Kwd::Ui;
using Kwd::Base::String;

namespace {

constexpr int kPopupClosed = 4125;
constexpr int kClipboardPathBytes = 1024;
constexpr int kPictureKind = 3;

String FromUnits(const uint16_t* units, int count)
{
    std::vector<char16_t> text(static_cast<size_t>(count) + 1, 0);
    std::copy(units, units + count, text.begin());
    return String(text.data());
}

// A protocol path as the platform's, or empty when it has none.
String PlatformPath(const String& protocolPath)
{
    char platform[kClipboardPathBytes] = {};
    if (plx_IResource_ConvertPath(protocolPath.ToUtf8().c_str(), kClipboardPathBytes, platform) != pl::kOk) {
        return String();
    }
    return String(platform);
}

bool SaveAsImageFile(const Kwd::Graphics::Bitmap& bitmap, String& protocolPath)
{
    const char* path = xbaClipBoard::m_pszImagePath;
    Kwd::Media::Image image;
    char protocol[kClipboardPathBytes] = {};
    if (path == nullptr || IsFailed(image.Construct()) ||
        IsFailed(image.EncodeToFile(bitmap, Kwd::Media::IMG_FORMAT_PNG, String(path), true)) ||
        plx_IResource_ConvertProtocolPath(path, kClipboardPathBytes, protocol) != pl::kOk) {
        return false;
    }
    protocolPath = String(protocol);
    return true;
}

}  // namespace

const char* xbaClipBoard::m_pszImagePath = "/Home/clipboard.png";

xbaClipBoard* xbaClipBoard::instance()
{
    xbaObject*& slot = xbaGlVarMgr_getContainer()->slots[kXbaClipBoard];
    if (slot == nullptr) {
        slot = new xbaClipBoard;
    }
    return static_cast<xbaClipBoard*>(slot);
}

xbaClipBoard::~xbaClipBoard() = default;

int xbaClipBoard::GetCount()
{
    if (clipboard_ == nullptr) {
        return 0;
    }
    if (dirty_ == 0) {
        return count_;
    }
    std::unique_ptr<Ui::ClipboardItem> item(clipboard_->RetrieveLatestItemN(offered_));
    count_ = item != nullptr ? 1 : 0;
    dirty_ = 0;
    return count_;
}

bool xbaClipBoard::Copy(int kind, const uint16_t* data, int size)
{
    if (clipboard_ == nullptr || data == nullptr || size < 0) {
        return false;
    }
    const String text = FromUnits(data, size / 2);
    Ui::ClipboardItem item;
    Kwd::result r = E_FAILURE;
    if (kind >= kPictureKind) {
        Kwd::Media::Image image;
        std::unique_ptr<Kwd::Graphics::Bitmap> bitmap;
        const String path = PlatformPath(text);
        if (!path.IsEmpty() && !IsFailed(image.Construct())) {
            bitmap.reset(image.DecodeN(path, Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
        }
        r = bitmap != nullptr ? item.Construct(Ui::CLIPBOARD_DATA_TYPE_IMAGE, *bitmap)
                              : item.Construct(Ui::CLIPBOARD_DATA_TYPE_TEXT, text);
    } else {
        r = item.Construct(Ui::CLIPBOARD_DATA_TYPE_TEXT, text);
    }
    const bool placed = !IsFailed(r) && !IsFailed(clipboard_->CopyItem(item));
    dirty_ = 1;
    return placed;
}

bool xbaClipBoard::ItemText(const Ui::ClipboardItem& item, int& kind, String& text)
{
    switch (item.GetDataType()) {
        case Ui::CLIPBOARD_DATA_TYPE_TEXT:
        case Ui::CLIPBOARD_DATA_TYPE_HTML:
            kind = item.GetDataType();
            text = *static_cast<const String*>(item.GetData());
            return true;
        case Ui::CLIPBOARD_DATA_TYPE_IMAGE:
            kind = kPictureKind;
            return SaveAsImageFile(*static_cast<const Kwd::Graphics::Bitmap*>(item.GetData()), text);
        default: return false;
    }
}

int xbaClipBoard::TextBytes(int64_t characters)
{
    // Bounded before doubling: twice a 32-bit count need not fit in 32, and callers add a
    // terminator's two bytes to it.
    constexpr int64_t kMost = (std::numeric_limits<int>::max() - 2) / 2;
    return characters >= 1 && characters <= kMost ? static_cast<int>(characters * 2) : -1;
}

int xbaClipBoard::CopyOut(int itemKind, const String& text, int& kind, uint16_t* buffer, int& size)
{
    const int length = text.GetLength();
    if (length > 0 && TextBytes(length) < 0) {
        size = 0;
        return 0;  // a text too long to count in bytes is offered as none
    }
    // The caller's size is what its buffer holds: never more is written, the terminator
    // included when there is room.
    const int room = buffer != nullptr ? std::max(size, 0) / 2 : 0;
    kind = itemKind;
    size = length * 2;
    if (buffer != nullptr) {
        const int copied = std::min(length, room);
        for (int i = 0; i < copied; ++i) {
            buffer[i] = static_cast<uint16_t>(text[i]);
        }
        if (copied < room) {
            buffer[copied] = 0;
        }
        dirty_ = 1;
    }
    return 1;
}

int xbaClipBoard::Retrieve(int& kind, uint16_t* buffer, int& size)
{
    if (clipboard_ == nullptr) {
        return 0;
    }
    std::unique_ptr<Ui::ClipboardItem> item(clipboard_->RetrieveLatestItemN(offered_));
    int itemKind = 0;
    String text;
    if (item == nullptr || !ItemText(*item, itemKind, text)) {
        return 0;
    }
    return CopyOut(itemKind, text, kind, buffer, size);
}

int xbaClipBoard::RetrieveUI(int& kind, uint16_t* buffer, int& size)
{
    if (pickedKind_ == 0) {
        return 0;
    }
    return CopyOut(pickedKind_, pickedText_, kind, buffer, size);
}

void xbaClipBoard::OpenUI()
{
    if (clipboard_ != nullptr) {
        clipboard_->ShowPopup(offered_, *this);
    }
    dirty_ = 1;
}

void xbaClipBoard::SetSupportType(int mask)
{
    offered_ = (mask & 1) | ((mask & 2) != 0 ? Ui::CLIPBOARD_DATA_TYPE_IMAGE : 0) |
               ((mask & 4) != 0 ? Ui::CLIPBOARD_DATA_TYPE_HTML : 0);
    dirty_ = 1;
}

void xbaClipBoard::OnClipboardPopupClosed(const Ui::ClipboardItem* item)
{
    if (item == nullptr) {
        return;
    }
    int kind = 0;
    String text;
    if (!ItemText(*item, kind, text)) {
        return;
    }
    pickedKind_ = kind;
    pickedText_ = text;
    dirty_ = 1;
    if (xbaHostApplet* applet = xbaHostApplet::instance()) {
        applet->PostEvent(kPopupClosed, 0, 0);
    }
}
