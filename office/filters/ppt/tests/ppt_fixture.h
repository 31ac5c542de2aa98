// What the PowerPoint 97 tests share: records built byte by byte (header, atoms,
// containers), a document stream of the records a presentation needs, and compound files
// written from its streams.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "scratch_folder.h"

class QbDocument;
class QbSlide;

using Bytes = std::vector<uint8_t>;

namespace ppt_test {

void Put8(Bytes& out, uint32_t value);
void Put16(Bytes& out, uint32_t value);
void Put32(Bytes& out, uint32_t value);
Bytes Join(std::initializer_list<Bytes> parts);
// A record: header (version, instance, type, the body's length) and body.
Bytes Atom(uint16_t type, const Bytes& body, uint16_t instance = 0);
// A container (version 0xF) of the records, in order.
Bytes Box(uint16_t type, std::initializer_list<Bytes> records, uint16_t instance = 0);
Bytes Box(uint16_t type, const std::vector<Bytes>& records, uint16_t instance = 0);

}  // namespace ppt_test

namespace ppt_test {

// One page of a built presentation.
struct PagePlan {
    uint32_t slideId = 0;
    uint32_t masterId = 0;  // a slide's master, a title master's main master; 0 a main master
    uint32_t notesId = 0;
    uint16_t flags = 7;
    int32_t layout = 0;
    uint16_t drawingId = 0;              // 0: no drawing
    bool colorScheme = true;             // a colour scheme atom of eight colours 0x10 * (i + 1)
    std::vector<Bytes> drawingChildren;  // records of the drawing container after its atom
    std::vector<Bytes> extra;            // more records of the page container
    std::vector<Bytes> outlineText;      // records after the page's persist atom in its list
};

// A PowerPoint 97 presentation built record by record: the persist objects (document,
// masters, slides, notes) in order, a persist directory listing them and one user edit;
// the fields a test breaks are open.
struct PresentationPlan {
    std::vector<PagePlan> masters{PagePlan{.slideId = 0x80000000, .drawingId = 1}};
    std::vector<PagePlan> slides{PagePlan{.slideId = 256, .masterId = 0x80000000, .drawingId = 2}};
    std::vector<PagePlan> notes;
    int32_t slideWidth = 5760;
    int32_t slideHeight = 4320;
    uint16_t firstSlideNumber = 1;
    std::vector<std::string> fonts{"Arial"};
    uint32_t textSpecFlags = 0x40;
    uint16_t bidi = 0;
    // The drawing group's clusters (drawing id, next shape id); none leaves cidcl 1.
    std::vector<std::pair<uint32_t, uint32_t>> clusters{{1, 2}, {2, 2}};
    std::vector<Bytes> documentExtra;  // more records of the document container

    // Current user.
    uint32_t userSizeField = 20;
    uint32_t userToken = 0xE391C05F;
    uint16_t userNameLength = 4;
    int16_t lastView = 1;
    bool encryptedSummary = false;
    bool currentUserStream = true;
    bool documentStreamPresent = true;
};

struct BuiltPresentation {
    Bytes document;     // "PowerPoint Document"
    Bytes currentUser;  // "Current User"
    uint32_t userEditOffset = 0;
    uint32_t directoryOffset = 0;
    std::vector<uint32_t> objectOffsets;  // persist id i + 1 at index i
};

BuiltPresentation BuildPresentation(const PresentationPlan& plan);

// The persist directory atom of groups (first id, offsets).
Bytes PersistDirectory(const std::vector<std::pair<uint32_t, std::vector<uint32_t>>>& groups);
// A user edit atom.
Bytes UserEdit(uint32_t previousEdit, uint32_t directory, uint32_t documentRef, int16_t lastView = 1);
// The "Current User" stream pointing at an edit.
Bytes CurrentUser(uint32_t edit, uint32_t sizeField = 20, uint32_t token = 0xE391C05F, uint16_t nameLength = 4);

// The streams of a compound file holding the presentation (and any more streams given).
std::string WritePresentation(const std::string& path, const PresentationPlan& plan);
std::string WriteStreams(const std::string& path, const std::vector<std::pair<std::string, Bytes>>& streams);

std::string AsString(const Bytes& bytes);

// A hyperlink of the summary's table.
struct Link {
    std::string address;
    std::string location;
};

// A document summary of one user-defined section: code page, dictionary, the final flag and
// the hyperlink table, and the faults a test asks for.
struct SummaryPlan {
    uint16_t byteOrder = 0xFFFE;
    bool unicode = false;
    bool markFinal = true;
    std::vector<Link> links{{"https://example.org/a", ""}, {"https://example.org/b", "part"}};
    int32_t linkValues = -1;      // the values count written; -1 six a link
    uint32_t sectionsBefore = 0;  // further sections before the user-defined one
};

Bytes SummaryStream(const SummaryPlan& plan);
// An external hyperlink container of the document naming its id.
Bytes ExHyperlink(uint32_t id);

}  // namespace ppt_test

namespace ppt_test {

// Tests of a presentation read by the slide document to its first slide, as the viewer's
// first request reads it.
class FirstSlideTest : public base_testing::EngineBase {
protected:
    void TearDown() override;
    // The slide document's current slide after slide 1 of the file is read.
    QbSlide& ReadFirstSlide(const std::string& path);
    QbSlide& ReadFirstSlide(const PresentationPlan& plan);

    base_testing::ScratchFolder scratch;
    std::unique_ptr<QbDocument> doc;
};

}  // namespace ppt_test
