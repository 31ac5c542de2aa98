#include "painter/text_player.h"

#include <algorithm>
#include <cstring>

#include "ebase/euckrcodec.h"
#include "ebase/tq_units.h"
#include "fonts/bfont.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_pen.h"
#include "model/kdw_data.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "model/kdw_text.h"
#include "painter/coordinates.h"
#include "painter/document_globals.h"
#include "painter/draw_objects.h"
#include "painter/find_word.h"
#include "painter/page_reading.h"
#include "painter/screen_buffers.h"
#include "painter/sheet_cells.h"
#include "painter/zoom.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"

namespace {

constexpr uint16_t kPlayerViewFlags = 0x21;
constexpr int16_t kDefaultFont = 25;
constexpr int16_t kDefaultSpeed = 3;
constexpr int32_t kStripMargin = 30;
constexpr int32_t kDotSize = 5;

// Where the scroll stands within the current character (-1: at the scrolled offset); one
// value for the whole system, as the player is one.
int32_t gScrollPosition = -1;

bool PlayerOn(const Painter* painter) { return (painter->viewFlags & kViewTextPlayer) != 0; }

int16_t FontSize(const Painter* painter)
{
    const int16_t size = painter->playerFontHeight;
    return size >= kPlayerSmallestFont && size <= kPlayerLargestFont ? size : kDefaultFont;
}

int16_t Speed(const Painter* painter)
{
    const int16_t speed = painter->playerSpeed;
    return speed >= kPlayerFastest && speed <= kPlayerSlowest ? speed : kDefaultSpeed;
}

bool IsSpace(uint16_t c) { return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D || c == 0xA0 || c == 0x3000; }

// The text without the white space at either end.
BString Stripped(const BString& all)
{
    uint32_t first = 0;
    uint32_t end = all.length();
    while (first < end && IsSpace(all.unicode()[first].unicode)) {
        ++first;
    }
    while (end > first && IsSpace(all.unicode()[end - 1].unicode)) {
        --end;
    }
    return all.mid(first, end - first);
}

// The characters of the runs, without the white space at either end.
BString StrippedText(const BArray<uint16_t>* const* runs, int count)
{
    BString all;
    for (int r = 0; r < count; ++r) {
        const BArray<uint16_t>& chars = *runs[r];
        for (uint32_t i = 0; i < chars.count() && chars[i] != 0; ++i) {
            all += BChar(chars[i]);
        }
    }
    return Stripped(all);
}

BString LineText(KDWData* data)
{
    const BArray<uint16_t>* runs[64];
    int count = 0;
    if (data->GetType() == kKDWTextLine) {
        const auto* line = static_cast<const KDWTextLine*>(data);
        for (uint32_t r = 0; r < line->runs.count() && count < 64; ++r) {
            runs[count++] = &line->runs[r]->chars;
        }
        return StrippedText(runs, count);
    }
    return GetBitmapText_Player(data);
}

// The device size of a text line's first run's font; 0 without runs.
int32_t FirstRunFontSize(const Painter* painter, const KDWTextLine* line)
{
    if (line->runs.count() == 0 || painter->doc == nullptr) {
        return 0;
    }
    const int32_t id = line->runs[0]->fontId;
    const int16_t size = id >= 0 && static_cast<uint32_t>(id) < painter->doc->fonts.count()
                             ? painter->doc->fonts[static_cast<uint32_t>(id)].size
                             : 0;
    return DeviceY(painter, size);
}

bool Overlaps(int32_t top, int32_t bottom, int32_t bandTop, int32_t bandBottom)
{
    if (bandBottom == bandTop) {
        ++bandBottom;  // a band of no height is one row
    }
    return top < bandBottom && bottom >= bandTop;
}

bool InBand(Painter* painter, KDWData* data, int32_t top, int32_t bottom)
{
    return data->GetType() == kKDWTextLine ? rectInTextlineY_Painter(painter, data, top, bottom) != 0
                                           : rectInBitmapTextlineY_Painter(painter, data, top, bottom) != 0;
}

bool IsPlayedLine(KDWData* data)
{
    return data->GetType() == kKDWTextLine || data->GetType() == kKDWBitmapFontTextLine;
}

TqDC* BoundContext(Painter* painter, _tBITMAPINFOHEADER* target)
{
    TqDC* dc = paintContext_Painter(painter);
    return dc != nullptr && target != nullptr && bindContext(dc, target) != 0 ? dc : nullptr;
}

// The page bitmap's offset on the screen: the page is centred where it is smaller.
int32_t CentringY(Painter* painter)
{
    return std::max(0, (gnLCDHeight - getDocZoomHeight(painter, painter->zoom, 1)) / 2);
}
int32_t CentringX(Painter* painter)
{
    return std::max(0, (gnLCDWidth - getDocZoomWidth(painter, painter->zoom, 1)) / 2);
}

}  // namespace

