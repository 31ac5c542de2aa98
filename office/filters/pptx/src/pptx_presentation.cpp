// `presentation.xml` into the manager: the slide and master lists, the slide size, the
// default text style and whether a password guards modification.
#include <algorithm>

#include "ebase/tq_text.h"
#include "ebase/tq_units.h"
#include "ooxml/drawingml_paragraph_style.h"
#include "ooxml/xml_boolean.h"
#include "ppt/qbimporter.h"
#include "pptx/pptx_importer.h"
#include "pptx_reading.h"

namespace {

using pptx_read::HandChildrenTo;
using pptx_read::Named;
using pptx_read::Skip;

// The child states of the two lists' entries.
constexpr int32_t kSlideEntries = 1;
constexpr int32_t kMasterEntries = 2;

// The most entries a list keeps: slides are asked for by 16-bit page numbers, and a part
// of millions of entries would otherwise hold an entry for each.
constexpr size_t kMaxListEntries = 0xFFFF;

// The largest slide side kept, in twips: a side past it is no slide a viewer can show, and
// it keeps every later sum of slide sizes inside 32 bits.
constexpr double kMaxSlideTwips = 1 << 24;

int32_t SlideTwips(const char* emu)
{
    // Rounded to the nearest: the product comes with its half added, to be truncated.
    const double twips = TqMulDivDouble(TqAtof(emu != nullptr ? emu : "0"), 1440, 914400);
    if (!(twips > 0)) {
        return 0;
    }
    return static_cast<int32_t>(std::min(twips, kMaxSlideTwips));
}

class FennikPresentationXImporter : public TqCallbackBase {
public:
    explicit FennikPresentationXImporter(PptxImportManager& m) : manager(m) {}

    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override
    {
        if (info->word2 == kSlideEntries || info->word2 == kMasterEntries) {
            return AddEntry(info);
        }
        if (Named(info, "presentation")) {
            ReadPresentationAttributes(info);
            return 1;
        }
        if (Named(info, "sldIdLst")) {
            info->word2 = kSlideEntries;
            return 1;
        }
        if (Named(info, "sldMasterIdLst")) {
            info->word2 = kMasterEntries;
            return 1;
        }
        if (Named(info, "sldSz")) {
            manager.slideWidth = SlideTwips(TqXmlAttribute(info, "cx"));
            manager.slideHeight = SlideTwips(TqXmlAttribute(info, "cy"));
            return Skip(info);
        }
        if (Named(info, "defaultTextStyle")) {
            manager.defaultTextStyle = std::make_unique<BCOfficeXTextStyle>(&manager.package);
            return HandChildrenTo(info, manager.defaultTextStyle.get());
        }
        if (Named(info, "modifyVerifier")) {
            manager.modifyVerifier = 1;
        }
        return Skip(info);
    }

private:
    void ReadPresentationAttributes(TQ_XML_Parser_Callback_Info* info)
    {
        if (manager.pptManager == nullptr) {
            return;
        }
        if (const char* first = TqXmlAttribute(info, "firstSlideNum")) {
            manager.pptManager->SetFirstSlideNumber(TqAtoi(first));
        }
        if (ooxml_read::Flag(info, "rtl", 0) != 0) {
            manager.pptManager->SetDocumentRightToLeft();
        }
    }

    int AddEntry(TQ_XML_Parser_Callback_Info* info)
    {
        const bool slide = info->word2 == kSlideEntries;
        if (slide && manager.slideCount < static_cast<int32_t>(kMaxListEntries)) {
            ++manager.slideCount;
        }
        PptxSlidePersistList* list = slide ? manager.slideList.get() : manager.masterList.get();
        const char** attributes = info->element->attributes;
        if (list != nullptr && list->size() < kMaxListEntries && attributes != nullptr && attributes[0] != nullptr) {
            auto entry = std::make_unique<PptxSlidePersistEntry>();
            entry->isSlide = slide ? 1 : 0;
            entry->id = static_cast<uint32_t>(TqAtoi(TqXmlAttribute(info, "id")));
            if (entry->id == 0) {
                entry->id = static_cast<uint32_t>(list->size()) | PptxSlidePersistEntry::kPositionId;
            }
            if (const char* relId = TqXmlAttribute(info, "r:id")) {
                entry->relId = relId;
            }
            list->push_back(std::move(entry));
        }
        return Skip(info);
    }

    PptxImportManager& manager;
};

}  // namespace

bool PptxImportManager::ReadPptxMain()
{
    masterList = std::make_unique<PptxSlidePersistList>();
    slideList = std::make_unique<PptxSlidePersistList>();
    notesList = std::make_unique<PptxSlidePersistList>();
    slideCount = 0;
    FennikPresentationXImporter importer(*this);
    const tagCallbackParam param = {&importer, 0, 0};
    return package.ReadMainPart_PPTX(&param, false) != 0;
}

namespace {

// `ppt/tableStyles.xml`: one table style a `tblStyle`.
class FennikTableStyleImporter : public TqCallbackBase {
public:
    explicit FennikTableStyleImporter(PptxImportManager& m) : manager(m) {}

    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override
    {
        if (Named(info, "tblStyleLst")) {
            return 1;
        }
        if (Named(info, "tblStyle")) {
            manager.tableStyles.emplace_back(FennikOfficeXMakeTableStyle(&manager.package, info));
            return 1;
        }
        return Skip(info);
    }

private:
    PptxImportManager& manager;
};

}  // namespace

int PptxImportManager::ReadPptxTableStyle()
{
    FennikTableStyleImporter importer(*this);
    const tagCallbackParam param = {&importer, 0, 0};
    return package.ReadTableStylePart_PPTX(&param);
}
