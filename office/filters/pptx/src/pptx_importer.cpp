#include "pptx/pptx_importer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cfb/load_ole_file.h"
#include "ooxml/drawingml_paragraph_style.h"
#include "ooxml/drawingml_shape.h"
#include "ooxml/drawingml_text_body.h"
#include "ppt/qbimporter.h"
#include "rt/engine_context.h"
#include "pptx/pptx_textstyle.h"

namespace {

// The compound-file signature an encrypted OOXML package starts with.
constexpr unsigned char kCompoundSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr size_t kSniffLength = 256;

// The bytes of the file being opened: the engine's image when the open is from memory,
// else the file of its path.
struct OpenedBytes {
    const void* image = nullptr;
    size_t length = 0;
    const char* path = nullptr;

    static OpenedBytes Of(const char* path)
    {
        OpenedBytes bytes;
        if (PptDocumentInMemory()) {
            bytes.image = g_FennikThreadAtom.openBuffer;
            bytes.length = static_cast<size_t>(g_FennikThreadAtom.openLength);
        } else {
            bytes.path = path;
        }
        return bytes;
    }

    bool StartsAsCompoundFile() const
    {
        unsigned char head[kSniffLength] = {};
        size_t read = 0;
        if (image != nullptr) {
            read = std::min(length, sizeof(head));
            std::memcpy(head, image, read);
        } else if (std::FILE* file = std::fopen(path, "rb")) {
            read = std::fread(head, 1, sizeof(head), file);
            std::fclose(file);
        }
        return read >= sizeof(kCompoundSignature) + 1 &&
               std::memcmp(head, kCompoundSignature, sizeof(kCompoundSignature)) == 0;
    }