TextPlayer* alloc_Player(Painter* painter)
{
    if (painter->player == nullptr) {
        painter->player = KDWNew<TextPlayer>();
    }
    return painter->player;
}

void free_Player(Painter* painter)
{
    if (painter->player == nullptr) {
        return;
    }
    Close_Player(painter);
    KDWDelete(painter->player);
    painter->player = nullptr;
}

void InitDrawData_Player(Painter* painter)
{
    TextPlayer& player = *painter->player;
    free_TqBitmap(&player.draw.bitmap);
    player.draw.strip = BRect();
    player.draw.textRect = BRect();
    player.draw.text = BString();
    player.draw.averageWidth = 0;
    player.draw.charsLeft = 0;
    player.draw.scrolled = 0;
    player.stripX = player.stripY = -1;
    gScrollPosition = -1;
}

int Init_Player(Painter* painter)
{
    TextPlayer* player = alloc_Player(painter);
    if (player == nullptr) {
        return 0;
    }
    player->savedViewFlags = painter->viewFlags;
    player->savedZoom = painter->zoom;
    player->savedRotation = painter->rotation;
    player->savedTopRow = painter->sheetTopRow;
    player->savedLeftCol = painter->sheetLeftCol;
    player->savedView = painter->ptView;
    painter->sheetTopRow = painter->sheetLeftCol = 0;
    // The fit zoom of the view as it plays: unturned, less the player's strip.
    painter->viewFlags = kPlayerViewFlags;
    painter->rotation = 0;
    painter->zoom = static_cast<int16_t>(getPageZoomScale_Painter(painter, kFitPage));
    painter->ptView = BPoint(0, 0);
    painter->playerFontHeight = FontSize(painter);
    painter->playerSpeed = Speed(painter);
    SetFontHeight_Player(painter, painter->playerFontHeight);
    InitDrawData_Player(painter);
    reloadPage_Painter(painter);
    NewPage_Player(painter);
    return 1;
}

void End_Player(Painter* painter)
{
    TextPlayer* player = painter->player;
    if (!PlayerOn(painter) || player == nullptr) {
        return;
    }
    painter->viewFlags = player->savedViewFlags;
    painter->rotation = player->savedRotation;
    painter->zoom = player->savedZoom;
    painter->sheetTopRow = player->savedTopRow;
    painter->sheetLeftCol = player->savedLeftCol;
    painter->ptView = player->savedView;
    if (painter->layout != nullptr) {
        const bool turned = painter->rotation == 90 || painter->rotation == 270;
        painter->layout->screenRect = BRect(0, 0, turned ? gnLCDHeight : gnLCDWidth, turned ? gnLCDWidth : gnLCDHeight);
    }
    painter->zoomCenterX = painter->zoomCenterY = -1;
    free_Player(painter);
    reloadPage_Painter(painter);
}

void DeleteStringAll_Player(Painter* painter)
{
    BArray<BString*>& pieces = painter->player->pieces;
    for (uint32_t i = 0; i < pieces.count(); ++i) {
        KDWDelete(pieces[i]);
    }
    pieces.resize(0);
}

