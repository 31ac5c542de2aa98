#include "model/kdw_composer.h"

#include <algorithm>
#include <cstring>

#include "kdw_lists.h"
#include "model/kdw_image.h"
#include "model/kdw_link.h"
#include "model/kdw_template.h"
#include "model/kdw_text.h"

KDWData* KDWCreateData(uint8_t kind)
{
    switch (kind) {
        case kKDWTextLine: return KDWNew<KDWTextLine>();
        case kKDWImageInfo: return KDWNew<KDWImageInfo>();
        case kKDWGraph: return KDWNew<KDWGraph>();
        case kKDWSheet: return KDWNew<KDWSheet>();
        case kKDWPolyData: return KDWNew<KDWPolyData>();
        case kKDWBookMark: return KDWNew<KDWBookMark>();
        case kKDWEmbedPage: return KDWNew<KDWEmbedPage>();
        case kKDWBitmapFontTextLine: return KDWNew<KDWBitmapFontTextLine>();
        case kKDWTextImageInfo: return KDWNew<KDWTextImageInfo>();
        case kKDWCacheImageInfo: return KDWNew<KDWCacheImageInfo>();
        case kKDWTemplate: return KDWNew<KDWTemplate>();
        case kKDWTemplateGroup: return KDWNew<KDWTemplateGroup>();
        case kKDWCurveData: return KDWNew<KDWCurveData>();
        case kKDWDirectDraw: return KDWNew<KDWDirectDraw>();
        case kKDWPdfContent: return KDWNew<KDWPdfContent>();
        case kKDWPdfObject: return KDWNew<KDWPdfObject>();
        case kKDWTag: return KDWNew<KDWTag>();
        case kKDWMediaLink: return KDWNew<KDWMediaLink>();
        default: return nullptr;
    }
}

namespace {

// Hands `record` to its owner through `insert`; frees it when the owner cannot take it,
// also when the owner's growth ends the operation by an engine error (a small request the
// heap pool cannot meet unwinds through here).
template <class T, class Insert>
T* Adopt(T* record, Insert&& insert)
{
    if (record == nullptr) {
        return nullptr;
    }
    struct Pending {
        T* record;
        ~Pending() { KDWDelete(record); }
    } pending{record};
    if (!insert(record)) {
        return nullptr;
    }
    pending.record = nullptr;
    return record;
}

// Appends a new record to a list of owned records; null when memory fails.
template <class T>
T* AppendNew(BArray<T*>& list)
{
    return Adopt(KDWNew<T>(), [&](T* record) { return list.Add(record) != nullptr; });
}

// Face names are equal up to and including a terminating unit within 32 units; a name
// that fills all 32 has no terminator and matches nothing.
bool SameFace(const uint16_t (&a)[32], const uint16_t* b)
{
    for (int i = 0; i < 32; ++i) {
        uint16_t unit = b != nullptr ? b[i] : 0;
        if (a[i] != unit) {
            return false;
        }
        if (unit == 0) {
            return true;
        }
    }
    return false;
}

KDWSheet* AsSheet(KDWData* data)
{
    return data != nullptr && data->GetType() == kKDWSheet ? static_cast<KDWSheet*>(data) : nullptr;
}

}  // namespace

KDWPage* KDWComposer::AddPage() { return AppendNew(doc.pages); }

KDWData* KDWComposer::CreateObject(int8_t kind) { return KDWCreateData(static_cast<uint8_t>(kind)); }

KDWData* KDWComposer::AddData(KDWPage* page, int8_t kind)
{
    if (page == nullptr) {
        return nullptr;
    }
    return Adopt(CreateObject(kind), [&](KDWData* object) { return page->dataObjects.Add(object) != nullptr; });
}

KDWData* KDWComposer::AddDataToFirst(KDWPage* page, int8_t kind)
{
    if (page == nullptr) {
        return nullptr;
    }
    return Adopt(CreateObject(kind), [&](KDWData* object) { return page->dataObjects.InsertAt(0, object) != 0; });
}

