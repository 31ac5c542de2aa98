#include "model/kdw_page.h"

#include <algorithm>

#include "kdw_lists.h"

#include "kdw_blocks.h"
#include "model/kdw_painter_hooks.h"
#include "model/kdw_sheet.h"
#include "model/kdw_text.h"

KDWPainterHooks gKDWPainterHooks = {};

using kdw::CountOf;
using kdw::ResizeOwned;

namespace {

template <class T>
T* EntryOf(const BArray<T*>& list, int i)
{
    return i >= 0 && static_cast<uint32_t>(i) < list.count() ? list[i] : nullptr;
}

}  // namespace

// ---- page property

int KDWPageProperty::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> width >> height;
    if (length > 8) {
        body >> masterFlags;
    }
    if (length > 9) {
        body >> backColor;
    }
    if (length > 13) {
        body >> masterNumber;
    }
    return static_cast<int>(body.Finish());
}

int KDWPageProperty::Write(KDWStream* stream) const
{
    return KDWWriteFramed(stream, kKDWPageProperty,
                          [&] { *stream << width << height << masterFlags << backColor << masterNumber; });
}

bool IsKDWSheetData(int index, KDWData* object)
{
    int type = gKDWPainterHooks.currentDocumentType != nullptr ? gKDWPainterHooks.currentDocumentType() : 0;
    return index != -1 && object != nullptr && (type == 1 || type == 14) && object->GetType() == kKDWSheet;
}

// ---- the page

KDWPage::~KDWPage()
{
    Clear();
    TqFree(pageData);
    KDWDelete(thumbnail);
    TqFree(workBuffer);
    KDWDelete(sortIndex);
    sheetConverted = 0;
}

void KDWPage::Clear()
{
    ResizeOwned(dataObjects, 0);
    ResizeOwned(images, 0);
    ResizeOwned(textImages, 0);
    ResizeOwned(files, 0);
}

int KDWPage::DataReSize(int n) { return ResizeOwned(dataObjects, n); }
int KDWPage::ImageReSize(int n) { return ResizeOwned(images, n); }
int KDWPage::TextImageReSize(int n) { return ResizeOwned(textImages, n); }
int KDWPage::FileReSize(int n) { return ResizeOwned(files, n); }

KDWImage* KDWPage::GetImage(int i) const { return EntryOf(images, i); }
KDWImage* KDWPage::GetTextImage(int i) const { return EntryOf(textImages, i); }
KDWImage* KDWPage::GetFile(int i) const { return EntryOf(files, i); }

KDWData* KDWPage::GetKDWData(uint32_t i) const
{
    if (sortIndex != nullptr && i < sortIndex->count() && (*sortIndex)[i] != i) {
        return EntryOf(dataObjects, static_cast<int>((*sortIndex)[i]));
    }
    return EntryOf(dataObjects, static_cast<int>(i));
}

void KDWPage::SetSlideNote(const BString& note, int index)
{
    slideNote = note;
    if (gKDWPainterHooks.setSlideNoteString != nullptr) {
        gKDWPainterHooks.setSlideNoteString(index, note);
    }
}

int KDWPage::SetSheetIndex()
{
    sheetIndex = GetDataSize() - 1;
    return sheetIndex;
}

void KDWPage::SetData(char* block, uint32_t size)
{
    if (block != pageData) {
        TqFree(pageData);
    }
    pageData = block;
    pageDataSize = size;
}

KDWSheet* KDWPage::GetSheet() const
{
    if (sheetIndex != -1 && GetDataSize() > 0) {
        KDWData* at = EntryOf(dataObjects, sheetIndex);
        if (IsKDWSheetData(sheetIndex, at)) {
            return static_cast<KDWSheet*>(at);
        }
    }
    for (uint32_t i = 0; i < dataObjects.count(); ++i) {
        if (dataObjects[i] != nullptr && dataObjects[i]->GetType() == kKDWSheet) {
            return static_cast<KDWSheet*>(dataObjects[i]);
        }
    }
    return nullptr;
}

int KDWPage::GetFormat(uint32_t row, uint32_t column) const
{
    KDWSheet* sheet = GetSheet();
    return sheet != nullptr ? static_cast<int16_t>(sheet->GetFormat(row, column)) : 0;
}

KDWRCInfo* KDWPage::GetRCInfo(uint32_t index, bool kind) const
{
    KDWSheet* sheet = GetSheet();
    return sheet != nullptr ? sheet->GetRCInfo(index, kind) : nullptr;
}

// ---- size estimates

void KDWPage::GetSaveSizeDataStream(int& total)
{
    for (uint32_t i = 0; i < dataObjects.count(); ++i) {
        if (dataObjects[i] != nullptr) {
            dataObjects[i]->GetSaveSize(total);
        }
    }
    total += 14;
}

void KDWPage::GetSaveSizeImageStream(int& total) { kdw::GetSaveSizeImageList(images, total); }
void KDWPage::GetSaveSizeTextImageStream(int& total) { kdw::GetSaveSizeImageList(textImages, total); }
void KDWPage::GetSaveSizeFileStream(int& total) { kdw::GetSaveSizeImageList(files, total); }

void KDWPage::GetSaveSizeThumbnail(int& total)
{
    total += 2 + 14;
    if (thumbnail != nullptr) {
        thumbnail->GetSaveSize(total);
    }
}

void KDWPage::GetSaveSize(int& total)
{
    GetSaveSizePageProperty(total);
    total += 4 + 2 * static_cast<int>(slideNote.length());
    GetSaveSizeDataStream(total);
    GetSaveSizeImageStream(total);
    GetSaveSizeTextImageStream(total);
    GetSaveSizeThumbnail(total);
    GetSaveSizeFileStream(total);
}