void DeleteDataArray_Player(Painter* painter)
{
    TextPlayer& player = *painter->player;
    for (uint32_t i = 0; i < player.made.count(); ++i) {
        KDWDelete(player.made[i]);
    }
    player.made.resize(0);
    player.sources.resize(0);
}

void Close_Player(Painter* painter)
{
    TextPlayer* player = painter->player;
    if (player == nullptr) {
        return;
    }
    player->state = kPlayerIdle;
    player->index = 0;
    DeleteStringAll_Player(painter);
    DeleteDataArray_Player(painter);
    InitDrawData_Player(painter);
}

void NewPage_Player(Painter* painter)
{
    if (painter->player == nullptr) {
        return;
    }
    Close_Player(painter);
}

BString GetBitmapText_Player(KDWData* data)
{
    const auto* line = static_cast<const KDWBitmapFontTextLine*>(data);
    const BArray<uint16_t>* runs[64];
    int count = 0;
    for (uint32_t r = 0; r < line->runs.count() && count < 64; ++r) {
        runs[count++] = &line->runs[r]->chars;
    }
    return StrippedText(runs, count);
}

int rectInTextlineY_Painter(Painter* painter, KDWData* data, int32_t top, int32_t bottom)
{
    const auto* line = static_cast<const KDWTextLine*>(data);
    if (line->runs.count() == 0) {
        return 0;
    }
    const int32_t lineBottom = DeviceY(painter, line->y);
    return Overlaps(lineBottom - FirstRunFontSize(painter, line), lineBottom, top, bottom) ? 1 : 0;
}

int rectInBitmapTextlineY_Painter(Painter* painter, KDWData* data, int32_t top, int32_t bottom)
{
    const int32_t lineTop = DeviceY(painter, data->y);
    return Overlaps(lineTop, lineTop + DeviceY(painter, data->height), top, bottom) ? 1 : 0;
}

namespace {

// A row's height or a column's width in twips: its size record's (0 hidden or damaged), or
// the sheet's default.
int64_t CellSpan(Painter* painter, uint32_t index, bool row, int16_t standard)
{
    const KDWRCInfo* info = index <= INT32_MAX ? (row ? getRowInfo_Painter(painter, static_cast<int>(index))
                                                      : getColInfo_Painter(painter, static_cast<int>(index)))
                                               : nullptr;
    if (info == nullptr) {
        return std::max<int16_t>(standard, 0);
    }
    return info->hidden != 0 || info->size < 0 ? 0 : info->size;
}

// A sheet's non-empty cells as pieces, each with a text line made at the cell's left and
// row top (twips) for its source. By region: the pieces before the first row whose top lies
// below the band's top minus its height are counted; -1 when that row has none.
int SheetPieces(Painter* painter, const KDWSheet* sheet, int32_t bandTop, bool byRegion, int16_t& before)
{
    TextPlayer& player = *painter->player;
    int64_t rowTop = 0;
    for (uint32_t r = 0; r < sheet->rows.count(); ++r) {
        const int64_t height = CellSpan(painter, r, true, sheet->defaultRowHeight);
        const bool inBand =
            byRegion && DeviceY(painter, HeldToInt32(rowTop)) > bandTop - DeviceY(painter, HeldToInt32(height));
        const KDWRow* cells = sheet->rows[r];
        int64_t left = 0;
        for (uint32_t c = 0; cells != nullptr && c < cells->cells.count(); ++c) {
            const KDWCell* cell = cells->cells[c];
            const BString text = cell != nullptr ? Stripped(cell->text) : BString();
            const int64_t width = CellSpan(painter, c, false, sheet->defaultColWidth);
            if (text.length() != 0) {
                if (inBand) {
                    return 1;
                }
                if (byRegion) {
                    ++before;
                } else {
                    auto* line = KDWNew<KDWTextLine>();
                    if (line == nullptr || player.made.Add(line) == nullptr) {
                        KDWDelete(line);
                        return 0;
                    }
                    line->x = HeldToInt32(left);
                    line->y = HeldToInt32(rowTop);
                    auto* piece = KDWNew<BString>(text);
                    if (piece == nullptr || player.pieces.Add(piece) == nullptr) {
                        KDWDelete(piece);
                        return 0;
                    }
                    if (player.sources.Add(line) == nullptr) {
                        return 0;
                    }
                }
            }
            left += width;
        }
        if (inBand) {
            return -1;
        }
        rowTop += height;
    }
    return byRegion ? -1 : 1;
}

}  // namespace