KDWData* KDWComposer::GetObject(KDWPage* page, int16_t index)
{
    if (page == nullptr || index < 0 || static_cast<uint32_t>(index) >= page->dataObjects.count()) {
        return nullptr;
    }
    return page->dataObjects[index];
}

KDWText* KDWComposer::AddText(KDWData* textLine)
{
    if (textLine == nullptr || textLine->GetType() != kKDWTextLine) {
        return nullptr;
    }
    return AppendNew(static_cast<KDWTextLine*>(textLine)->runs);
}

KDWBitmapFontText* KDWComposer::AddBitmapFontText(KDWData* line, uint32_t color)
{
    if (line == nullptr || line->GetType() != kKDWBitmapFontTextLine) {
        return nullptr;
    }
    auto* bitmapLine = static_cast<KDWBitmapFontTextLine*>(line);
    for (uint32_t i = 0; i < bitmapLine->runs.count(); ++i) {
        if (bitmapLine->runs[i] != nullptr && static_cast<uint32_t>(bitmapLine->runs[i]->color) == color) {
            return bitmapLine->runs[i];
        }
    }
    return AppendNew(bitmapLine->runs);
}

KDWFont* KDWComposer::AddFont(int16_t& index, int16_t size, int8_t bold, int8_t italic, int8_t underline,
                              int8_t strikeOut, int8_t outline, const uint16_t* faceName, int32_t color,
                              int32_t backColor, int32_t shadowColor, int8_t emboss, int8_t engrave,
                              uint16_t widthRatio, int8_t position)
{
    for (uint32_t i = 0; i < doc.fonts.count(); ++i) {
        const KDWFont& f = doc.fonts[i];
        if (f.size == size && f.bold == bold && f.italic == italic && f.underline == underline &&
            f.strikeOut == strikeOut && f.outline == outline && f.color == color && f.backColor == backColor &&
            f.shadowColor == shadowColor && f.emboss == emboss && f.engrave == engrave && f.widthRatio == widthRatio &&
            f.position == position && SameFace(f.faceName, faceName)) {
            index = static_cast<int16_t>(i);
            return doc.fonts.at(i);
        }
    }
    KDWFont* font = AddFont();
    if (font == nullptr) {
        return nullptr;
    }
    index = static_cast<int16_t>(doc.fonts.count() - 1);
    font->size = size;
    font->bold = bold;
    font->italic = italic;
    font->underline = underline;
    font->strikeOut = strikeOut;
    font->outline = outline;
    font->color = color;
    font->backColor = backColor;
    font->shadowColor = shadowColor;
    font->emboss = emboss;
    font->engrave = engrave;
    font->widthRatio = widthRatio;
    font->position = position;
    for (int i = 0; faceName != nullptr && i < 32 && faceName[i] != 0; ++i) {
        font->faceName[i] = faceName[i];
    }
    return font;
}

KDWFont* KDWComposer::AddFont()
{
    KDWFont zeroed;
    std::memset(static_cast<void*>(&zeroed), 0, sizeof zeroed);
    return doc.fonts.Add(zeroed);
}

KDWFont* FindOrAddFont(KDWDoc& doc, int16_t& index, const KDWFont& wanted, bool withPosition)
{
    index = -1;
    bool filed = false;
    const auto kept = [&](KDWFontIndex::Likeness likeness) {
        const int32_t row = doc.fontIndex.Find(doc.fonts, wanted, withPosition, likeness, filed);
        if (row >= 0) {
            index = static_cast<int16_t>(row);
        }
        return row >= 0;
    };
    if (kept(KDWFontIndex::kKDWSameFont)) {
        return doc.fonts.at(static_cast<uint32_t>(index));
    }
    if (!filed) {
        return nullptr;
    }
    if (doc.fonts.count() < kKDWLargestFontCount) {
        KDWFont* font = doc.fonts.Add(wanted);
        if (font != nullptr) {
            index = static_cast<int16_t>(doc.fonts.count() - 1);
        }
        return font;
    }
    if (kept(KDWFontIndex::kKDWSameLayout) || (filed && kept(KDWFontIndex::kKDWSameFaceAndSize))) {
        return doc.fonts.at(static_cast<uint32_t>(index));
    }
    if (!filed) {
        return nullptr;
    }
    // Nothing of the run's face and size: its text in the first font still shows.
    index = 0;
    return doc.fonts.at(0);
}