    bool HoldsEncryptedPackage() const
    {
        LoadOleFile ole;
        if (image != nullptr) {
            ole.SetImageLength(static_cast<uint32_t>(length));
            ole.Open(image);
        } else {
            ole.Open(BString(path));
        }
        return ole.GetError() == LoadOleFile::kOleNoError && ole.openStream("EncryptedPackage") != nullptr;
    }
};

tagCallbackParam ParamFor(TqCallbackBase* callback) { return tagCallbackParam{callback, 0, 0}; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Persist entries

PptxSlidePersistEntry::PptxSlidePersistEntry() = default;

PptxSlidePersistEntry::~PptxSlidePersistEntry() = default;

BCOfficeXShape* PptxSlidePersistEntry::GetPlaceHolderShape(int type, int size, int index) const
{
    for (const auto& shape : placeholders) {
        if (shape->IsMyFamilyPlaceHolder(type, size, index, isSlide == 0 ? 1 : 0) != 0) {
            return shape.get();
        }
    }
    return nullptr;
}

void PptxSlidePersistEntry::TakePlaceHolders(std::vector<std::unique_ptr<BCOfficeXShape>> shapes)
{
    placeholders = std::move(shapes);
}

// ---------------------------------------------------------------------------------------
// The manager

PptxImportManager::PptxImportManager(PptImportManager* ppt) : pptManager(ppt)
{
    // Shapes read from here on keep their text bodies.
    FennikOfficeXInstallTextBodyReader();
}

PptxImportManager::~PptxImportManager()
{
    // The loaders refer to the package, which goes after them.
    pictures.deleteAllData();
}

int PptxImportManager::Initialize(const char* path)
{
    drawingComp = std::make_unique<FennikDrawingCompImporter>(&package);
    const OpenedBytes bytes = OpenedBytes::Of(path);
    if (bytes.image == nullptr && path == nullptr) {
        return 0;
    }
    const int opened = bytes.image != nullptr
                           ? package.InitEmbedPackageByMem(bytes.image, static_cast<int>(bytes.length))
                           : package.InitPackage(BString(path));
    if (opened != 0) {
        return opened;
    }
    if (bytes.StartsAsCompoundFile() && bytes.HoldsEncryptedPackage()) {
        return QbDocument::kEncrypted;
    }
    return 0;
}

int PptxImportManager::ReadPptxMaster(TqCallbackBase* callback, const char* masterRelId)
{
    const tagCallbackParam param = ParamFor(callback);
    return package.ReadMasterPart_PPTX(&param, masterRelId);
}

int PptxImportManager::ReadPptxSlideLayout(TqCallbackBase* callback, const char* slideRelId, char* layoutPath)
{
    const tagCallbackParam param = ParamFor(callback);
    return package.ReadLayout_PPTX(&param, slideRelId, layoutPath, kPptxLayoutPathSize);
}

int PptxImportManager::ReadPptxMasterSlideLayout(TqCallbackBase* callback, const char* masterRelId,
                                                 const char* layoutRelId)
{
    const tagCallbackParam param = ParamFor(callback);
    return package.ReadMasterLayout_PPTX(&param, masterRelId, layoutRelId);
}

int PptxImportManager::ReadPptxSlide(TqCallbackBase* callback, const char* slideRelId)
{
    const tagCallbackParam param = ParamFor(callback);
    return package.ReadSlidePart_PPTX(&param, slideRelId);
}

int PptxImportManager::ReadPptxNoteSlide(TqCallbackBase* callback, const char* slideRelId)
{
    const tagCallbackParam param = ParamFor(callback);
    return package.ReadNotePart_PPTX(&param, slideRelId);
}

int PptxImportManager::ReadPptxNoteMasterSlide(TqCallbackBase* callback)
{
    const tagCallbackParam param = ParamFor(callback);
    return package.ReadNoteMaster_PPTX(&param);
}

int PptxImportManager::ReadVMLPart(TqCallbackBase* callback, const char* partName)
{
    const tagCallbackParam param = ParamFor(callback);
    return package.ReadOnePart(&param, partName);
}

int PptxImportManager::ReadPptxTheme(const char* masterRelId, int index)
{
    PptxSlidePersistEntry* master = GetSlidePersistEntryAt(kPptxMasterList, index);
    if (drawingComp == nullptr || master == nullptr) {
        return 0;
    }
    const int read = drawingComp->ReadTheme(masterRelId);
    master->theme = read != 0 ? std::move(drawingComp->theme) : nullptr;
    drawingComp->theme.reset();
    return read;
}

char* PptxImportManager::ReadBlip(const char* partName, const char* relId, tagIMG_INFO_X* info)
{
    if (info == nullptr) {
        return nullptr;
    }
    return static_cast<char*>(pictures.ReadBlip(partName, relId, *info, false));
}

int PptxImportManager::GetFontAttID(int32_t& runFont, int32_t& eastAsianFont, int32_t& ansiFont, PPTCharLevel& level,
                                    const BString& runName, const BString& eastAsianName, const BString& ansiName)
{
    if (pptManager == nullptr) {
        return 0;
    }
    // Copies: the pool may keep what it is handed.
    return pptManager->GetFontAttID(runFont, eastAsianFont, ansiFont, level, BString(runName), BString(eastAsianName),
                                    BString(ansiName));
}

// ---------------------------------------------------------------------------------------
// Look-ups

PptxSlidePersistList* PptxImportManager::GetPageList(int kind) const
{
    switch (kind) {
        case kPptxMasterList: return masterList.get();
        case kPptxSlideList: return slideList.get();
        case kPptxThirdList: return thirdList.get();
        case kPptxNotesList: return notesList.get();
        default: return nullptr;
    }
}

PptxSlidePersistEntry* PptxImportManager::GetSlidePersistEntry(int kind, uint32_t id) const
{
    if (PptxSlidePersistList* list = GetPageList(kind)) {
        for (const auto& entry : *list) {
            if (entry->id == id) {
                return entry.get();
            }
        }
    }
    return nullptr;
}

PptxSlidePersistEntry* PptxImportManager::GetSlidePersistEntryAt(int kind, int index) const
{
    PptxSlidePersistList* list = GetPageList(kind);
    if (list == nullptr || index < 0 || static_cast<size_t>(index) >= list->size()) {
        return nullptr;
    }
    return (*list)[static_cast<size_t>(index)].get();
}

const char* PptxImportManager::GetSlideRelationshipID(int kind, int index) const
{
    PptxSlidePersistEntry* entry = GetSlidePersistEntryAt(kind, index);
    return entry != nullptr ? entry->relId.c_str() : nullptr;
}

int PptxImportManager::GetSlideIndex(int kind, const char* relId) const
{
    PptxSlidePersistList* list = GetPageList(kind);
    if (list == nullptr || relId == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i]->relId == relId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int64_t PptxImportManager::GetSlideID(int kind, const char* relId) const
{
    return GetSlideID(kind, GetSlideIndex(kind, relId));
}

int64_t PptxImportManager::GetSlideID(int kind, int index) const
{
    PptxSlidePersistEntry* entry = GetSlidePersistEntryAt(kind, index);
    return entry != nullptr ? static_cast<int64_t>(entry->id) : -1;
}

void PptxImportManager::SetSlideMasterID(int slideIndex, uint32_t masterId)
{
    if (PptxSlidePersistEntry* entry = GetSlidePersistEntryAt(kPptxSlideList, slideIndex)) {
        entry->masterId = masterId;
    }
}

BString PptxImportManager::FindSlideMasterRelID(const char* slideRelId)
{
    return slideRelId != nullptr ? package.FindSlideMasterID_PPTX(slideRelId) : BString();
}

int64_t PptxImportManager::FindSlideMasterID(const char* slideRelId)
{
    const BString master = FindSlideMasterRelID(slideRelId);
    return master.isEmpty() ? -1 : GetSlideID(kPptxMasterList, master.latin1());
}
