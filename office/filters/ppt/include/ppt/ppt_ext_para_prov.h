// The PowerPoint 2000 extension styles of a presentation, kept in its "___PPT9" program
// tags: the bullet numbering schemes of the master text styles, by text type and level, and
// the index of the document's extension runs that the text objects look up.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "ppt/ppt_text_levels.h"
#include "ppt/qrecord.h"

class PptImportManager;
class SvStream;

struct PPTExtParaSheet {
    PPTExtParaLevel levels[kPptStyleLevels];
};

// The document's extension runs, the same whichever master a provider is made for: read by
// the first provider of an import and shared by the later ones (each reading them again cost
// a time of masters times run headers).
struct PptDocumentExtensionRuns {
    // The headers of the document's extension run records (types 4015 and 4012).
    DffRecordManager aExtendedPresRules;
    // The run record by instance and page, read once: each text of the outline list looking
    // through every run header for its own cost a time of texts times headers.
    std::unordered_map<uint64_t, DffRecordHeader> runsOfText;
};

class PPTExtParaProv {
public:
    // Empty: no extension styles.
    PPTExtParaProv() = default;
    // The document's extension runs (those of the manager's current provider when it has
    // them) and, with `master`, that master's extension styles; the stream is left where
    // it was.
    PPTExtParaProv(PptImportManager& manager, SvStream& stream, const DffRecordHeader* master);
    PPTExtParaProv(const PPTExtParaProv&) = delete;
    PPTExtParaProv& operator=(const PPTExtParaProv&) = delete;

    // The levels of one TextMasterStyle9Atom body into the sheet of `textType` (below 9).
    void ReadTextMasterStyle9(SvStream& body, uint16_t textType);

    // The master's extension level of a text type and depth: only when extension master
    // styles were read and the depth is at most 4.
    const PPTExtParaLevel* MasterLevel(uint16_t textType, uint32_t depth) const;

    // The extension runs of the outline text of `index` on the page `slideId`: the record
    // after the first run header (type 4015) of that instance naming that page, when it is
    // a run record (type 4012); null otherwise.
    const DffRecordHeader* ExtensionRunsOf(uint32_t index, uint32_t slideId) const;

    PPTExtParaSheet aExtParaSheet[kPptTextTypeCount];
    bool bStyles = false;

private:
    static std::shared_ptr<const PptDocumentExtensionRuns> ReadDocumentRuns(PptImportManager& manager,
                                                                            SvStream& stream);
    std::shared_ptr<const PptDocumentExtensionRuns> documentRuns;
};
