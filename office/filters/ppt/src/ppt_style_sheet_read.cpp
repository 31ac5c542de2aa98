// The master text styles as the file gives them: the environment's style atom for other
// text, then the master's own atoms, one after the other.
#include "ebase/sv_stream.h"
#include "ppt/ppt_ext_para_prov.h"
#include "ppt/ppt_style_sheet.h"
#include "ppt/ppt_text_records.h"
#include "ppt/qbimporter.h"
#include "ppt_pool.h"
#include "ppt_record_body.h"

PPTStyleSheet::PPTStyleSheet(const DffRecordHeader& master, SvStream& stream, PptImportManager& manager)
    : PPTStyleSheet()
{
    const uint32_t back = stream.Tell();
    manager.SetExtParaProv(ppt_pool::New<PPTExtParaProv>(manager, stream, &master));
    const DffRecordHeader& document = manager.GetDocHeader();
    document.SeekToContent(stream);
    const auto documentEnd = static_cast<uint32_t>(std::min<uint64_t>(document.EndPos(), stream.Size()));
    DffRecordHeader environment;
    if (document.nRecType() == PPT_PST_Document &&
        manager.SeekToRec(stream, PPT_PST_Environment, documentEnd, &environment) != 0) {
        ForEachChildRecord(stream, environment, [&](const DffRecordHeader& child) {
            if (child.nRecType() != PPT_PST_TxMasterStyleAtom) {
                return true;
            }
            PptRecordBody body(stream, child);
            ReadMasterStyleAtom(body.stream(), kPptTextOther, true);
            return false;
        });
    }
    bool inAtoms = false;
    ForEachChildRecord(stream, master, [&](const DffRecordHeader& child) {
        if (child.nRecType() != PPT_PST_TxMasterStyleAtom) {
            return !inAtoms;  // the atoms stand together: the first other record ends them
        }
        inAtoms = true;
        PptRecordBody body(stream, child);
        ReadMasterStyleAtom(body.stream(), child.nRecInstance(), false);
        return true;
    });
    CompleteDerivedTypes();
    stream.Seek(back);
}