KDWFormat* FindOrAddFormat(KDWDoc& doc, int16_t& index, uint16_t penWidth, int8_t lineStyle, int8_t penType,
                           int32_t penColor, int32_t fillColor, int16_t extra)
{
    for (uint32_t i = 0; i < doc.formats.count(); ++i) {
        KDWFormat* f = doc.formats[i];
        if (f != nullptr && f->penWidth == penWidth && f->lineStyle == lineStyle && f->penType == penType &&
            f->penColor == penColor && f->fillColor == fillColor && f->extra == extra) {
            index = static_cast<int16_t>(i);
            return f;
        }
    }
    KDWFormat* format = AppendNew(doc.formats);
    if (format == nullptr) {
        return nullptr;
    }
    index = static_cast<int16_t>(doc.formats.count() - 1);
    format->penWidth = penWidth;
    format->lineStyle = lineStyle;
    format->penType = penType;
    format->penColor = penColor;
    format->fillColor = fillColor;
    format->extra = extra;
    return format;
}

KDWFormat* KDWComposer::AddFormat(int16_t& index, uint16_t penWidth, int8_t lineStyle, int8_t penType, int32_t penColor,
                                  int32_t fillColor, int16_t extra)
{
    return FindOrAddFormat(doc, index, penWidth, lineStyle, penType, penColor, fillColor, extra);
}

KDWSheetFormat** KDWComposer::AddSheetFormat() { return doc.sheetFormats.Add(nullptr); }

KDWHyperLink* FindOrAddHyperLink(KDWDoc& doc, int16_t& index, const BString& target, int16_t length, int8_t kind,
                                 int16_t page, bool sameKindAndPage)
{
    index = -1;
    bool filed = false;
    const int32_t kept = doc.hyperlinkIndex.Find(doc.hyperlinks, target, filed, [&](const KDWHyperLink& link) {
        return !sameKindAndPage || (link.linkKind == kind && link.page == page);
    });
    if (kept >= 0) {
        index = static_cast<int16_t>(kept);
        return doc.hyperlinks[static_cast<uint32_t>(kept)];
    }
    if (!filed || doc.hyperlinks.count() >= kKDWLargestLinkCount) {
        return nullptr;
    }
    KDWHyperLink* link = AppendNew(doc.hyperlinks);
    if (link == nullptr) {
        return nullptr;
    }
    index = static_cast<int16_t>(doc.hyperlinks.count() - 1);
    link->target = target;
    link->targetLength = length;
    link->linkKind = kind;
    link->page = page;
    return link;
}

KDWHyperLink* KDWComposer::AddHyperLink(int16_t& index, const BString& target, int16_t length, int8_t kind,
                                        int16_t page)
{
    return FindOrAddHyperLink(doc, index, target, length, kind, page, true);
}

KDWHyperLink* KDWComposer::AddHyperLink() { return AppendNew(doc.hyperlinks); }

KDWBitmapFont* KDWComposer::AddBitmapFont(int16_t width, int16_t height, const char* data, int16_t length)
{
    KDWBitmapFont* glyph = AddBitmapFont();
    if (glyph == nullptr) {
        return nullptr;
    }
    glyph->width = width;
    glyph->height = height;
    if (length > 0 && data != nullptr) {
        glyph->data = static_cast<char*>(TqMalloc(length));
        if (glyph->data == nullptr) {
            return glyph;
        }
        std::memcpy(glyph->data, data, static_cast<size_t>(length));
        glyph->dataLength = length;
    }
    return glyph;
}

KDWBitmapFont* KDWComposer::AddBitmapFont() { return AppendNew(doc.bitmapFonts); }

