// Postal, web and messaging addresses and the photo between the engine's contacts and the
// platform book, judged by what sqlite3 reads of social.db and, for pictures, by Python's
// imaging library.
#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "contact_entries.h"
#include "core_fixture.h"
#include "cut_sweep.h"
#include "log_lines.h"
#include "port_fixture.h"
#include "social_db.h"
#include "tools_common/run_command.h"
#include "yx/base/scalars.h"
#include "yx/platform/qxv_address_book.h"
#include "yx/port/conversions.h"

namespace {

using Kwd::Base::String;
using Kwd::Social::Contact;
using namespace yx::test::contact_entries;

YxIntArrayMap address(std::initializer_list<std::pair<int32_t, std::u16string>> parts)
{
    YxIntArrayMap map;
    for (const auto& [key, text] : parts)
        map.put(key, YxString(text.c_str()));
    return map;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& start)
{
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0)
            return true;
    return false;
}

// Pictures made by Python's imaging library, by name: "WxH.ext" in `folder`.
std::string makePicture(const std::string& folder, int width, int height, const std::string& format)
{
    const std::string file = folder + "/" + std::to_string(width) + "x" + std::to_string(height) + "." + format;
    const auto made = vorn::tools::run_command(
        "/usr/bin/python3 -c \"import sys\nfrom PIL import Image\nim = Image.new('RGB', (" + std::to_string(width) +
        ", " + std::to_string(height) + "), (200, 30, 60))\nim.save(sys.argv[1])\" " + vorn::tools::shell_quoted(file) +
        " 2>&1");
    EXPECT_EQ(made.exit_code, 0) << made.out;
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What PIL reads of picture bytes: "FORMAT WxH".
std::string pilReads(const std::string& folder, const std::string& bytes)
{
    const std::string file = folder + "/judged.bin";
    std::ofstream(file, std::ios::binary) << bytes;
    return vorn::tools::run_command(
               "/usr/bin/python3 -c \"import sys\nfrom PIL import Image\nim = "
               "Image.open(sys.argv[1])\nprint(im.format, '%dx%d' % im.size)\" " +
               vorn::tools::shell_quoted(file) + " 2>&1")
        .out;
}

YxContact withPhoto(const char16_t* mime, const std::string& bytes)
{
    YxContact contact;
    YxIntArrayMap photo;
    photo.put(0, YxString(mime));
    photo.put(1, YxBlob(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<uint32_t>(bytes.size())));
    contact.accessValueList(23).add(YxContactParameterMap(), photo);
    return contact;
}

class ContactFields : public yx::test::PortTest {
protected:
    ContactFields()
    {
        context.dataFolder = u"/Home/";
        host.Call([&] {
            adapter = std::make_unique<YxQXVAddressBook>(&context, nullptr);
            ASSERT_EQ(adapter->initialize(), yx::kOk);
        });
        pictures = host.DeviceFolder() + "/pictures";
        EXPECT_EQ(system(("mkdir -p " + vorn::tools::shell_quoted(pictures)).c_str()), 0);
    }
    ~ContactFields() override
    {
        host.Call([&] { adapter.reset(); });
    }
    std::string sqlite(const std::string& sql) { return yx::test::socialDb(host.DeviceFolder(), sql); }
    int64_t add(const YxContact& contact)
    {
        int64_t id = -1;
        host.Call([&] { EXPECT_EQ(adapter->addContact(contact, 254, &id), yx::kOk); });
        return id;
    }
    YxContact readBack(int64_t id)
    {
        YxContact out;
        host.Call([&] {
            std::unique_ptr<Contact> c(adapter->addressBook().GetContactN(id));
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(adapter->kwdContactToYxContact(*c, out), yx::kOk);
        });
        return out;
    }
    // The files in the photos' temporary folder.
    std::vector<std::string> photoFiles() const
    {
        std::vector<std::string> names;
        if (DIR* dir = opendir(host.HostPath("/Home/contactImage").c_str())) {
            while (const dirent* entry = readdir(dir))
                if (entry->d_name[0] != '.')
                    names.emplace_back(entry->d_name);
            closedir(dir);
        }
        return names;
    }
    std::string where(int64_t id) const { return " WHERE contact = " + std::to_string(id); }
    // The adapter's lines from now on, watched and taken on the loop that tells the book's changes
    // (logging them) on later turns.
    yx::test::LogLines& watchLog()
    {
        yx::test::LogLines* log = nullptr;
        host.Call([&] { log = new yx::test::LogLines("qxv.contacts"); });
        return *log;
    }
    // The lines logged so far, the log detached.
    std::vector<std::string> takeLines(yx::test::LogLines& log)
    {
        std::vector<std::string> lines;
        host.Call([&] {
            lines = log.lines;
            log.detach();
        });
        return lines;
    }

    yx::test::TestContext context;
    std::unique_ptr<YxQXVAddressBook> adapter;
    std::string pictures;
};

TEST_F(ContactFields, PostalAddressesAreCutToThePlatformsLimits)
{
    YxContact contact;
    YxContactValueList list = contact.accessValueList(8);
    list.add(typed({u"WORK"}), address({{0, std::u16string(25, u'b')},
                                        {1, std::u16string(60, u'e')},
                                        {2, std::u16string(60, u's')},
                                        {3, std::u16string(60, u'c')},
                                        {4, std::u16string(60, u'r')},
                                        {5, u"1234567890123456789012345"},
                                        {6, std::u16string(25, u'k')}}));
    list.add(typed({u"HOME"}), YxObject());                             // null: empty
    list.add(typed({u"HOME"}), YxString(u"no map"));                    // not a map: empty
    list.add(typed({u"HOME"}), address({{2, u""}, {3, u""}}));          // no text: empty
    list.add(typed({u"PARCEL"}), address({{3, u"Lund"}}));              // neither HOME nor WORK
    list.add(typed({u"HOME"}), address({{3, u"Third, not written"}}));  // the third non-empty
    const int64_t id = add(contact);
    EXPECT_EQ(sqlite("SELECT type, length(post_office_box), length(extended), length(street), length(city), "
                     "length(region), postal_code, length(country) FROM contact_addresses" +
                     where(id) + " ORDER BY position"),
              "1|20|50|50|50|50|12345678901234567890|20\n2|0|0|0|4|0||0\n");
    const YxContact back = readBack(id);
    EXPECT_EQ(entries(back, 8),
              (std::vector<std::string>{"WORK=" + std::string(20, 'b') + "," + std::string(50, 'e') + "," +
                                            std::string(50, 's') + "," + std::string(50, 'c') + "," +
                                            std::string(50, 'r') + ",12345678901234567890," + std::string(20, 'k'),
                                        "POSTAL=,,,Lund,,,"}));
}

// An address whose only texts lie outside the seven parts is not empty to the engine, but gives
// the platform nothing to hold: it is passed over, and the contact is still written.
TEST_F(ContactFields, AnAddressWithNoPartThePlatformHoldsIsPassedOver)
{
    YxContact contact;
    YxIntArrayMap name;
    name.put(1, YxString(u"Odd"));
    contact.accessValueList(1).add(YxContactParameterMap(), name);
    YxIntArrayMap beyond = address({{9, u"beyond the parts"}});
    beyond.put(3, YxInteger(7));  // a city that is no text
    contact.accessValueList(8).add(typed({u"HOME"}), beyond);
    contact.accessValueList(8).add(typed({u"WORK"}), address({{3, u"Lund"}}));
    const int64_t id = add(contact);
    EXPECT_EQ(sqlite("SELECT type, city FROM contact_addresses" + where(id)), "1|Lund\n");
    EXPECT_EQ(sqlite("SELECT first_name FROM contacts WHERE id = " + std::to_string(id)), "Odd\n");
}

TEST_F(ContactFields, APlatformAddressOfEachKindReadsBackTyped)
{
    YxContact out;
    host.Call([&] {
        Contact c;
        for (int type = 0; type < 3; ++type) {
            Kwd::Social::Address a;
            a.SetType(type);
            ASSERT_EQ(a.SetCity(String(std::u16string(1, u'A' + type).c_str())), E_SUCCESS);
            ASSERT_EQ(c.AddAddress(a), E_SUCCESS);
        }
        ASSERT_EQ(adapter->kwdContactToYxContact(c, out), yx::kOk);
    });
    EXPECT_EQ(entries(out, 8), (std::vector<std::string>{"HOME=,,,A,,,", "WORK=,,,B,,,", "POSTAL=,,,C,,,"}));

    // One address: the list is padded with a null to two entries.
    YxContact one;
    host.Call([&] {
        Contact c;
        Kwd::Social::Address a;
        ASSERT_EQ(a.SetStreet(String(u"Main")), E_SUCCESS);
        ASSERT_EQ(c.AddAddress(a), E_SUCCESS);
        ASSERT_EQ(adapter->kwdContactToYxContact(c, one), yx::kOk);
    });
    EXPECT_EQ(entries(one, 8), (std::vector<std::string>{"HOME=,,Main,,,,", "=<null>"}));
}

TEST_F(ContactFields, WebAddressesTakeTheirKinds)
{
    YxContact contact;
    YxContactValueList list = contact.accessValueList(9);
    list.add(typed({u"BUSINESS"}), YxString(u"https://work.example"));
    list.add(typed({u"HOME"}), YxString(u""));  // empty: not counted
    list.add(typed({u"FTP"}), YxString((u"https://" + std::u16string(120, u'o')).c_str()));
    list.add(typed({u"PRIVATE"}), YxString(u"https://third.example"));  // the third non-empty
    const int64_t id = add(contact);
    EXPECT_EQ(sqlite("SELECT type, length(value), substr(value, 1, 20) FROM contact_values" + where(id) +
                     " AND kind = 2 ORDER BY position"),
              "1|20|https://work.example\n2|100|https://oooooooooooo\n");
    const YxContact back = readBack(id);
    EXPECT_EQ(entries(back, 9),
              (std::vector<std::string>{"BUSINESS=https://work.example", "OTHER=https://" + std::string(92, 'o')}));
}

TEST_F(ContactFields, EveryMessagingNetworkRoundTrips)
{
    const std::pair<const char16_t*, const char*> networks[] = {
        {u"AIM", "AIM"}, {u"GTALK", "Google Talk"}, {u"YAHOO", "Yahoo"},   {u"SKYPE", "Skype"},
        {u"QQ", "QQ"},   {u"MSN", "MSN"},           {u"JABBER", "Jabber"}, {u"ICQ", "ICQ"}};
    for (const auto& [word, provider] : networks) {
        SCOPED_TRACE(provider);
        YxContact contact;
        contact.accessValueList(22).add(typed({word}), YxString(u"kim@chat.example"));
        const int64_t id = add(contact);
        EXPECT_EQ(sqlite("SELECT provider, address FROM contact_im_addresses" + where(id)),
                  std::string(provider) + "|kim@chat.example\n");
        const std::u16string w(word);
        EXPECT_EQ(entries(readBack(id), 22),
                  (std::vector<std::string>{std::string(w.begin(), w.end()) + "=kim@chat.example", "=", "="}));
    }
}

TEST_F(ContactFields, MessagingAddressesOfUnknownNetworksAreSkippedWithTheirLines)
{
    yx::test::LogLines& log = watchLog();
    YxContact contact;
    YxContactValueList list = contact.accessValueList(22);
    list.add(typed({u"gtalk"}), YxString(u"lower@x"));  // words compare with case
    list.add(typed({}), YxString(u"untyped@x"));
    list.add(typed({u"GTALK", u"ICQ"}), YxString((u"first@" + std::u16string(120, u'x')).c_str()));  // first word
    list.add(typed({u"ICQ"}), YxString(u"12345"));
    const int64_t id = add(contact);
    EXPECT_EQ(sqlite("SELECT provider, length(address) FROM contact_im_addresses" + where(id) + " ORDER BY position"),
              "Google Talk|100\n");  // three non-empty values are examined, two were skipped
    YxContact back;
    host.Call([&] {
        std::unique_ptr<Contact> c(adapter->addressBook().GetContactN(id));
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->AddImAddress(Kwd::Social::ImAddress(String(u"Some Network"), String(u"kim99"))), E_SUCCESS);
        ASSERT_EQ(adapter->kwdContactToYxContact(*c, back), yx::kOk);
    });
    const std::vector<std::string> lines = takeLines(log);
    EXPECT_EQ(entries(back, 22).size(), 3u);
    EXPECT_EQ(entries(back, 22)[0].substr(0, 12), "GTALK=first@");
    EXPECT_EQ(entries(back, 22)[1], "=");
    EXPECT_TRUE(hasLine(lines, "got unsupported IM params gtalk")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(hasLine(lines, "got unsupported kwd IM type Some Network")) << ::testing::PrintToString(lines);
}

TEST(ContactFieldHelpers, MessagingAddressConversionsAnswerTheTable)
{
    Kwd::Social::ImAddress im;
    EXPECT_TRUE(YxQXVAddressBook::yxImAddressToKwdImAddress(YxString(u"a"), YxString(u"SKYPE"), im));
    EXPECT_EQ(im.GetServiceProviderName(), String(Kwd::Social::IM_SKYPE));
    for (const YxString& word : {YxString(), YxString(u""), YxString(u"Skype"), YxString(u"SKYPE2")}) {
        Kwd::Social::ImAddress none;
        EXPECT_FALSE(YxQXVAddressBook::yxImAddressToKwdImAddress(YxString(u"a"), word, none));
        EXPECT_TRUE(none.GetServiceProviderName().IsEmpty());
    }
    YxString value, word;
    Kwd::Social::ImAddress theirs(String(u"Google Talk "), String(u"a"));  // not the platform's text
    EXPECT_FALSE(YxQXVAddressBook::kwdImAddressToYxImAddress(theirs, value, word));
}

TEST_F(ContactFields, APngPhotoGoesThroughAFileOfItsOwn)
{
    const std::string png = makePicture(pictures, 7, 5, "png");
    std::vector<std::string> seen;  // the temporary files present at each write step
    Kwd::Host::WriteFaults::Reset();
    Kwd::Host::WriteFaults::Watch([&](long) {
        for (const std::string& name : photoFiles())
            seen.push_back(name);
    });
    const int64_t first = add(withPhoto(u"image/png", png));
    const int64_t second = add(withPhoto(u"IMAGE/PNG", png));
    Kwd::Host::WriteFaults::Reset();
    ASSERT_FALSE(seen.empty());
    for (const std::string& name : seen)
        EXPECT_EQ(name.substr(name.size() - 4), ".png") << name;
    EXPECT_EQ(photoFiles(), std::vector<std::string>{});
    for (int64_t id : {first, second}) {
        const std::string saved = pictures + "/stored.png";
        sqlite("SELECT writefile('" + saved + "', image) FROM contact_thumbnails" + where(id));
        std::ifstream in(saved, std::ios::binary);
        EXPECT_EQ(pilReads(pictures, std::string(std::istreambuf_iterator<char>(in), {})), "PNG 7x5\n");
    }
    // Read back, the photo is the platform's thumbnail as JPEG.
    const YxContact back = readBack(first);
    ASSERT_EQ(back.getNumValues(23), 1u);
    const YxIntArrayMap photo(back.getDefaultValue(23));
    EXPECT_EQ(narrow(photo.get(0)), "image/jpeg");
    const YxBlob bytes(photo.get(1));
    EXPECT_EQ(pilReads(pictures, std::string(reinterpret_cast<const char*>(bytes.getData()), bytes.getSize())),
              "JPEG 7x5\n");
}

TEST_F(ContactFields, EachPhotoTypeIsWrittenOrRefusedWithItsLine)
{
    struct Row {
        const char16_t* mime;
        const char* format;  // PIL's name of the bytes given
        const char* line;    // the line logged, or null for a photo kept
    };
    const Row rows[] = {
        {u"image/jpeg", "jpeg", nullptr},
        {u"image/gif", "gif", nullptr},
        {u"image/bmp", "bmp", nullptr},
        {u"image/tiff", "tiff", "Unsupported contact thumbnail image type: image/tiff"},
        {u"", "png", "Unsupported contact thumbnail image type: "},
        {u"image/vnd.wap.wbmp", "tiff", "Unable to set thumbnail in QXV contact: E_UNSUPPORTED_FORMAT"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        yx::test::LogLines& log = watchLog();
        const int64_t id = add(withPhoto(row.mime, makePicture(pictures, 3, 2, row.format)));
        const std::vector<std::string> lines = takeLines(log);
        EXPECT_EQ(sqlite("SELECT COUNT(*) FROM contact_thumbnails" + where(id)), row.line ? "0\n" : "1\n");
        if (row.line)
            EXPECT_TRUE(hasLine(lines, row.line)) << ::testing::PrintToString(lines);
        EXPECT_EQ(photoFiles(), std::vector<std::string>{});
    }
}

// Pictures that are not whole: nothing is stored, the platform's refusal is logged, no file is
// left; a contact's own texts never reach a path, so nothing outside the photos' folder changes.
TEST_F(ContactFields, BrokenPicturesAreRefusedAndNoNameSteersAPath)
{
    const std::string png = makePicture(pictures, 5, 5, "png"), jpeg = makePicture(pictures, 5, 5, "jpeg");
    struct Row {
        const char* name;
        const char16_t* mime;
        std::string bytes;
        const char* line;
    };
    const char* refused = "Unable to set thumbnail in QXV contact: E_";
    const Row rows[] = {
        {"no bytes", u"image/png", "", "Unable to write incoming contacts thumbnail to /Home/contactImage/"},
        {"a PNG cut in its header", u"image/png", png.substr(0, 20), refused},
        {"a PNG cut in its data", u"image/png", png.substr(0, png.size() - 16), refused},
        {"a JPEG cut in half", u"image/jpeg", jpeg.substr(0, jpeg.size() / 2), refused},
    };
    const auto deviceFiles = [&] {
        return vorn::tools::run_command(
                   "cd " + vorn::tools::shell_quoted(host.DeviceFolder()) +
                   " && find . -path ./pictures -prune -o -print | grep -v -e social.db -e /contactImage$ | sort")
            .out;
    };
    const std::string before = deviceFiles();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        YxContact contact = withPhoto(row.mime, row.bytes);
        YxIntArrayMap name;
        name.put(1, YxString(u"../../../pictures/x"));
        name.put(2, YxString(u"/Home/contactImage/../../evil.png"));
        contact.accessValueList(1).add(YxContactParameterMap(), name);
        yx::test::LogLines& log = watchLog();
        const int64_t id = add(contact);
        const std::vector<std::string> lines = takeLines(log);
        EXPECT_EQ(sqlite("SELECT COUNT(*) FROM contact_thumbnails" + where(id)), "0\n");
        EXPECT_EQ(sqlite("SELECT COUNT(*) FROM contacts WHERE id = " + std::to_string(id)), "1\n");
        EXPECT_TRUE(hasLine(lines, row.line)) << ::testing::PrintToString(lines);
        EXPECT_EQ(photoFiles(), std::vector<std::string>{});
        EXPECT_EQ(deviceFiles(), before);
    }
}

// The sweep takes the files of the photos' folder and nothing else: not a folder inside it, nor
// what a link in it points to.
TEST_F(ContactFields, TheSweepTakesOnlyTheFilesOfThePhotoFolder)
{
    const std::string folder = host.HostPath("/Home/contactImage");
    const std::string outside = pictures + "/outside.txt";
    const auto made = vorn::tools::run_command(
        "mkdir -p " + vorn::tools::shell_quoted(folder + "/inner") + " && echo kept > " +
        vorn::tools::shell_quoted(outside) + " && echo kept > " + vorn::tools::shell_quoted(folder + "/inner/x.png") +
        " && echo stale > " + vorn::tools::shell_quoted(folder + "/adts0001.png") + " && ln -s " +
        vorn::tools::shell_quoted(outside) + " " + vorn::tools::shell_quoted(folder + "/link.png") + " && ln -s " +
        vorn::tools::shell_quoted(pictures) + " " + vorn::tools::shell_quoted(folder + "/linked-folder") + " 2>&1");
    ASSERT_EQ(made.exit_code, 0) << made.out;
    host.Call([] { YxQXVAddressBook::cleanTmpImageFile(); });
    const auto left =
        vorn::tools::run_command("cd " + vorn::tools::shell_quoted(host.DeviceFolder()) +
                                 " && cat pictures/outside.txt " + vorn::tools::shell_quoted(folder + "/inner/x.png") +
                                 " && ls pictures | grep -c . && ls " + vorn::tools::shell_quoted(folder));
    EXPECT_EQ(left.out.substr(0, 12), "kept\nkept\n1\n");  // the pictures folder holds only its file
    const std::vector<std::string> files = photoFiles();
    const std::set<std::string> names(files.begin(), files.end());
    EXPECT_EQ(names.count("adts0001.png"), 0u) << left.out;
    EXPECT_EQ(names.count("inner"), 1u) << left.out;
}

// A photos' folder that is itself a link to another folder is not followed by the sweep.
TEST_F(ContactFields, TheSweepFollowsNoLinkedPhotoFolder)
{
    const auto made =
        vorn::tools::run_command("echo kept > " + vorn::tools::shell_quoted(pictures + "/victim.txt") + " && ln -s " +
                                 vorn::tools::shell_quoted(pictures) + " " +
                                 vorn::tools::shell_quoted(host.HostPath("/Home/contactImage")) + " 2>&1");
    ASSERT_EQ(made.exit_code, 0) << made.out;
    host.Call([] { YxQXVAddressBook::cleanTmpImageFile(); });
    std::ifstream victim(pictures + "/victim.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "kept\n");
}

// Whichever write step fails (the photo's file, its removal, the book's own), the contact is
// stored with its photo, stored without it after the photo's line, or not stored; no
// temporary file is left by the conversion unless its removal failed, none by an addition.
TEST_F(ContactFields, AFailedWriteAtAnyStepLeavesNoTemporaryFile)
{
    const std::string png = makePicture(pictures, 4, 4, "png");
    const YxContact contact = withPhoto(u"image/png", png);
    struct Write {
        const char* name;
        bool swept;  // ends with the folder's sweep
        std::function<bool(int64_t& id, bool& photo)> run;
    };
    const std::vector<Write> writes = {
        {"conversion", false,
         [&](int64_t&, bool& photo) {
             Contact c;
             const bool ok = adapter->yxContactToKwdContact(contact, c) == yx::kOk;
             std::unique_ptr<Kwd::Graphics::Bitmap> thumbnail(c.GetThumbnailN());
             photo = thumbnail != nullptr;
             return ok;
         }},
        {"addition", true,
         [&](int64_t& id, bool& photo) {
             const bool ok = adapter->addContact(contact, 254, &id) == yx::kOk;
             photo = ok && sqlite("SELECT COUNT(*) FROM contact_thumbnails" + where(id)) == "1\n";
             return ok;
         }},
    };
    Kwd::Host::WriteFaults::CountRemovals(true);
    for (const Write& write : writes) {
        SCOPED_TRACE(write.name);
        long steps = 0;
        for (long step = 0; step == 0 || step <= steps; ++step) {
            SCOPED_TRACE(step);
            yx::test::LogLines& log = watchLog();
            int64_t id = -1;
            bool ok = false, photo = false;
            const auto workload = [&] {
                host.Call([&] { ok = write.run(id, photo); });
                return ok;
            };
            if (step == 0) {
                Kwd::Host::WriteFaults::Reset();
                ASSERT_TRUE(workload());
                steps = Kwd::Host::WriteFaults::Steps();
                EXPECT_TRUE(photo);
            } else {
                yx::test::failedAt(step, workload);
            }
            const std::vector<std::string> lines = takeLines(log);
            // Only a failed removal leaves the file, to the sweep that ends every addition.
            if (!write.swept && hasLine(lines, "failed to remove temporary thumbnail ")) {
                EXPECT_EQ(photoFiles().size(), 1u);
                YxQXVAddressBook::cleanTmpImageFile();
            }
            EXPECT_EQ(photoFiles(), std::vector<std::string>{});
            if (ok && !photo)
                EXPECT_TRUE(hasLine(lines, "Open image file failure error = ") ||
                            hasLine(lines, "Unable to write incoming contacts thumbnail to ") ||
                            hasLine(lines, "Failed to generate filenames for download, error "))
                    << ::testing::PrintToString(lines);
        }
        EXPECT_GT(steps, 2);
    }
    Kwd::Host::WriteFaults::CountRemovals(false);
}

// Two threads write photos at once while a third sweeps the folder, as the end of every
// addition and update does: each contact gets its own picture, and no file is left.
TEST_F(ContactFields, TwoWritesAtOnceKeepTheirOwnPhotos)
{
    const std::string wide = makePicture(pictures, 9, 2, "png"), tall = makePicture(pictures, 2, 9, "png");
    std::atomic<int> wrong{0};
    const auto writer = [&](const std::string& picture, int width) {
        for (int i = 0; i < 60; ++i) {
            Contact c;
            if (adapter->yxContactToKwdContact(withPhoto(u"image/png", picture), c) != yx::kOk) {
                ++wrong;
                continue;
            }
            std::unique_ptr<Kwd::Graphics::Bitmap> thumbnail(c.GetThumbnailN());
            if (!thumbnail || thumbnail->GetWidth() != width)
                ++wrong;
        }
    };
    std::atomic<bool> writing{true};
    std::thread sweeper([&] {
        while (writing) {
            YxQXVAddressBook::cleanTmpImageFile();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::thread a(writer, wide, 9), b(writer, tall, 2);
    a.join();
    b.join();
    writing = false;
    sweeper.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(photoFiles(), std::vector<std::string>{});
}

}  // namespace