int SetData_Player(Painter* painter, int32_t top, int32_t bottom, int byRegion)
{
    TextPlayer& player = *painter->player;
    KDWPage* page = painter->page;
    if (byRegion == 0) {
        DeleteStringAll_Player(painter);
        DeleteDataArray_Player(painter);
        player.index = 0;
    }
    if (page == nullptr) {
        return 0;
    }
    int16_t before = 0;
    for (int i = 0; i < page->GetDataSize(); ++i) {
        KDWData* data = page->dataObjects[i];
        if (data != nullptr && data->GetType() == kKDWSheet) {
            const int made = SheetPieces(painter, static_cast<const KDWSheet*>(data), top, byRegion != 0, before);
            if (byRegion != 0 && made == 1) {
                player.index = before;
                return 1;
            }
            if (byRegion == 0 && made == 0) {
                DeleteStringAll_Player(painter);
                DeleteDataArray_Player(painter);
                return 0;
            }
            continue;
        }
        if (!IsPlayedLine(data)) {
            continue;
        }
        const BString text = LineText(data);
        if (text.length() == 0) {
            continue;
        }
        if (byRegion != 0) {
            if (InBand(painter, data, top, bottom)) {
                player.index = before;
                return 1;
            }
            ++before;
            continue;
        }
        auto* piece = KDWNew<BString>(text);
        if (piece == nullptr || player.pieces.Add(piece) == nullptr) {
            KDWDelete(piece);
            return 0;
        }
        if (player.sources.Add(data) == nullptr) {
            DeleteStringAll_Player(painter);
            DeleteDataArray_Player(painter);
            return 0;
        }
    }
    return byRegion != 0 ? 0 : 1;
}

void SetFontHeight_Player(Painter* painter, int16_t size)
{
    painter->playerFontHeight = size;
    if (painter->player != nullptr) {
        painter->player->stripHeight = static_cast<int16_t>(2 * size);
    }
}

void ChangeSizeInfo_Player(Painter* painter, int32_t textWidth)
{
    TextPlayer& player = *painter->player;
    player.draw.strip = BRect(0, gnLCDHeight - player.stripHeight, textWidth + gnLCDWidth + kStripMargin, gnLCDHeight);
    player.draw.textRect = BRect(0, 0, textWidth, player.stripHeight);
}

int DrawBitmapData_Painter(Painter* painter)
{
    TextPlayer& player = *painter->player;
    free_TqBitmap(&player.draw.bitmap);
    const int32_t width = player.draw.strip.right - player.draw.strip.left;
    const int32_t height = player.stripHeight;
    if (createBitmap_TqBitmap(&player.draw.bitmap, width, height) == 0) {
        return 0;
    }
    TqDC* dc = BoundContext(painter, player.draw.bitmap.dib);
    if (dc == nullptr) {
        return 0;
    }
    dc->ncFillSolidRect(nullptr, 0, 0, width - 1, height - 1, 0, 0, 0);
    BFont font;
    font.setFontAttribute(FontSize(painter), 0, 0, 255, 255, 0, 1000);
    BFont* previous = dc->setFont(&font);
    dc->drawChars(player.draw.text, height, height / 2 - FontSize(painter) / 2, nullptr);
    dc->setFont(previous);
    // The white rules above and below the text.
    dc->ncFillSolidRect(nullptr, 0, 1, width - 1, 1, 255, 255, 255);
    dc->ncFillSolidRect(nullptr, 0, height - 1, width - 1, height - 1, 255, 255, 255);
    return 1;
}