KDWImage* KDWComposer::AddImage(KDWPage* page) { return page != nullptr ? AppendNew(page->images) : nullptr; }

KDWImage* KDWComposer::AddTextImage(KDWPage* page) { return page != nullptr ? AppendNew(page->textImages) : nullptr; }

KDWImage* KDWComposer::AddFile(KDWPage* page) { return page != nullptr ? AppendNew(page->files) : nullptr; }

KDWImage* KDWComposer::AddThumbnail(KDWPage* page)
{
    if (page == nullptr) {
        return nullptr;
    }
    KDWImage* image = KDWNew<KDWImage>();
    if (image != nullptr) {
        KDWDelete(page->thumbnail);
        page->thumbnail = image;
    }
    return image;
}

KDWImage* KDWComposer::AddCacheImage() { return AppendNew(doc.cacheImages); }

KDWImage* KDWComposer::AddLinkedFile() { return AppendNew(doc.linkedFiles); }

KDWRow* KDWComposer::AddRow(KDWData* sheetData, int8_t empty)
{
    KDWSheet* sheet = AsSheet(sheetData);
    if (sheet == nullptr) {
        return nullptr;
    }
    KDWRow* row = empty != 0 ? nullptr : KDWNew<KDWRow>();
    if ((empty == 0 && row == nullptr) || sheet->rows.Add(row) == nullptr) {
        KDWDelete(row);
        return nullptr;
    }
    sheet->rowCount = sheet->rows.count();
    return row;
}

int KDWComposer::SetRow(KDWData* sheetData, uint32_t index, int8_t empty)
{
    KDWSheet* sheet = AsSheet(sheetData);
    if (sheet == nullptr || index >= sheet->rows.count()) {
        return 0;
    }
    KDWRow* row = empty != 0 ? nullptr : KDWNew<KDWRow>();
    if (empty == 0 && row == nullptr) {
        return 0;
    }
    KDWDelete(sheet->rows[index]);
    sheet->rows[index] = row;
    return 1;
}

int KDWComposer::SetRowSize(KDWData* sheetData, uint32_t rows)
{
    KDWSheet* sheet = AsSheet(sheetData);
    if (sheet == nullptr) {
        return 0;
    }
    uint32_t had = sheet->rows.count();
    if (sheet->RowReSize(rows) == 0) {
        return 0;
    }
    for (uint32_t i = had; i < rows; ++i) {
        sheet->rows[i] = nullptr;
    }
    return 1;
}

KDWCell* KDWComposer::AddCell(KDWRow* row, int8_t empty)
{
    if (row == nullptr) {
        return nullptr;
    }
    KDWCell* cell = empty != 0 ? nullptr : KDWNew<KDWCell>();
    if ((empty == 0 && cell == nullptr) || row->cells.Add(cell) == nullptr) {
        KDWDelete(cell);
        return nullptr;
    }
    return cell;
}

KDWRCInfo* KDWComposer::AddRCInfo(KDWData* sheetData)
{
    KDWSheet* sheet = AsSheet(sheetData);
    return sheet != nullptr ? AppendNew(sheet->rcInfos) : nullptr;
}

KDWMergedCell* KDWComposer::AddMergedCell(KDWData* sheetData)
{
    KDWSheet* sheet = AsSheet(sheetData);
    if (sheet == nullptr) {
        return nullptr;
    }
    KDWMergedCell* range = KDWNew<KDWMergedCell>();
    if (range != nullptr && sheet->AddMergeCell(range) == 0) {
        KDWDelete(range);
        return nullptr;
    }
    return range;
}

int KDWComposer::Write(const BString& path, int)
{
    KDWFileStream file(path, -1);
    file.setName(path);
    if (file.open("wb+", -1) == 0) {
        return 0;
    }
    int length = doc.Write(&file);
    file.Seek(static_cast<uint32_t>(length));
    file.close();
    return !file.Failed() && file.CloseResult() == 1 ? 1 : 0;
}
