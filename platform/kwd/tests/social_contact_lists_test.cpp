// A contact's web, postal and messaging addresses and its thumbnail, kept in social.db and
// judged there by sqlite3 (and the thumbnail by Python's imaging library).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kwd/host/write_faults.h"
#include "kwd/io/file.h"
#include "kwd/media/image.h"
#include "kwd/social.h"
#include "kwdhost/host.h"
#include "social_db_judge.h"
#include "tools_common/run_command.h"

using namespace Kwd;
using namespace Kwd::Social;
using Kwd::Base::String;

namespace {

// A 6 x 4 PNG of two colours at a platform path.
void WritePng(const String& path)
{
    std::vector<std::uint32_t> argb(24, 0xFF2040C0u);
    argb[0] = 0xFFFF0000u;
    Graphics::Bitmap bitmap;
    ASSERT_EQ(bitmap.ConstructFromArgb(6, 4, argb.data(), Graphics::BITMAP_PIXEL_FORMAT_ARGB8888), E_SUCCESS);
    ASSERT_EQ(Media::Image().EncodeToFile(bitmap, Media::IMG_FORMAT_PNG, path, true), E_SUCCESS);
}

void WriteBytes(const String& path, const std::string& bytes)
{
    Io::File file;
    ASSERT_EQ(file.Construct(path, "wb"), E_SUCCESS);
    ASSERT_EQ(file.Write(bytes.data(), static_cast<int>(bytes.size())), E_SUCCESS);
}

Address Postal(int type, const wchar_t* city, const wchar_t* code)
{
    Address a;
    a.SetType(type);
    a.SetStreet(String(L"1 Main St"));
    a.SetCity(String(city));
    a.SetPostalCode(String(code));
    return a;
}

// A contact holding one of each list and a thumbnail.
Contact Full(const String& picture)
{
    Contact c;
    c.SetValue(CONTACT_PROPERTY_ID_FIRST_NAME, String(L"Kim"));
    EXPECT_EQ(c.AddUrl(Url(1, String(L"https://example.com/kim"))), E_SUCCESS);
    EXPECT_EQ(c.AddAddress(Postal(2, L"Seoul", L"04524")), E_SUCCESS);
    EXPECT_EQ(c.AddImAddress(ImAddress(String(IM_GTALK), String(L"kim@chat.example"))), E_SUCCESS);
    EXPECT_EQ(c.SetThumbnail(picture), E_SUCCESS);
    return c;
}

template <typename T>
std::vector<T> Items(Base::Collection::IList* list)
{
    std::vector<T> items;
    if (list == nullptr) {
        return items;
    }
    for (int i = 0; i < list->GetCount(); ++i) {
        items.push_back(*static_cast<T*>(list->GetAt(i)));
    }
    list->RemoveAll(true);
    delete list;
    return items;
}

// A book holding Kim (`Full`) at "/Home/p.png"'s picture.
struct KimsBook {
    KimsBook()
    {
        WritePng(String(L"/Home/p.png"));
        EXPECT_EQ(book.Construct(), E_SUCCESS);
        kim = Full(String(L"/Home/p.png"));
        EXPECT_EQ(book.AddContact(kim), E_SUCCESS);
    }
    kwdhost::Host host;
    Addressbook book;
    Contact kim;
};

const char* kEveryList =
    "SELECT 'url', type, value FROM contact_values WHERE kind = 2;"
    "SELECT 'address', type, post_office_box, extended, street, city, region, postal_code, country "
    "FROM contact_addresses;"
    "SELECT 'im', provider, address FROM contact_im_addresses;"
    "SELECT 'thumbnail', length(image) > 0 FROM contact_thumbnails;";

}  // namespace

