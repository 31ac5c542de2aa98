// The results of searches, screen changes and the sheet editor.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/painter_link.h"
#include "engine/results.h"
#include "painter/find_and_go.h"

namespace {

// The event's 16-bit and 8-bit parameters by their position in the event record.
uint16_t EventHalf(const _tagBASEEVENTTYPE* event, int position)
{
    uint16_t value = 0;
    const int offset = static_cast<int>(sizeof(_tagBASEEVENTTYPE)) + position - 12;
    if (offset + static_cast<int>(sizeof value) <= event->size) {
        std::memcpy(&value, reinterpret_cast<const char*>(event) + offset, sizeof value);
    }
    return value;
}

uint8_t EventByte(const _tagBASEEVENTTYPE* event, int position)
{
    const int offset = static_cast<int>(sizeof(_tagBASEEVENTTYPE)) + position - 12;
    return offset < event->size ? static_cast<uint8_t>(reinterpret_cast<const char*>(event)[offset]) : 0;
}

struct SheetResultRow {
    uint16_t first;
    uint16_t last;
    int32_t type;  // -1: the event code itself; else the type of `first` (one for one above it)
    bool oneForOne;
};

constexpr SheetResultRow kSheetResultRows[] = {
    {30, 30, 37, false},    {256, 256, 256, false}, {257, 257, -1, false},  {261, 261, 512, false},
    {262, 262, 261, false}, {263, 263, 262, false}, {307, 307, 262, false}, {264, 264, 263, false},
    {265, 271, 264, false}, {272, 272, 265, false}, {273, 273, 266, false}, {275, 283, 268, true},
    {284, 284, 277, false}, {285, 288, 278, true},  {289, 289, 282, false}, {306, 306, 282, false},
    {294, 294, 287, false}, {299, 299, 293, false}, {309, 309, 293, false}, {302, 302, 296, false},
    {303, 303, 297, false}, {768, 792, -1, false},
};

int32_t SheetResultType(uint16_t code)
{
    for (const SheetResultRow& row : kSheetResultRows) {
        if (code >= row.first && code <= row.last) {
            if (row.type < 0) {
                return code;
            }
            return row.oneForOne ? row.type + (code - row.first) : row.type;
        }
    }
    return -1;
}

// The event's values that some sheet results pass on in the record's 16-bit fields.
void PassEventValues(const _tagBASEEVENTTYPE* event, _tagFENNIKSHEETEDITORRESULT& record)
{
    switch (event->eventCode) {
        case 272:
        case 273:
        case 284:
        case 777:
        case 780:
        case 781: record.second = static_cast<int16_t>(EventHalf(event, 12)); break;
        case 773: record.second = static_cast<int16_t>(EventHalf(event, 14)); break;
        case 778:
        case 779:
            record.second = static_cast<int16_t>(EventHalf(event, 12));
            record.third = EventByte(event, 14);
            break;
        case 782:
        case 783:
            record.second = static_cast<int16_t>(EventHalf(event, 12));
            record.third = EventByte(event, 15);
            break;
        default: break;
    }
}

}  // namespace

extern "C" {

void Send_Fennik_SearchResult(const _tagBASEEVENTTYPE* event, int code)
{
    if (event == nullptr || Tqcontext.previewActive != 0) {
        return;
    }
    const FennikThreadAtom& atom = g_FennikThreadAtom;
    FennikSearchPayload payload{code, {}, {}};
    switch (code) {
        case 32:
            payload.values[0] = atom.searchStartPage;
            payload.values[1] = atom.searchCount;
            payload.values[2] = atom.searchState;
            break;
        case 49: payload.values[0] = gpPaint != nullptr ? gpPaint->replaceCount : 0; break;
        case 3:
        case 17:
        case 48:
        case 64:  // the first search hit: none without the page painter
            break;
        default:
            payload.values[0] = gpPaint != nullptr ? gpPaint->curPage : 0;
            payload.values[1] = B_GetPageCount();
            if (code == kFindShown && gpPaint != nullptr && !gpPaint->findHitBox.IsEmpty()) {
                const BRect& box = gpPaint->findHitBox;
                const int32_t corners[4] = {box.left, box.top, box.right, box.bottom};
                std::copy(std::begin(corners), std::end(corners), payload.hitBox);
            }
            break;
    }
    DeliverResult(event->callback, {event->requestCode, kResultSearch, 0, &payload});
}

void Send_Fennik_ScreenCapture(const _tagBASEEVENTTYPE* event)
{
    if (event != nullptr && Tqcontext.previewActive == 0) {
        FennikCodePayload payload{event->requestCode};
        DeliverResult(event->callback, {kResultRequestScreenCapture, kResultScreenCapture, 0, &payload});
    }
}

void Send_Fennik_ChangeScreenResult(const _tagBASEEVENTTYPE* event, int code)
{
    if (event == nullptr || Tqcontext.previewActive != 0) {
        return;
    }
    const auto* screen = reinterpret_cast<const FennikScreenEvent*>(event);
    FennikChangeScreenPayload payload{};
    uint32_t type = kResultChangeScreen;
    if (event->requestCode == kResultRequestChangeScreen) {
        type = kResultChangeScreenFor44;
        payload.words[0] = code;
        payload.words[1] = screen->width;
        payload.words[2] = screen->height;
        payload.words[3] = gpPaint != nullptr ? gpPaint->rotation : 0;
        payload.screenMode = screen->value16;
    } else {
        payload.words[0] = screen->width;
        payload.words[1] = screen->height;
        payload.words[2] = code;
    }
    DeliverResult(event->callback, {event->requestCode, type, 0, &payload});
}

void Send_Fennik_SheetEditorResult(const _tagBASEEVENTTYPE* event, _tagFENNIKSHEETEDITORRESULT* record, int result)
{
    if (event == nullptr || record == nullptr) {
        return;
    }
    const int32_t type = SheetResultType(event->eventCode);
    if (type < 0) {
        return;
    }
    record->code = result;
    PassEventValues(event, *record);
    DeliverResult(event->callback, {event->requestCode, static_cast<uint32_t>(type), 0, record});
}

void Send_Fennik_TableActionResult(const _tagBASEEVENTTYPE* event, const _tagFENNIKEVENTPROCESS* record, int value)
{
    if (event == nullptr || record == nullptr) {
        return;
    }
    FennikCodePayload payload{value};
    DeliverResult(event->callback, {record->request, record->type, record->detail, &payload});
}

const void* B_GetImageBufferFrame(int* width, int* height)
{
    if (gpPaint == nullptr) {
        return nullptr;
    }
    const auto swap = static_cast<int>(g_FennikThreadAtom.settings.swappedOutputPixels);
    return GetImageBufferFrame_Painter(gpPaint, swap, width, height);
}

void COM_Send_Fennik_SearchResult(_tagBASEEVENTTYPE event, int code)
{
    MakeOSCall(Tqcontext, [&event, code] { Send_Fennik_SearchResult(&event, code); });
}

void COM_Send_Fennik_ChangeScreenResult(FennikScreenEvent event, int code)
{
    MakeOSCall(Tqcontext, [&event, code] { Send_Fennik_ChangeScreenResult(&event.header, code); });
}

}  // extern "C"
