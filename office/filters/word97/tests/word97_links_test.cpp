// Links and bookmarks of LibreOffice's Word 97 documents: a link becomes the document's
// hyperlink field between its marks, a bookmark the document's bookmark between its.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text_import_fixture.h"
#include "word97_fixture.h"
#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/field.h"
#include "wordproc/import_marks.h"
#include "wordproc/line.h"

namespace word97_testing {
namespace {

std::string Utf8(const BString& text)
{
    std::u16string units;
    for (uint32_t i = 0; i < text.length(); ++i) {
        units.push_back(static_cast<char16_t>(text.at(i).unicode));
    }
    return wordproc_testing::Utf8(units);
}

// The text between the start and end marks of `linkType` carrying `id`.
std::string Between(FennikDoc* doc, uint8_t linkType, int id)
{
    std::u16string text;
    bool inside = false;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            if (c->getLinkType() == linkType) {
                if (c->getSubType() == import_marks::kStartMark && (linkType == CCharSet::kField || c->code == id)) {
                    inside = true;
                } else if (c->getSubType() == import_marks::kEndMark && c->code == id) {
                    return wordproc_testing::Utf8(text);
                }
            } else if (inside && c->isTextLink() && c->code != 10) {
                text.push_back(static_cast<char16_t>(c->code));
            }
        }
    }
    return "<no end>";
}

// The link and the bookmark of the "fields" document between their marks.
void ExpectTheFieldsDocumentsLinks(FennikDoc* doc)
{
    const CFieldHyper* link = nullptr;
    int linkId = -1;
    for (uint32_t i = 0; i < doc->fieldArray.count(); ++i) {
        if (doc->fieldArray.at(i) != nullptr && doc->fieldArray.at(i)->kind == CField::kHyperlink) {
            link = static_cast<const CFieldHyper*>(doc->fieldArray.at(i));
            linkId = static_cast<int>(i);
        }
    }
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(Utf8(link->getTarget()), "https://example.com/report");
    EXPECT_EQ(Utf8(link->getDispText()), "the linked words");
    EXPECT_EQ(Between(doc, CCharSet::kField, linkId), "the linked words");
    ASSERT_EQ(doc->bookmarkArray.count(), 1u);
    const CBookMark* marked = doc->bookmarkArray.itemAt(0);
    EXPECT_EQ(Utf8(marked->name), "marked");
    EXPECT_EQ(Between(doc, CCharSet::kBookmark, marked->id), "marked words");
}

TEST_F(Word97Open, LinksAndBookmarksStandBetweenTheirMarks)
{
    ASSERT_EQ(Open(DocumentPath("fields")), 1) << doc->resultCode;
    ConvertAll();
    ExpectTheFieldsDocumentsLinks(doc);
}

// Saved and read back, the link keeps its target and words and the bookmark its name and
// words.
TEST_F(Word97Save, LinksAndBookmarksKeepTheirMarks)
{
    ASSERT_EQ(Open(DocumentPath("fields")), 1) << doc->resultCode;
    ConvertAll();
    const std::string saved = folder.path() + "/fields.doc";
    ASSERT_EQ(Save(saved), 1) << doc->resultCode;
    ASSERT_EQ(Open(saved), 1) << doc->resultCode;
    ConvertAll();
    ExpectTheFieldsDocumentsLinks(doc);
}

TEST_F(Word97Open, BookmarksOfMoreStartsThanNamesKeepTheirEnds)
{
    // The bookmark's start and end tables each hold a second, nameless entry: the named
    // one's descriptor still stands after all the starts the table holds.
    Streams streams = ReadStreams(DocumentPath("fields"));
    constexpr size_t kStarts = 154 + 22 * 8, kEnds = 154 + 23 * 8;
    std::string& table = streams["1Table"];
    const std::string& fib = streams.at("WordDocument");
    const std::string starts = table.substr(Get32(fib, kStarts), 12);
    const std::string ends = table.substr(Get32(fib, kEnds), 8);
    // CPs s, s, last and descriptors naming ends 0 and 1; CPs e, e, last.
    std::string twoStarts = starts.substr(0, 4) + starts.substr(0, 8) + starts.substr(8, 4) + starts.substr(8, 4);
    Put16(twoStarts, 16, 1);
    const std::string twoEnds = ends.substr(0, 4) + ends;
    for (const auto& [pair, bytes] : {std::pair{kStarts, twoStarts}, std::pair{kEnds, twoEnds}}) {
        Put32(streams["WordDocument"], pair, static_cast<uint32_t>(table.size()));
        Put32(streams["WordDocument"], pair + 4, static_cast<uint32_t>(bytes.size()));
        table += bytes;
    }
    const std::string path = folder.path() + "/two-starts.doc";
    WriteStreams(streams, path);
    ASSERT_EQ(Open(path), 1) << doc->resultCode;
    ConvertAll();
    ASSERT_EQ(doc->bookmarkArray.count(), 1u);
    const CBookMark* marked = doc->bookmarkArray.itemAt(0);
    EXPECT_EQ(Utf8(marked->name), "marked");
    EXPECT_EQ(Between(doc, CCharSet::kBookmark, marked->id), "marked words");
}

}  // namespace
}  // namespace word97_testing