int SetDrawData_Player(Painter* painter)
{
    TextPlayer& player = *painter->player;
    if (player.index < 0 || static_cast<uint32_t>(player.index) >= player.pieces.count()) {
        return 0;
    }
    player.draw.text = *player.pieces[static_cast<uint32_t>(player.index)];
    BFont font;
    font.setFontAttribute(FontSize(painter), 0, 0, 255, 255, 0, 1000);
    const int32_t width = font.getStringWidth(&player.draw.text);
    const int32_t n = static_cast<int32_t>(player.draw.text.length());
    player.draw.averageWidth = static_cast<int16_t>(n > 0 ? width / n : 0);
    ChangeSizeInfo_Player(painter, width);
    const int drawn = DrawBitmapData_Painter(painter);
    player.draw.charsLeft = static_cast<int16_t>(n + 1);
    player.draw.scrolled = 0;
    gScrollPosition = -1;
    return drawn;
}

int PlayPause_Player(Painter* painter)
{
    TextPlayer& player = *painter->player;
    switch (player.state) {
        case kPlayerIdle: SetData_Player(painter, 0, gnLCDHeight, 0); [[fallthrough]];
        case kPlayerComplete:
            SetDrawData_Player(painter);
            player.state = kPlayerPlaying;
            return 1;
        case kPlayerPaused: player.state = kPlayerPlaying; return 1;
        default: player.state = kPlayerPaused; return 0;
    }
}

int DrawCurrentText_Player(Painter* painter)
{
    TextPlayer& player = *painter->player;
    player.ticked = 0;
    if (player.state != kPlayerPlaying || player.index < 0 ||
        static_cast<uint32_t>(player.index) >= player.pieces.count()) {
        return -1;
    }
    player.stripX = player.stripY = -1;
    PlayerDrawData& draw = player.draw;
    if (draw.charsLeft > 0) {
        player.ticked = 1;
        if (gScrollPosition == -1) {
            gScrollPosition = draw.scrolled;
        }
        player.stripX = static_cast<int16_t>(-gScrollPosition);
        player.stripY = static_cast<int16_t>(draw.strip.bottom - player.stripHeight);
        gScrollPosition += 6 - Speed(painter);
        if (gScrollPosition >= draw.scrolled + draw.averageWidth) {
            draw.scrolled = static_cast<int16_t>(draw.scrolled + draw.averageWidth);
            --draw.charsLeft;
            gScrollPosition = -1;
        }
        return 1;
    }
    if (static_cast<uint32_t>(player.index + 1) < player.pieces.count()) {
        ++player.index;
        SetDrawData_Player(painter);
        return 2;
    }
    player.index = 0;
    player.state = kPlayerComplete;
    return -1;
}

int StartByRegion_Player(Painter* painter, int32_t y1, int32_t y2)
{
    TextPlayer& player = *painter->player;
    if (player.pieces.count() == 0) {
        SetData_Player(painter, 0, gnLCDHeight, 0);
    }
    const int32_t offset = CentringY(painter);
    if (SetData_Player(painter, std::min(y1, y2) - offset, std::max(y1, y2) - offset, 1) == 0) {
        return 0;
    }
    SetDrawData_Player(painter);
    player.state = kPlayerPaused;
    return 1;
}

int OffsetCurTextIndex_Player(Painter* painter, int step)
{
    TextPlayer& player = *painter->player;
    const int count = static_cast<int>(player.pieces.count());
    if (player.state == kPlayerIdle || count == 0 || (step < 0 && player.index == 0) ||
        (step > 0 && player.index >= count - 1)) {
        return 0;
    }
    const int16_t wanted = static_cast<int16_t>(std::clamp(player.index + step, 0, count - 1));
    if (wanted == player.index) {
        return 2;
    }
    player.index = wanted;
    SetDrawData_Player(painter);
    return 1;
}

int Fast_Player(Painter* painter)
{
    if (Speed(painter) <= kPlayerFastest) {
        return 2;
    }
    painter->playerSpeed = static_cast<int16_t>(Speed(painter) - 1);
    return 1;
}

int Slow_Player(Painter* painter)
{
    if (Speed(painter) >= kPlayerSlowest) {
        return 2;
    }
    painter->playerSpeed = static_cast<int16_t>(Speed(painter) + 1);
    return 1;
}