TEST(ContactLists, KeptInTheirTablesAndReadBack)
{
    kwdhost::Host host;
    WritePng(String(L"/Home/kim.png"));
    Addressbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    Contact kim = Full(String(L"/Home/kim.png"));
    ASSERT_EQ(kim.AddAddress(Postal(0, L"Busan", L"48058")), E_SUCCESS);
    ASSERT_EQ(kim.AddImAddress(ImAddress(String(L"Some Network"), String(L"kim99"))), E_SUCCESS);
    ASSERT_EQ(book.AddContact(kim), E_SUCCESS);
    ASSERT_EQ(Io::File::Remove(String(L"/Home/kim.png")), E_SUCCESS);  // the thumbnail was copied
    EXPECT_EQ(Sqlite(host, kEveryList),
              "url|1|https://example.com/kim\n"
              "address|2|||1 Main St|Seoul||04524|\n"
              "address|0|||1 Main St|Busan||48058|\n"
              "im|Google Talk|kim@chat.example\n"
              "im|Some Network|kim99\n"
              "thumbnail|1\n");
    const std::string saved = host.DeviceFolder() + "/thumbnail.out";
    Sqlite(host, "SELECT writefile(" + vorn::tools::shell_quoted(saved) + ", image) FROM contact_thumbnails");
    EXPECT_EQ(vorn::tools::run_command("/usr/bin/python3 -c \"import sys\nfrom PIL import Image\nim = "
                                       "Image.open(sys.argv[1]).convert('RGB')\nprint(im.size, im.getpixel((0, 0)), "
                                       "im.getpixel((5, 3)))\" " +
                                       saved)
                  .out,
              "(6, 4) (255, 0, 0) (32, 64, 192)\n");

    std::unique_ptr<Contact> back(book.GetContactN(kim.GetRecordId()));
    ASSERT_TRUE(back);
    auto urls = Items<Url>(back->GetValuesN(CONTACT_MPROPERTY_ID_URLS));
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].GetType(), 1);
    EXPECT_EQ(urls[0].GetUrl(), String(L"https://example.com/kim"));
    auto addresses = Items<Address>(back->GetValuesN(CONTACT_MPROPERTY_ID_ADDRESSES));
    ASSERT_EQ(addresses.size(), 2u);
    EXPECT_EQ(addresses[1].GetType(), 0);
    EXPECT_EQ(addresses[1].GetCity(), String(L"Busan"));
    EXPECT_EQ(addresses[1].GetPostalCode(), String(L"48058"));
    auto ims = Items<ImAddress>(back->GetValuesN(CONTACT_MPROPERTY_ID_IMADDRESSES));
    ASSERT_EQ(ims.size(), 2u);
    EXPECT_EQ(ims[0].GetServiceProviderName(), String(IM_GTALK));
    EXPECT_EQ(ims[0].GetImAddress(), String(L"kim@chat.example"));
    std::unique_ptr<Graphics::Bitmap> thumbnail(back->GetThumbnailN());
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->GetWidth(), 6);
    EXPECT_EQ(thumbnail->GetHeight(), 4);

    // Emptied lists leave no rows; the thumbnail stays until replaced.
    for (ContactMultiPropertyId list :
         {CONTACT_MPROPERTY_ID_URLS, CONTACT_MPROPERTY_ID_ADDRESSES, CONTACT_MPROPERTY_ID_IMADDRESSES}) {
        while (back->RemoveAt(list, 0) == E_SUCCESS) {
        }
        EXPECT_EQ(back->RemoveAt(list, 0), E_OUT_OF_RANGE);
    }
    ASSERT_EQ(book.UpdateContact(*back), E_SUCCESS);
    EXPECT_EQ(Sqlite(host, kEveryList), "thumbnail|1\n");
    ASSERT_EQ(book.RemoveContact(kim.GetRecordId()), E_SUCCESS);
    EXPECT_EQ(Sqlite(host, kEveryList), "");
}

TEST(ContactLists, ClearingTheBookTakesEveryTable)
{
    kwdhost::Host host;
    WritePng(String(L"/Home/p.png"));
    Addressbook book;
    ASSERT_EQ(book.Construct(), E_SUCCESS);
    for (int i = 0; i < 3; ++i) {
        Contact c = Full(String(L"/Home/p.png"));
        ASSERT_EQ(book.AddContact(c), E_SUCCESS);
    }
    struct Done : IRecordClearResultListener {
        void OnAllRecordsCleared(RecordType, int n) override { count = n; }
        int count = -1;
    } done;
    host.Call([&] { ASSERT_EQ(book.RemoveAllContacts(done), E_SUCCESS); });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(done.count, 3);
    EXPECT_EQ(Sqlite(host, kEveryList), "");
}

