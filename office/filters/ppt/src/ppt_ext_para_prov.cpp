#include "ppt/ppt_ext_para_prov.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "ebase/sv_stream.h"
#include "ppt/ppt_text_records.h"
#include "ppt/qbimporter.h"
#include "ppt_record_body.h"

namespace {

uint64_t TextKey(uint32_t index, uint32_t slideId) { return uint64_t{index} << 32 | slideId; }

// Each run header's page read once, the first header of an instance and page deciding.
void IndexExtensionRuns(PptDocumentExtensionRuns& runs, SvStream& stream)
{
    std::vector<DffRecordHeader> rules;
    for (const DffRecordHeader* h = runs.aExtendedPresRules.First(); h != nullptr; h = runs.aExtendedPresRules.Next()) {
        rules.push_back(*h);
    }
    runs.aExtendedPresRules.First();
    for (size_t i = 0; i < rules.size(); ++i) {
        if (rules[i].nRecType() != PPT_PST_OutlineTextPropsHeader9Atom) {
            continue;
        }
        rules[i].SeekToContent(stream);
        uint32_t slideId = 0;
        stream >> slideId;
        const auto [entry, first] = runs.runsOfText.try_emplace(TextKey(rules[i].nRecInstance(), slideId));
        if (first && i + 1 < rules.size()) {
            entry->second = rules[i + 1];
        }
    }
}

}  // namespace

PPTExtParaProv::PPTExtParaProv(PptImportManager& manager, SvStream& stream, const DffRecordHeader* master)
{
    const uint32_t back = stream.Tell();
    const PPTExtParaProv* current = manager.GetExtParaProv();
    documentRuns = current != nullptr && current->documentRuns != nullptr ? current->documentRuns
                                                                          : ReadDocumentRuns(manager, stream);
    DffRecordHeader data;
    if (master != nullptr && manager.SeekToContentOfProgTag(kExtensionTagVersion, stream, *master, data) != 0) {
        ForEachChildRecord(stream, data, [&](const DffRecordHeader& child) {
            if (child.nRecType() == PPT_PST_TextMasterStyle9Atom && child.nRecInstance() < kPptTextTypeCount) {
                PptRecordBody body(stream, child);
                ReadTextMasterStyle9(body.stream(), child.nRecInstance());
            }
            return true;
        });
    }
    stream.Seek(back);
}

std::shared_ptr<const PptDocumentExtensionRuns> PPTExtParaProv::ReadDocumentRuns(PptImportManager& manager,
                                                                                 SvStream& stream)
{
    auto runs = std::make_shared<PptDocumentExtensionRuns>();
    const DffRecordHeader& document = manager.GetDocHeader();
    DffRecordHeader list;
    DffRecordHeader data;
    document.SeekToContent(stream);
    const auto documentEnd = static_cast<uint32_t>(std::min<uint64_t>(document.EndPos(), stream.Size()));
    if (manager.SeekToRec(stream, PPT_PST_List, documentEnd, &list) != 0 &&
        manager.SeekToContentOfProgTag(kExtensionTagVersion, stream, list, data) != 0) {
        ForEachChildRecord(stream, data, [&](const DffRecordHeader& child) {
            if (child.nRecType() == PPT_PST_OutlineTextProps9) {
                runs->aExtendedPresRules.Consume(stream, 1, 0, &child);
            }
            return true;
        });
        IndexExtensionRuns(*runs, stream);
    }
    return runs;
}

const DffRecordHeader* PPTExtParaProv::ExtensionRunsOf(uint32_t index, uint32_t slideId) const
{
    if (documentRuns == nullptr) {
        return nullptr;
    }
    const auto found = documentRuns->runsOfText.find(TextKey(index, slideId));
    return found != documentRuns->runsOfText.end() && found->second.nRecType() == PPT_PST_StyleTextProp9Atom
               ? &found->second
               : nullptr;
}

void PPTExtParaProv::ReadTextMasterStyle9(SvStream& body, uint16_t textType)
{
    if (textType >= kPptTextTypeCount) {
        return;
    }
    uint16_t count = 0;
    body >> count;
    for (uint32_t i = 0; i < count && i < kPptStyleLevels && body.Tell() < body.Size(); ++i) {
        body >> aExtParaSheet[textType].levels[i];
        bStyles = true;
    }
}

const PPTExtParaLevel* PPTExtParaProv::MasterLevel(uint16_t textType, uint32_t depth) const
{
    if (!bStyles || textType >= kPptTextTypeCount || depth >= kPptStyleLevels) {
        return nullptr;
    }
    return &aExtParaSheet[textType].levels[depth];
}
