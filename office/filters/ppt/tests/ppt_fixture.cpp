#include "ppt_fixture.h"

#include <gtest/gtest.h>

namespace ppt_test {

void Put8(Bytes& out, uint32_t value) { out.push_back(static_cast<uint8_t>(value)); }

void Put16(Bytes& out, uint32_t value)
{
    Put8(out, value);
    Put8(out, value >> 8);
}

void Put32(Bytes& out, uint32_t value)
{
    Put16(out, value);
    Put16(out, value >> 16);
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

namespace {

Bytes Record(uint8_t version, uint16_t instance, uint16_t type, const Bytes& body)
{
    Bytes out;
    Put16(out, (version & 0xFu) | (instance & 0xFFFu) << 4);
    Put16(out, type);
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace

Bytes Atom(uint16_t type, const Bytes& body, uint16_t instance) { return Record(0, instance, type, body); }

Bytes Box(uint16_t type, const std::vector<Bytes>& records, uint16_t instance)
{
    Bytes body;
    for (const Bytes& record : records) {
        body.insert(body.end(), record.begin(), record.end());
    }
    return Record(0xF, instance, type, body);
}

Bytes Box(uint16_t type, std::initializer_list<Bytes> records, uint16_t instance)
{
    return Box(type, std::vector<Bytes>(records), instance);
}

}  // namespace ppt_test

#include <map>

#include "cfb_fixture.h"
#include "ebase/bstring.h"
#include "ppt/qbdocument.h"
#include "ppt/qbslide.h"

namespace ppt_test {

namespace {

constexpr uint16_t kPersistDirectoryAtom = 6002;

Bytes Utf16(const std::string& text, size_t units)
{
    Bytes out;
    for (size_t i = 0; i < units; ++i) {
        Put16(out, i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    }
    return out;
}

Bytes DocumentAtom(const PresentationPlan& plan)
{
    Bytes body;
    Put32(body, static_cast<uint32_t>(plan.slideWidth));
    Put32(body, static_cast<uint32_t>(plan.slideHeight));
    Put32(body, 4320);
    Put32(body, 5760);
    Put32(body, 1);
    Put32(body, 2);
    Put32(body, 0);
    Put32(body, 0);
    Put16(body, plan.firstSlideNumber);
    Put16(body, 0);
    Put8(body, 0);
    Put8(body, 0);
    Put8(body, 0);
    Put8(body, 1);
    return Atom(1001, body, 1);
}

Bytes Environment(const PresentationPlan& plan)
{
    std::vector<Bytes> fonts;
    for (size_t i = 0; i < plan.fonts.size(); ++i) {
        Bytes body = Utf16(plan.fonts[i], 32);
        Put32(body, 0);
        fonts.push_back(Atom(4023, body, static_cast<uint16_t>(i)));
    }
    Bytes info;
    Put32(info, plan.textSpecFlags);
    if ((plan.textSpecFlags & 0x40) != 0) {
        Put16(info, plan.bidi);
    }
    return Box(1010, {Box(2005, fonts), Atom(4009, info)});
}

Bytes DrawingGroup(const PresentationPlan& plan)
{
    Bytes dgg;
    Put32(dgg, 3072);
    Put32(dgg, static_cast<uint32_t>(plan.clusters.size() + 1));
    Put32(dgg, 4);
    Put32(dgg, static_cast<uint32_t>(plan.clusters.size()));
    for (const auto& [drawing, next] : plan.clusters) {
        Put32(dgg, drawing);
        Put32(dgg, next);
    }
    return Box(1035, {Box(0xF000, {Atom(0xF006, dgg)})});
}

Bytes SlideList(uint16_t instance, const std::vector<PagePlan>& pages, uint32_t firstPersist)
{
    std::vector<Bytes> atoms;
    for (size_t i = 0; i < pages.size(); ++i) {
        Bytes body;
        Put32(body, firstPersist + static_cast<uint32_t>(i));
        Put32(body, 0);
        Put32(body, 0);
        Put32(body, pages[i].slideId);
        Put32(body, 0);
        atoms.push_back(Atom(1011, body));
        atoms.insert(atoms.end(), pages[i].outlineText.begin(), pages[i].outlineText.end());
    }
    return Box(4080, atoms, instance);
}

Bytes Page(uint16_t type, const PagePlan& page, bool notes)
{
    std::vector<Bytes> records;
    Bytes atom;
    if (notes) {
        Put32(atom, page.slideId);
        Put16(atom, page.flags);
        Put16(atom, 0);
        records.push_back(Atom(1009, atom, 1));
    } else {
        Put32(atom, static_cast<uint32_t>(page.layout));
        for (int i = 0; i < 8; ++i) {
            Put8(atom, 0);
        }
        Put32(atom, page.masterId);
        Put32(atom, page.notesId);
        Put16(atom, page.flags);
        Put16(atom, 0);
        records.push_back(Atom(1007, atom, 2));
    }
    if (page.drawingId != 0) {
        Bytes dg;
        Put32(dg, 2);
        Put32(dg, page.drawingId * 1024u + 1);
        std::vector<Bytes> children{Atom(0xF008, dg, page.drawingId)};
        children.insert(children.end(), page.drawingChildren.begin(), page.drawingChildren.end());
        records.push_back(Box(1036, {Box(0xF002, children)}));
    }
    if (page.colorScheme) {
        Bytes scheme;
        for (uint32_t i = 0; i < 8; ++i) {
            Put8(scheme, 0x10 * (i + 1));
            Put8(scheme, 0x11 * i);
            Put8(scheme, 0xFF - i);
            Put8(scheme, 0);
        }
        records.push_back(Atom(2032, scheme, 1));
    }
    records.insert(records.end(), page.extra.begin(), page.extra.end());
    return Box(type, records, notes ? 0 : 0);
}

}  // namespace

Bytes PersistDirectory(const std::vector<std::pair<uint32_t, std::vector<uint32_t>>>& groups)
{
    Bytes body;
    for (const auto& [firstId, offsets] : groups) {
        Put32(body, firstId | static_cast<uint32_t>(offsets.size()) << 20);
        for (const uint32_t offset : offsets) {
            Put32(body, offset);
        }
    }
    return Atom(kPersistDirectoryAtom, body);
}

Bytes UserEdit(uint32_t previousEdit, uint32_t directory, uint32_t documentRef, int16_t lastView)
{
    Bytes body;
    Put32(body, 256);
    Put32(body, 0x03000000);
    Put32(body, previousEdit);
    Put32(body, directory);
    Put32(body, documentRef);
    Put32(body, 20);
    Put16(body, static_cast<uint16_t>(lastView));
    Put16(body, 0);
    return Atom(4085, body);
}

Bytes CurrentUser(uint32_t edit, uint32_t sizeField, uint32_t token, uint16_t nameLength)
{
    Bytes body;
    Put32(body, sizeField);
    Put32(body, token);
    Put32(body, edit);
    Put16(body, nameLength);
    Put16(body, 0x03F4);
    Put8(body, 3);
    Put8(body, 0);
    Put16(body, 0);
    body.insert(body.end(), {'u', 's', 'e', 'r'});
    return Atom(4086, body);
}

BuiltPresentation BuildPresentation(const PresentationPlan& plan)
{
    BuiltPresentation built;
    const uint32_t firstMaster = 2;
    const auto firstSlide = static_cast<uint32_t>(firstMaster + plan.masters.size());
    const auto firstNotes = static_cast<uint32_t>(firstSlide + plan.slides.size());
    std::vector<Bytes> document{DocumentAtom(plan), Environment(plan), DrawingGroup(plan),
                                SlideList(1, plan.masters, firstMaster), SlideList(0, plan.slides, firstSlide)};
    if (!plan.notes.empty()) {
        document.push_back(SlideList(2, plan.notes, firstNotes));
    }
    document.insert(document.end(), plan.documentExtra.begin(), plan.documentExtra.end());
    std::vector<Bytes> objects{Box(1000, document)};
    for (const PagePlan& page : plan.masters) {
        objects.push_back(Page(page.masterId == 0 ? 1016 : 1006, page, false));
    }
    for (const PagePlan& page : plan.slides) {
        objects.push_back(Page(1006, page, false));
    }
    for (const PagePlan& page : plan.notes) {
        objects.push_back(Page(1008, page, true));
    }
    for (const Bytes& object : objects) {
        built.objectOffsets.push_back(static_cast<uint32_t>(built.document.size()));
        built.document.insert(built.document.end(), object.begin(), object.end());
    }
    built.directoryOffset = static_cast<uint32_t>(built.document.size());
    const Bytes directory = PersistDirectory({{1, built.objectOffsets}});
    built.document.insert(built.document.end(), directory.begin(), directory.end());
    built.userEditOffset = static_cast<uint32_t>(built.document.size());
    const Bytes edit = UserEdit(0, built.directoryOffset, 1, plan.lastView);
    built.document.insert(built.document.end(), edit.begin(), edit.end());
    built.currentUser = CurrentUser(built.userEditOffset, plan.userSizeField, plan.userToken, plan.userNameLength);
    return built;
}

std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string WriteStreams(const std::string& path, const std::vector<std::pair<std::string, Bytes>>& streams)
{
    cfb_testing::StreamSet set;
    for (const auto& [name, bytes] : streams) {
        set[name] = AsString(bytes);
    }
    cfb_testing::WriteCompoundFile(set, path);
    return path;
}

std::string WritePresentation(const std::string& path, const PresentationPlan& plan)
{
    const BuiltPresentation built = BuildPresentation(plan);
    std::vector<std::pair<std::string, Bytes>> streams;
    if (plan.documentStreamPresent) {
        streams.emplace_back("PowerPoint Document", built.document);
    }
    if (plan.currentUserStream) {
        streams.emplace_back("Current User", built.currentUser);
    }
    if (plan.encryptedSummary) {
        streams.emplace_back("EncryptedSummary", Bytes(64, 0x5A));
    }
    return WriteStreams(path, streams);
}

namespace {

const Bytes kUserDefined = {0x05, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                            0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};
const Bytes kOtherSection = Bytes(16, 0x42);

void PutName(Bytes& out, const std::string& name, bool wide)
{
    Put32(out, static_cast<uint32_t>((name.size() + 1) * (wide ? 2 : 1)));
    for (const char c : name) {
        (wide ? Put16 : Put8)(out, static_cast<uint8_t>(c));
    }
    (wide ? Put16 : Put8)(out, 0);
    while (!wide && out.size() % 4 != 0) {
        Put8(out, 0);
    }
}

void PutString16(Bytes& out, const std::string& text)
{
    Put32(out, 31u);
    Put32(out, static_cast<uint32_t>(text.size() + 1));
    for (const char c : text) {
        Put16(out, static_cast<uint8_t>(c));
    }
    Put16(out, 0);
    if ((text.size() + 1) % 2 != 0) {
        Put16(out, 0);
    }
}

}  // namespace

Bytes SummaryStream(const SummaryPlan& plan)
{
    std::vector<std::pair<uint32_t, Bytes>> values;
    Bytes codePage;
    Put32(codePage, 2);
    Put16(codePage, plan.unicode ? 1200 : 1252);
    Put16(codePage, 0);
    values.emplace_back(1, codePage);
    Bytes dictionary;
    std::vector<std::pair<uint32_t, std::string>> names{{2, "_PID_HLINKS"}};
    if (plan.markFinal) {
        names.emplace_back(3, "_MarkAsFinal");
    }
    Put32(dictionary, static_cast<uint32_t>(names.size()));
    for (const auto& [id, name] : names) {
        Put32(dictionary, id);
        PutName(dictionary, name, plan.unicode);
    }
    values.emplace_back(0, dictionary);
    Bytes links;
    Put32(links, 65u);
    Bytes blob;
    const uint32_t count =
        plan.linkValues >= 0 ? static_cast<uint32_t>(plan.linkValues) : static_cast<uint32_t>(plan.links.size() * 6);
    Put32(blob, count);
    for (size_t i = 0; i < plan.links.size(); ++i) {
        for (const int32_t value : {int32_t(i + 1), 0, 1, 5}) {
            Put32(blob, 3);
            Put32(blob, static_cast<uint32_t>(value));
        }
        PutString16(blob, plan.links[i].address);
        PutString16(blob, plan.links[i].location);
    }
    Put32(links, static_cast<uint32_t>(blob.size()));
    links.insert(links.end(), blob.begin(), blob.end());
    values.emplace_back(2, links);
    if (plan.markFinal) {
        Bytes flag;
        Put32(flag, 11);
        Put32(flag, 0);
        values.emplace_back(3, flag);
    }
    Bytes section;
    const uint32_t head = 8 + static_cast<uint32_t>(values.size()) * 8;
    uint32_t at = head;
    Bytes list;
    Bytes data;
    for (const auto& [id, value] : values) {
        Put32(list, id);
        Put32(list, at);
        data.insert(data.end(), value.begin(), value.end());
        at += static_cast<uint32_t>(value.size());
    }
    Put32(section, head + static_cast<uint32_t>(data.size()));
    Put32(section, static_cast<uint32_t>(values.size()));
    section.insert(section.end(), list.begin(), list.end());
    section.insert(section.end(), data.begin(), data.end());

    Bytes stream;
    Put16(stream, plan.byteOrder);
    Put16(stream, 0);
    Put16(stream, 0x0A00);
    Put16(stream, 2);
    stream.resize(stream.size() + 16, 0);
    const uint32_t sections = plan.sectionsBefore + 1;
    Put32(stream, sections);
    const uint32_t first = 28 + sections * 20;
    Bytes empty;
    Put32(empty, 8);
    Put32(empty, 0);
    for (uint32_t i = 0; i < plan.sectionsBefore; ++i) {
        stream.insert(stream.end(), kOtherSection.begin(), kOtherSection.end());
        Put32(stream, first + i * 8);
    }
    stream.insert(stream.end(), kUserDefined.begin(), kUserDefined.end());
    Put32(stream, first + plan.sectionsBefore * 8);
    for (uint32_t i = 0; i < plan.sectionsBefore; ++i) {
        stream.insert(stream.end(), empty.begin(), empty.end());
    }
    stream.insert(stream.end(), section.begin(), section.end());
    return stream;
}

Bytes ExHyperlink(uint32_t id)
{
    Bytes atom;
    Put32(atom, id);
    return Box(4055, {Atom(4051, atom)});
}

}  // namespace ppt_test

namespace ppt_test {

void FirstSlideTest::TearDown()
{
    if (doc != nullptr) {
        doc->CloseFile();
    }
    doc.reset();
    base_testing::EngineBase::TearDown();
}

QbSlide& FirstSlideTest::ReadFirstSlide(const std::string& path)
{
    doc = std::make_unique<QbDocument>();
    doc->NewSlides();
    doc->SetOneSlide(true);
    EXPECT_EQ(doc->ReadDoc_Step1(BString(path.c_str()), 0, 1), 1) << path;
    doc->SetSlideCount(1);
    doc->BuildupSlide(1);
    return *doc->CurrentSlide();
}

QbSlide& FirstSlideTest::ReadFirstSlide(const PresentationPlan& plan)
{
    return ReadFirstSlide(WritePresentation(scratch.path() + "/p.ppt", plan));
}

}  // namespace ppt_test