TEST(ContactLists, WhatThePlatformRefuses)
{
    kwdhost::Host host;
    Contact c;
    EXPECT_EQ(c.AddUrl(Url(0, String())), E_INVALID_ARG);
    EXPECT_EQ(c.AddUrl(Url(3, String(L"x"))), E_INVALID_ARG);
    EXPECT_EQ(c.AddUrl(Url(-1, String(L"x"))), E_INVALID_ARG);
    EXPECT_EQ(c.AddAddress(Address()), E_INVALID_ARG);  // no part
    EXPECT_EQ(c.AddAddress(Postal(3, L"Seoul", L"1")), E_INVALID_ARG);
    EXPECT_EQ(c.AddImAddress(ImAddress(String(IM_ICQ), String())), E_INVALID_ARG);
    EXPECT_EQ(c.AddImAddress(ImAddress(String(), String(L"kim"))), E_INVALID_ARG);
    ImAddress im;
    EXPECT_EQ(im.SetServiceProviderName(String()), E_INVALID_ARG);
    EXPECT_EQ(im.SetImAddress(String()), E_INVALID_ARG);
    for (ContactMultiPropertyId list :
         {CONTACT_MPROPERTY_ID_URLS, CONTACT_MPROPERTY_ID_ADDRESSES, CONTACT_MPROPERTY_ID_IMADDRESSES}) {
        EXPECT_EQ(Items<Base::Object>(c.GetValuesN(list)).size(), 0u);
    }

    // Each part's limit: the longest allowed is kept, one more is refused and the part kept.
    using Setter = result (Address::*)(const String&);
    using Getter = String (Address::*)() const;
    struct Part {
        const char* name;
        Setter set;
        Getter get;
        int limit;
    };
    const Part parts[] = {
        {"box", &Address::SetPostOfficeBoxNumber, &Address::GetPostOfficeBoxNumber, 20},
        {"extended", &Address::SetExtended, &Address::GetExtended, 50},
        {"street", &Address::SetStreet, &Address::GetStreet, 50},
        {"city", &Address::SetCity, &Address::GetCity, 50},
        {"region", &Address::SetState, &Address::GetState, 50},
        {"postal code", &Address::SetPostalCode, &Address::GetPostalCode, 20},
        {"country", &Address::SetCountry, &Address::GetCountry, 20},
    };
    for (const Part& part : parts) {
        SCOPED_TRACE(part.name);
        Address a;
        const String longest(std::u16string(static_cast<std::size_t>(part.limit), u'a').c_str());
        EXPECT_EQ((a.*part.set)(longest), E_SUCCESS);
        EXPECT_EQ((a.*part.set)(String(std::u16string(static_cast<std::size_t>(part.limit) + 1, u'b').c_str())),
                  E_INVALID_ARG);
        EXPECT_EQ((a.*part.get)(), longest);
    }
}

TEST(ContactLists, AThumbnailOnlyFromAPictureFile)
{
    kwdhost::Host host;
    WritePng(String(L"/Home/good.png"));
    WriteBytes(String(L"/Home/tiff.png"), std::string("II*\0\x08\0\0\0", 8));
    WriteBytes(String(L"/Home/cut.png"), std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    Contact c;
    std::unique_ptr<Graphics::Bitmap> none(c.GetThumbnailN());
    EXPECT_FALSE(none);
    EXPECT_EQ(GetLastResult(), E_SUCCESS);
    EXPECT_EQ(c.SetThumbnail(String(L"/Home/missing.png")), E_FILE_NOT_FOUND);
    EXPECT_EQ(c.SetThumbnail(String(L"/Home/good.png")), E_SUCCESS);
    EXPECT_EQ(c.SetThumbnail(String(L"/Home/tiff.png")), E_UNSUPPORTED_FORMAT);
    EXPECT_EQ(c.SetThumbnail(String(L"/Home/cut.png")), E_INVALID_DATA);
    std::unique_ptr<Graphics::Bitmap> kept(c.GetThumbnailN());
    ASSERT_TRUE(kept);  // the refusals left the picture it had
    EXPECT_EQ(kept->GetWidth(), 6);
}

// An update of a contact's lists, and the addition of one with every list, failed at each write
// step: the book is as before; once no step fails, as after.
TEST(ContactLists, AFailedWriteAtAnyStepLeavesTheBookAsItWas)
{
    const std::string kimUrl = "url|1|https://example.com/kim\n", kimAddress = "address|2|||1 Main St|Seoul||04524|\n",
                      kimIm = "im|Google Talk|kim@chat.example\n";
    struct Change {
        const char* name;
        std::function<result(Addressbook& book, const Contact& kim)> write;
        std::string after;
    };
    const Change changes[] = {
        {"update",
         [](Addressbook& book, const Contact& kim) {
             Contact changed = kim;
             EXPECT_EQ(changed.RemoveAt(CONTACT_MPROPERTY_ID_ADDRESSES, 0), E_SUCCESS);
             EXPECT_EQ(changed.AddAddress(Postal(1, L"Incheon", L"21999")), E_SUCCESS);
             EXPECT_EQ(changed.AddUrl(Url(0, String(L"https://kim.example"))), E_SUCCESS);
             EXPECT_EQ(changed.RemoveAt(CONTACT_MPROPERTY_ID_IMADDRESSES, 0), E_SUCCESS);
             return book.UpdateContact(changed);
         },
         kimUrl + "url|0|https://kim.example\naddress|1|||1 Main St|Incheon||21999|\nthumbnail|1\ncontacts|1\n"},
        {"addition",
         [](Addressbook& book, const Contact&) {
             Contact lee = Full(String(L"/Home/p.png"));
             EXPECT_EQ(lee.AddAddress(Postal(0, L"Daegu", L"41911")), E_SUCCESS);
             return book.AddContact(lee);
         },
         kimUrl + kimUrl + kimAddress + kimAddress + "address|0|||1 Main St|Daegu||41911|\n" + kimIm + kimIm +
             "thumbnail|1\nthumbnail|1\ncontacts|2\n"},
    };
    const std::string every = std::string(kEveryList) + "SELECT 'contacts', COUNT(*) FROM contacts;";
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        KimsBook kims;
        kwdhost::Host& host = kims.host;
        const std::string before = Sqlite(host, every);
        for (long step = 1;; ++step) {
            SCOPED_TRACE(step);
            Host::WriteFaults::Reset();
            Host::WriteFaults::FailAt(step, E_STORAGE_FULL);
            result r = change.write(kims.book, kims.kim);
            Host::WriteFaults::Reset();
            if (!IsFailed(r)) {
                EXPECT_GT(step, 1);
                EXPECT_EQ(Sqlite(host, every), change.after);
                break;
            }
            EXPECT_EQ(Sqlite(host, every), before);
        }
    }
}