namespace {

int ChangeFont(Painter* painter, int step)
{
    const int16_t now = FontSize(painter);
    if ((step < 0 && now <= kPlayerSmallestFont) || (step > 0 && now >= kPlayerLargestFont)) {
        return 2;
    }
    const int16_t size = std::clamp<int16_t>(static_cast<int16_t>(now + step), kPlayerSmallestFont, kPlayerLargestFont);
    SetFontHeight_Player(painter, size);
    SetDrawData_Player(painter);
    return 1;
}

}  // namespace

int BigChar_Player(Painter* painter) { return ChangeFont(painter, 2); }
int SmallChar_Player(Painter* painter) { return ChangeFont(painter, -2); }

int CompletePlay_Player(Painter* painter)
{
    TextPlayer& player = *painter->player;
    if (player.state == kPlayerComplete) {
        return -1;
    }
    player.stripX = player.stripY = -1;
    player.state = kPlayerComplete;
    player.index = 0;
    return 1;
}

const char* GetCurrentText_Player(Painter* painter)
{
    TextPlayer& player = *painter->player;
    if (player.index < 0 || static_cast<uint32_t>(player.index) >= player.pieces.count()) {
        return nullptr;
    }
    int length = 0;
    char* bytes = fromUnicode(*player.pieces[static_cast<uint32_t>(player.index)], length);
    if (bytes == nullptr) {
        return nullptr;
    }
    const size_t n = std::min(static_cast<size_t>(std::max(length, 0)), sizeof(player.text) - 1);
    std::memcpy(player.text, bytes, n);
    player.text[n] = '\0';
    TqFree(bytes);
    return player.text;
}

void DrawPoint_Play(Painter* painter)
{
    TextPlayer* player = painter->player;
    if (player == nullptr || (player->state != kPlayerPaused && player->state != kPlayerPlaying) || player->index < 0 ||
        static_cast<uint32_t>(player->index) >= player->sources.count()) {
        return;
    }
    KDWData* source = player->sources[static_cast<uint32_t>(player->index)];
    _tBITMAPINFOHEADER* target = painter->screenFromUI != 0 ? getScreenBitmapFromUI(painter) : painter->screenBitmap;
    TqDC* dc = BoundContext(painter, target);
    if (dc == nullptr) {
        return;
    }
    int32_t x = DeviceX(painter, source->x) + CentringX(painter);
    int32_t y = DeviceY(painter, source->y) + CentringY(painter);
    if (source->GetType() == kKDWTextLine) {
        y -= FirstRunFontSize(painter, static_cast<const KDWTextLine*>(source));
    }
    TqKdwBrush red(255, 0, 0);
    TqPen none(5, 0, 255, 0, 0);
    TqKdwBrush* previousBrush = dc->setBrush(&red);
    TqPen* previousPen = dc->setPen(&none);
    dc->fillEllipse(x, y, x + kDotSize, y + kDotSize);
    dc->setBrush(previousBrush);
    dc->setPen(previousPen);
}

int drawPlayData_Painter(Painter* painter)
{
    const TextPlayer* player = painter->player;
    if ((painter->viewFlags & kViewTextPlayer) == 0 || player == nullptr) {
        return 0;
    }
    _tBITMAPINFOHEADER* screen = painter->screenFromUI != 0 ? getScreenBitmapFromUI(painter) : painter->screenBitmap;
    const _tBITMAPINFOHEADER* strip = player->draw.bitmap.dib;
    if (player->stripX != -1 && player->stripY != -1 && strip != nullptr && screen != nullptr) {
        BitBltDDB(screen, player->stripX, DibHeight(screen) - DibHeight(strip), strip, 0, 0, DibWidth(strip),
                  DibHeight(strip), 0xFFFFFFFFu);
    }
    return 1;
}

void drawPlayPoint_Painter(Painter* painter)
{
    if ((painter->viewFlags & kViewTextPlayer) != 0 && painter->player != nullptr) {
        DrawPoint_Play(painter);
    }
}

// ---- the engine's entries ----

