// A shape's placeholder atom: what kind of placeholder the shape is, and for the date,
// header, footer and slide-number placeholders the page's header/footer entry.
#include "ebase/sv_stream.h"
#include "ppt/ppt_header_footer.h"
#include "ppt/ppt_text_obj.h"
#include "ppt/ppt_text_records.h"
#include "ppt/ppt_text_state.h"
#include "ppt/qbimporter.h"
#include "ppt_pool.h"
#include "ppt_record_body.h"
#include "ppt_text_read.h"

namespace {

struct PlaceholderRole {
    uint8_t type;
    uint32_t instance;
    uint8_t kind;
};

// Date, slide number, footer and header placeholders.
constexpr PlaceholderRole kRoles[] = {{7, 0, 1}, {8, 3, 3}, {9, 2, 2}, {10, 1, 0}};

const PlaceholderRole* RoleOf(uint8_t type)
{
    for (const PlaceholderRole& role : kRoles) {
        if (role.type == type) {
            return &role;
        }
    }
    return nullptr;
}

// The header/footer container's texts (strings of instances 0 to 3) and flags word.
void ReadHeadersFooters(SvStream& stream, const DffRecordHeader& container, HeaderFooterEntry& entry)
{
    ForEachChildRecord(stream, container, [&](const DffRecordHeader& child) {
        if (child.nRecType() == PPT_PST_CString && child.nRecInstance() < kHeaderFooterInstances) {
            PptImportManager::MSDFFReadZString(stream, entry.pPlaceholder[child.nRecInstance()], child.nRecLen, true);
        } else if (child.nRecType() == PPT_PST_HeadersFootersAtom) {
            PptRecordBody body(stream, child);
            entry.nAtom = ppt_text::Get<uint32_t>(body.stream());
        }
        return true;
    });
}

}  // namespace

void PPTTextObj::ReadClientData(PptImportManager& manager, const DffRecordHeader& clientData, SvStream& stream,
                                const DffRecordHeader& shape, PptSlidePersistEntry& entry)
{
    const uint32_t back = stream.Tell();
    PPTPlaceholderInfo& info = mpImplTextObj->aPlaceholder;
    const PlaceholderRole* role = nullptr;
    ForEachChildRecord(stream, clientData, [&](const DffRecordHeader& child) {
        if (child.nRecType() != PPT_PST_OEPlaceholderAtom) {
            return true;
        }
        PptOEPlaceholderAtom atom;
        PptRecordBody body(stream, child);
        body.stream() >> atom;
        if (atom.nPlaceholderId != 0) {
            info.nPlaceholderType = atom.nPlaceholderId;
            info.nSizeCode = atom.nPlaceholderSize <= 2 ? static_cast<uint8_t>(atom.nPlaceholderSize + 1) : 0;
        }
        role = RoleOf(atom.nPlaceholderId);
        return role == nullptr;
    });
    if (role == nullptr) {
        stream.Seek(back);
        return;
    }
    if (role->kind != 0) {
        info.nHeaderFooterKind = role->kind;
    }
    const uint8_t* ids = entry.aSlideAtom.aLayout.aPlaceholderId;
    const uint32_t firstIds = ids[0] | ids[1] << 8 | ids[2] << 16 | static_cast<uint32_t>(ids[3]) << 24;
    if (firstIds == 2 && manager.GetDocAtom().bTitlePlaceholdersOmitted != 0) {
        stream.Seek(back);
        return;
    }
    if (entry.pHeaderFooterEntry == nullptr) {
        HeaderFooterMaster& master = manager.HeaderFooterMasterOf(entry);
        HeaderFooterEntry* made = ppt_pool::New<HeaderFooterEntry>(&master, &entry);
        entry.pHeaderFooterEntry.reset(made);
        if (made != nullptr) {
            const uint16_t wanted = entry.ePageKind == PPT_NOTEPAGE ? 4 : 3;
            const DffRecordHeader& document = manager.GetDocHeader();
            ForEachChildRecord(stream, document, [&](const DffRecordHeader& child) {
                if (child.nRecType() == PPT_PST_HeadersFooters && child.nRecInstance() == wanted) {
                    ReadHeadersFooters(stream, child, *made);
                    return false;
                }
                return true;
            });
            master.AddEntry(*made);
        }
    }
    if (HeaderFooterEntry* made = entry.pHeaderFooterEntry.get()) {
        made->pMaster->SetPlaceholder(role->instance, shape.nFilePos);
    }
    stream.Seek(back);
}