// Rows another app wrote into social.db: a value of a kind the book does not know, kinds out of
// range, NULL columns, an unknown network and a thumbnail that is no picture (and a huge one).
TEST(ContactLists, HostileStoredRowsReadAsTheirListsOrNotAtAll)
{
    KimsBook kims;
    kwdhost::Host& host = kims.host;
    Addressbook& book = kims.book;
    const Contact& kim = kims.kim;
    const std::string id = std::to_string(kim.GetRecordId());
    Sqlite(host, "INSERT INTO contact_values VALUES (" + id +
                     ", 7, 0, 0, 'of another kind');"
                     "INSERT INTO contact_values VALUES (" +
                     id +
                     ", 2, 5, 99, 'https://odd.example');"
                     "INSERT INTO contact_im_addresses VALUES (" +
                     id +
                     ", 3, 'Carrier Pigeon', 'coo');"
                     "ALTER TABLE contact_addresses RENAME TO kept;"
                     "CREATE TABLE contact_addresses (contact, position, type, post_office_box, extended, street, "
                     "city, region, postal_code, country);"
                     "INSERT INTO contact_addresses SELECT * FROM kept; DROP TABLE kept;"
                     "INSERT INTO contact_addresses VALUES (" +
                     id +
                     ", 9, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                     "NULL);");
    struct Row {
        const char* name;
        std::string image;  // SQL of the stored thumbnail
    };
    const Row rows[] = {
        {"junk", "x'00112233'"}, {"a cut PNG", "x'89504E470D0A1A0A0000'"}, {"huge", "zeroblob(48 * 1024 * 1024)"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Sqlite(host, "UPDATE contact_thumbnails SET image = " + row.image + " WHERE contact = " + id);
        std::unique_ptr<Contact> back(book.GetContactN(kim.GetRecordId()));
        ASSERT_TRUE(back);
        auto urls = Items<Url>(back->GetValuesN(CONTACT_MPROPERTY_ID_URLS));
        ASSERT_EQ(urls.size(), 2u);  // the row of kind 7 is none of the contact's lists
        EXPECT_EQ(urls[0].GetUrl(), String(L"https://example.com/kim"));
        EXPECT_EQ(urls[1].GetType(), 99);
        EXPECT_EQ(Items<PhoneNumber>(back->GetValuesN(CONTACT_MPROPERTY_ID_PHONE_NUMBERS)).size(), 0u);
        EXPECT_EQ(Items<Email>(back->GetValuesN(CONTACT_MPROPERTY_ID_EMAILS)).size(), 0u);
        auto addresses = Items<Address>(back->GetValuesN(CONTACT_MPROPERTY_ID_ADDRESSES));
        ASSERT_EQ(addresses.size(), 2u);
        EXPECT_EQ(addresses[1].GetCity(), String());
        auto ims = Items<ImAddress>(back->GetValuesN(CONTACT_MPROPERTY_ID_IMADDRESSES));
        ASSERT_EQ(ims.size(), 2u);
        EXPECT_EQ(ims[1].GetServiceProviderName(), String(L"Carrier Pigeon"));
        std::unique_ptr<Graphics::Bitmap> thumbnail(back->GetThumbnailN());
        EXPECT_FALSE(thumbnail);
        EXPECT_TRUE(IsFailed(GetLastResult()));
    }
}