namespace {

// The player's calls run only on the idle viewer with the player on and its record made.
TextPlayer* Playing(Painter* painter)
{
    return painter != nullptr && !PainterEngineBusy() && PlayerOn(painter) ? painter->player : nullptr;
}

int LimitAnswer(int result) { return result == 2 ? 2 : 1; }

// A player call on the idle viewer with the player on, under an escape point.
template <class Result, class Call>
Result RunPlayerCall(Painter* painter, Result refusal, Call call)
{
    if (Playing(painter) == nullptr) {
        return refusal;
    }
    return FennikEscapePoint(refusal, [painter, &call] { return call(painter); });
}

}  // namespace

extern "C" {

// Each call runs with an escape point: a heap refusal ends it with its refusal value.
int B_InitPlayer(Painter* painter)
{
    if (painter == nullptr || PainterEngineBusy() || painter->doc == nullptr || PlayerOn(painter) ||
        painter->filterMode == 16) {
        return 0;
    }
    return FennikEscapePoint(0, [painter] { return Init_Player(painter); });
}

int B_StartPausePlay(Painter* painter) { return RunPlayerCall(painter, 0, PlayPause_Player); }
int B_OnGoingPlay(Painter* painter)
{
    return RunPlayerCall(painter, 0, [](Painter* p) { return DrawCurrentText_Player(p) == -1 ? 2 : 1; });
}
int B_FastPlay(Painter* painter)
{
    return RunPlayerCall(painter, 0, [](Painter* p) { return LimitAnswer(Fast_Player(p)); });
}
int B_SlowPlay(Painter* painter)
{
    return RunPlayerCall(painter, 0, [](Painter* p) { return LimitAnswer(Slow_Player(p)); });
}
int B_LargeFontPlay(Painter* painter)
{
    return RunPlayerCall(painter, 0, [](Painter* p) { return LimitAnswer(BigChar_Player(p)); });
}
int B_SmallFontPlay(Painter* painter)
{
    return RunPlayerCall(painter, 0, [](Painter* p) { return LimitAnswer(SmallChar_Player(p)); });
}
int B_NextLinePlay(Painter* painter)
{
    return RunPlayerCall(painter, 0, [](Painter* p) { return OffsetCurTextIndex_Player(p, 1); });
}
int B_PrevLinePlay(Painter* painter)
{
    return RunPlayerCall(painter, 0, [](Painter* p) { return OffsetCurTextIndex_Player(p, -1); });
}
int B_StartByRegionPlay(Painter* painter, int32_t y1, int32_t y2)
{
    return RunPlayerCall(painter, 0, [y1, y2](Painter* p) { return StartByRegion_Player(p, y1, y2); });
}
int B_CompletePlay(Painter* painter) { return RunPlayerCall(painter, 0, CompletePlay_Player); }
const char* B_GetPlayText(Painter* painter)
{
    return RunPlayerCall(painter, static_cast<const char*>(nullptr), GetCurrentText_Player);
}

int B_PlayerStatus(Painter* painter)
{
    const TextPlayer* player = Playing(painter);
    if (player == nullptr) {
        return 0;
    }
    switch (player->state) {
        case kPlayerPlaying: return 1;
        case kPlayerPaused: return 2;
        case kPlayerComplete: return -1;
        default: return 0;
    }
}

int B_PlayInfo(Painter* painter)
{
    const TextPlayer* player = Playing(painter);
    if (player == nullptr) {
        return -1;
    }
    const int16_t speed = Speed(painter);
    const int16_t size = FontSize(painter);
    int info = player->state == kPlayerPlaying ? 0x1 : 0;
    info |= speed == kPlayerFastest ? 0x20 : (speed < kPlayerSlowest ? 0x10 : 0);
    info |= size == kPlayerLargestFont ? 0x200 : (size > kPlayerSmallestFont ? 0x100 : 0);
    return info;
}

int B_EndPlayer(Painter* painter)
{
    return RunPlayerCall(painter, 0, [](Painter* p) {
        End_Player(p);
        return 1;
    });
}

}  // extern "C"
