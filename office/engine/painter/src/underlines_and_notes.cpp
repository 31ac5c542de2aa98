#include "painter/underlines_and_notes.h"
#include "painter/find_and_go.h"
#include "painter/find_word.h"

#include <algorithm>

#include "ebase/tq_text.h"
#include "ebase/tq_units.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "model/kdw_data.h"
#include "model/kdw_link.h"
#include "model/kdw_page.h"
#include "model/kdw_painter_hooks.h"
#include "painter/coordinates.h"
#include "painter/draw_objects.h"
#include "painter/page_composition.h"
#include "painter/screen_buffers.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"

namespace {

PainterReportCall gPainterReport = nullptr;

constexpr int kWordModeMask = 0xF0;
constexpr int kWordMode = 0x10;
constexpr int kQuietMask = 0xF00;
constexpr int kQuiet = 0x100;

void Report(FennikResultCallback callback, uint32_t request, uint32_t type, const void* payload)
{
    SendPainterReport(callback, request, type, payload);
}

bool SameUnderline(const _tagUnderlineData& u, int32_t page, int32_t left, int32_t right, int32_t top)
{
    return u.page == page && u.left == left && u.right == right && u.top == top && u.bottom == u.top;
}

// UTF-8 of a text in a zeroed buffer of (length + 16) x 2 bytes; null when refused.
char* Utf8Copy(const BString& text)
{
    const int size = (static_cast<int>(text.length()) + 16) * 2;
    auto* bytes = static_cast<char*>(TqCalloc(size, 1));
    if (bytes != nullptr && text.length() > 0) {
        TqWideCharToMultiByte(65001, reinterpret_cast<const uint16_t*>(text.unicode()), static_cast<int>(text.length()),
                              bytes, size - 1);
    }
    return bytes;
}

// `call`'s result while the viewer is idle, under an escape point: 0 when it is not, or when
// an engine stop ends the call.
template <class Call>
int WhileIdle(Painter* painter, Call call)
{
    if (painter == nullptr || PainterEngineBusy()) {
        return 0;
    }
    return FennikEscapePoint(0, call);
}

void SetSlideNote(int index, const BString& note)
{
    if (gpPaint != nullptr) {
        gpPaint->SetSlideNoteString(index, note);
    }
}

}  // namespace

void RegisterPainterReport(PainterReportCall call) { gPainterReport = call; }

void SendPainterReport(FennikResultCallback callback, uint32_t request, uint32_t type, const void* payload)
{
    if (gPainterReport != nullptr) {
        gPainterReport(callback, request, type, 0, payload);
    }
}

int setUnderline_Painter(Painter* painter, int mode, int32_t x1, int32_t y, int32_t x2, int32_t, int32_t width,
                         int32_t kind, uint32_t colour, FennikResultCallback callback)
{
    if (painter->doc == nullptr || painter->page == nullptr) {
        return 0;
    }
    FennikThreadAtom& atom = g_FennikThreadAtom;
    atom.underlineWidth = width;
    atom.underlineKind = kind;
    atom.underlineColour = colour;
    if (painter->underlines == nullptr) {
        painter->underlines = KDWNew<BArray<_tagUnderlineData>>();
        if (painter->underlines == nullptr) {
            return 0;
        }
    }
    const bool wordMode = (mode & kWordModeMask) == kWordMode;
    const int32_t lo = std::min(x1, x2);
    const int32_t hi = std::max(x1, x2);
    const auto pageNumber = static_cast<int32_t>(painter->curPage);
    int32_t left = lo;
    int32_t top = y;
    int32_t right = hi;
    if (!wordMode) {
        const BRect page = PageScreenRect(painter);
        left = Device2twips(lo - page.left, painter->zoom, painter->dpiX);
        top = Device2twips(y - page.top, painter->zoom, painter->dpiY);
        right = Device2twips(hi - page.left, painter->zoom, painter->dpiX);
    }
    BArray<_tagUnderlineData>& list = *painter->underlines;
    for (uint32_t i = 0; i < list.count(); ++i) {
        if (SameUnderline(list[i], pageNumber, left, right, top)) {
            return 0;
        }
    }
    if (list.Add(_tagUnderlineData{painter->underlineCount, pageNumber, 0, left, right, top, top}) == nullptr) {
        return 0;
    }
    ++painter->underlineCount;
    if (!wordMode) {
        const int32_t rect[4] = {left, top, right, top};
        Report(callback, kUnderlineReportRequest, kUnderlineReportType, rect);
    }
    return (mode & kQuietMask) == kQuiet ? 0 : 1;
}

