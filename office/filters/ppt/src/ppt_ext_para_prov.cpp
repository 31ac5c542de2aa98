#include "ppt/ppt_ext_para_prov.h"

#include "ebase/sv_stream.h"
#include "ppt/ppt_text_records.h"
#include "ppt/qbimporter.h"
#include "ppt_record_body.h"

namespace {}  // namespace

PPTExtParaProv::PPTExtParaProv(PptImportManager& manager, SvStream& stream, const DffRecordHeader* master)
{
    const uint32_t back = stream.Tell();
    const DffRecordHeader& document = manager.GetDocHeader();
    DffRecordHeader list;
    DffRecordHeader data;
    document.SeekToContent(stream);
    const auto documentEnd = static_cast<uint32_t>(std::min<uint64_t>(document.EndPos(), stream.Size()));
    if (manager.SeekToRec(stream, PPT_PST_List, documentEnd, &list) != 0 &&
        manager.SeekToContentOfProgTag(kExtensionTagVersion, stream, list, data) != 0) {
        ForEachChildRecord(stream, data, [&](const DffRecordHeader& child) {
            if (child.nRecType() == PPT_PST_OutlineTextProps9) {
                aExtendedPresRules.Consume(stream, 1, 0, &child);
            }
            return true;
        });
    }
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
