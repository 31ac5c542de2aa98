#include "ui/dvStatusChecker.h"

#include "engine_proxy.h"
#include "engine_words.h"
#include "framework/proxy_pal.h"

namespace {

constexpr uint32_t kRedo = 0x001;
constexpr uint32_t kUndo = 0x002;
constexpr uint32_t kCellsSelected = 0x820;

using ui_engine_words::WordAt;

}  // namespace

_tagEV_BWPOPINFO _tagEV_BWPOPINFO::FromBytes(const uint8_t (&bytes)[kBytes])
{
    _tagEV_BWPOPINFO info;
    info.state = static_cast<int32_t>(WordAt(bytes));
    info.canCutCopy = bytes[4];
    info.enginePaste = bytes[5];
    info.flags = WordAt(bytes + 8);
    info.selectedKind = static_cast<uint16_t>(bytes[52] | bytes[53] << 8);
    return info;
}

bool dvStatusChecker::InText() const { return info_.state != 0 && info_.state != 5 && info_.state != 7; }
bool dvStatusChecker::CellsSelected() const { return (info_.flags & kCellsSelected) != 0; }

int dvStatusChecker::CanUndo() const { return (info_.flags & kUndo) != 0 ? 1 : 0; }
int dvStatusChecker::CanRedo() const { return (info_.flags & kRedo) != 0 ? 1 : 0; }
int dvStatusChecker::CanCut() const { return info_.canCutCopy != 0 ? 1 : 0; }
int dvStatusChecker::CanCopy() const { return CanCut(); }
int dvStatusChecker::CanClipboard() { return proxy_pal_IClipBoard_IsData() != 0 ? 1 : 0; }
int dvStatusChecker::CanPaste() const { return CanClipboard() != 0 || info_.enginePaste != 0 ? 1 : 0; }

int dvStatusChecker::CanFont() const
{
    if (objectType_ == kNoTextObject) {
        return 0;
    }
    const int kind = info_.selectedKind;
    if (kind == 1 || kind == 2 || kind == 6 || kind == 7) {
        return 1;
    }
    return CellsSelected() || InText() ? 1 : 0;
}

int dvStatusChecker::CanParagraph() const
{
    if (objectType_ == kNoTextObject) {
        return 0;
    }
    return info_.selectedKind == 6 || info_.selectedKind == 7 || InText() ? 1 : 0;
}

int dvStatusChecker::CanBulletNumber() const { return InText() && objectType_ != kNoTextObject ? 1 : 0; }
int dvStatusChecker::CanInsertWithCaret() const { return CanBulletNumber(); }
int dvStatusChecker::CanCellAttribute() const { return objectType_ != kNoTextObject && CellsSelected() ? 1 : 0; }

int dvStatusChecker::CanShape() const
{
    const int kind = info_.selectedKind;
    return kind == 6 || kind == 7 || kind == 9 ? 1 : 0;
}

int dvStatusChecker::CanEdit() const { return info_.state == 1 ? 1 : 0; }

int dvStatusChecker::IsModified()
{
    evCompInterface* engine = ui_engine::Proxy();
    return engine != nullptr ? engine->DocumentModified_Editor() : 0;
}