void drawUnderline_Painter(Painter* painter, _tBITMAPINFOHEADER* target)
{
    if (painter->doc == nullptr || painter->page == nullptr || painter->underlineCount == 0 ||
        painter->underlines == nullptr || painter->rotation != 0 || target == nullptr) {
        return;
    }
    TqDC* dc = paintContext_Painter(painter);
    if (bindContext(dc, target) == 0) {
        return;
    }
    const FennikThreadAtom& atom = g_FennikThreadAtom;
    const uint8_t alpha = dc->fillAlpha;
    dc->fillAlpha = 255;
    TqKdwPen pen(atom.underlineKind == 1 ? 4 : 1, atom.underlineWidth, atom.underlineColour);
    TqPen* previous = dc->setPen(&pen);
    const BRect page = PageScreenRect(painter);
    const BArray<_tagUnderlineData>& list = *painter->underlines;
    for (uint32_t i = 0; i < list.count(); ++i) {
        const _tagUnderlineData& u = list[i];
        if (u.page != static_cast<int32_t>(painter->curPage)) {
            continue;
        }
        dc->drawLine(page.left + DeviceX(painter, u.left), page.top + DeviceY(painter, u.top),
                     page.left + DeviceX(painter, u.right), page.top + DeviceY(painter, u.bottom));
    }
    dc->setPen(previous);
    dc->fillAlpha = alpha;
}

int sendMediaLink_Painter(Painter* painter, FennikResultCallback callback)
{
    // The records go however the report ends: an engine stop in the UI's callback included.
    struct MediaLinks {
        BArray<_tagMEDIALINK*> list;
        ~MediaLinks()
        {
            for (uint32_t i = 0; i < list.count(); ++i) {
                TqFree(list[i]->text);
                TqFree(list[i]);
            }
        }
    } owned;
    BArray<_tagMEDIALINK*>& links = owned.list;
    KDWPage* page = painter->page;
    for (int k = 0; page != nullptr && k < page->GetDataSize(); ++k) {
        KDWData* object = page->GetKDWData(static_cast<uint32_t>(k));
        if (object == nullptr || object->GetType() != kKDWMediaLink) {
            continue;
        }
        auto* media = static_cast<KDWMediaLink*>(object);
        auto* link = static_cast<_tagMEDIALINK*>(TqCalloc(1, static_cast<int>(sizeof(_tagMEDIALINK))));
        if (link == nullptr) {
            continue;
        }
        *link = _tagMEDIALINK{media->x,
                              media->y,
                              HeldToInt32(int64_t{media->x} + media->width),
                              HeldToInt32(int64_t{media->y} + media->height),
                              Utf8Copy(media->path),
                              media->mediaKind};
        if (links.Add(link) == nullptr) {
            TqFree(link->text);
            TqFree(link);
        }
    }
    const uintptr_t payload[2] = {links.count() > 0 ? reinterpret_cast<uintptr_t>(&links[0]) : 0, links.count()};
    Report(callback, kMediaLinkReportRequest, kMediaLinkReportType, payload);
    return 1;
}

BString Painter::GetSlideNoteString(int32_t n) const
{
    for (uint32_t i = 0; slideNotes != nullptr && i < slideNotes->count(); ++i) {
        if ((*slideNotes)[i]->slide == n) {
            return (*slideNotes)[i]->text;
        }
    }
    return BString();
}

void Painter::SetSlideNoteString(int32_t n, const BString& text)
{
    if (slideNotes == nullptr) {
        slideNotes = KDWNew<BArray<_tagSlideNoteString*>>();
        if (slideNotes == nullptr) {
            return;
        }
    }
    for (uint32_t i = 0; i < slideNotes->count(); ++i) {
        _tagSlideNoteString* entry = (*slideNotes)[i];
        if (entry->slide == n) {
            if (!(entry->text == text)) {
                entry->text = text;
            }
            return;
        }
    }
    _tagSlideNoteString* entry = KDWNew<_tagSlideNoteString>(_tagSlideNoteString{n, text});
    if (entry != nullptr && slideNotes->Add(entry) == nullptr) {
        KDWDelete(entry);
    }
}

void freeUnderlinesAndNotes(Painter* painter)
{
    KDWDelete(painter->underlines);
    painter->underlines = nullptr;
    painter->underlineCount = 0;
    if (painter->slideNotes != nullptr) {
        for (uint32_t i = 0; i < painter->slideNotes->count(); ++i) {
            KDWDelete((*painter->slideNotes)[i]);
        }
        KDWDelete(painter->slideNotes);
        painter->slideNotes = nullptr;
    }
}

void InstallPainterModelHooks()
{
    gKDWPainterHooks.setSlideNoteString = SetSlideNote;
    InstallFindModelHooks();
}

int B_DrawUnderline(Painter* painter, const int32_t* v, FennikResultCallback callback)
{
    return WhileIdle(painter, [&] {
        return setUnderline_Painter(painter, v[0], v[1], v[2], v[3], v[4], v[5], v[6], static_cast<uint32_t>(v[7]),
                                    callback);
    });
}

int B_SendMediaLink(Painter* painter, FennikResultCallback callback)
{
    return WhileIdle(painter, [&] { return sendMediaLink_Painter(painter, callback); });
}
