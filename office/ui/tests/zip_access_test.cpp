// The zip wrappers over archives Python's zipfile writes: ranges, extraction into a folder
// read back by zipfile, and items whose names would lead outside the target refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/component_heap.h"
#include "file_ops_fixture.h"
#include "kwd/host/read_faults.h"
#include "kwd/host/write_faults.h"
#include "kwdhost/time_zone.h"
#include "ui/dvFileManager.h"
#include "ui/dvZip.h"

namespace {

class ZipAccess : public FileOpsTest {
protected:
    // An archive on the card holding `items` ("name=text" separated by ";").
    void PutArchive(const std::string& name, const std::string& items) const
    {
        std::filesystem::create_directories(std::filesystem::path(Card(name)).parent_path());
        SystemPython(
            "import sys,zipfile\n"
            "with zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED) as z:\n"
            "    for item in sys.argv[2].split(';'):\n"
            "        n,t=item.split('=',1)\n"
            "        z.writestr(n,t)\n",
            vorn::tools::shell_quoted(Card(name)) + " " + vorn::tools::shell_quoted(items));
    }

    // Whether each item zipfile reads from the archive is the file below the folder.
    bool ExtractedAsZipfileReads(const std::string& archive, const std::string& folder) const
    {
        return SystemPython(
                   "import os,sys,zipfile\n"
                   "z=zipfile.ZipFile(sys.argv[1])\n"
                   "print(all(open(os.path.join(sys.argv[2],i.filename),'rb').read()==z.read(i)"
                   " for i in z.infolist() if not i.is_dir()))\n",
                   vorn::tools::shell_quoted(Card(archive)) + " " + vorn::tools::shell_quoted(Card(folder))) ==
               "True\n";
    }

    // The status of the card's `archive`'s first item extracted into T.
    int ExtractFirstItem(const std::string& archive)
    {
        const std::string path = "sdc:///" + archive;
        int status = -1;
        host.Call([&] {
            dvZipArchive* zip = dvZipFileOpen(path.c_str(), nullptr, nullptr);
            status = dvZipExtractFile(zip, 0, nullptr, "sdc:///T");
            dvZipClose(zip);
        });
        return status;
    }

    // Extracts the archive's first item into T with the `n`th step from the start failing,
    // for n = 1, 2 … until it is extracted: each failure is reported and leaves nothing,
    // not even the folders made for it. The first step that did not fail it, or 0. (Every
    // read of the archive counts: a failed one is never taken for its end.)
    long ExtractFailingAtEachStep(const std::string& archive, void (*failAt)(long step))
    {
        const std::string path = "sdc:///" + archive;
        for (long step = 1; step < 400; ++step) {
            std::filesystem::remove_all(Card("T"));
            int status = -1;
            host.Call([&] {
                dvZipArchive* zip = dvZipFileOpen(path.c_str(), nullptr, nullptr);
                failAt(step);
                status = dvZipExtractFile(zip, 0, nullptr, "sdc:///T");
                failAt(0);
                dvZipClose(zip);
            });
            if (status == kDvZipOk) {
                EXPECT_TRUE(ExtractedAsZipfileReads(archive, "T"));
                return step;
            }
            EXPECT_EQ(status, kDvZipFailed) << step;
            EXPECT_FALSE(std::filesystem::exists(Card("T"))) << step << ": the folders made for it go too";
        }
        ADD_FAILURE() << "never extracted";
        return 0;
    }
};

TEST_F(ZipAccess, RangesAreAnsweredWithoutTouchingTheArchive)
{
    PutArchive("z/three.zip", "a.txt=aaa;docs/b.txt=bb;c.txt=c");
    host.Call([] {
        EXPECT_EQ(dvZipGetCount(nullptr), 0);
        EXPECT_EQ(dvZipFileOpen("sdc:///z/missing.zip", nullptr, nullptr), nullptr);
        dvZipArchive* zip = dvZipFileOpen("sdc:///z/three.zip", nullptr, nullptr);
        ASSERT_NE(zip, nullptr);
        EXPECT_EQ(dvZipGetCount(zip), 3);
        char name[kZipNameLength] = "untouched";
        EXPECT_EQ(dvZipGetItemName(zip, name, 3), 0);
        EXPECT_STREQ(name, "untouched");
        EXPECT_EQ(dvZipGetItemName(zip, name, 1), 1);
        EXPECT_STREQ(name, "docs/b.txt");
        EXPECT_EQ(dvZipGetItemSize(zip, 0), 3);
        EXPECT_EQ(dvZipGetItemSize(zip, -1), 0);
        ZIPENTRY entry{};
        EXPECT_EQ(dvZipGetItemAttribute(zip, &entry, 3), 0);
        EXPECT_EQ(entry.index, 3) << "the count request's answer";
        EXPECT_EQ(dvZipExtractFile(zip, 3, nullptr, "sdc:///T"), kDvZipNoSuchItem);
        EXPECT_EQ(dvZipExtractMemory(nullptr, zip, 0, nullptr), kDvZipBadArguments);
        char bytes[4] = {};
        EXPECT_EQ(dvZipExtractMemory(nullptr, zip, 0, bytes), kDvZipOk);
        EXPECT_STREQ(bytes, "aaa");
        dvZipClose(zip);
    });
}

TEST_F(ZipAccess, AnItemIsWrittenBelowTheTargetWithTheFoldersItNeeds)
{
    PutArchive("z/docs.zip", "docs/a.txt=hello zip;top.txt=t");
    int percent = -1;
    static int* seen = &percent;
    host.Call([] {
        dvZipArchive* zip = dvZipFileOpen("sdc:///z/docs.zip", nullptr, "sdc:///T");
        ASSERT_NE(zip, nullptr);
        EXPECT_EQ(dvZipExtractFile(
                      zip, 0, [](int p) { *seen = p; }, "sdc:///T"),
                  kDvZipOk);
        EXPECT_EQ(dvZipExtractFile(zip, 1, nullptr, nullptr), kDvZipOk) << "into the base folder";
        dvZipClose(zip);
    });
    EXPECT_EQ(percent, 100);
    EXPECT_TRUE(ExtractedAsZipfileReads("z/docs.zip", "T"));
    EXPECT_EQ(Tree("T"), "docs/;docs/a.txt 9;top.txt 1\n");
}

TEST_F(ZipAccess, NamesLeadingOutsideTheTargetAreRefusedAndNothingOutsideIsWritten)
{
    PutArchive("z/evil.zip", "../up.txt=x;/abs.txt=x;in/../../up2.txt=x;c:/drive.txt=x;a\\\\..\\\\b.txt=x;ok.txt=fine");
    FolderOnCard("T");
    host.Call([] {
        dvZipArchive* zip = dvZipFileOpen("sdc:///z/evil.zip", nullptr, nullptr);
        ASSERT_NE(zip, nullptr);
        for (int i = 0; i < 5; ++i) {
            char name[kZipNameLength];
            dvZipGetItemName(zip, name, i);
            EXPECT_EQ(dvZipExtractFile(zip, i, nullptr, "sdc:///T/inner"), kDvZipUnsafeName) << name;
        }
        EXPECT_EQ(dvZipExtractFile(zip, 5, nullptr, "sdc:///T/inner"), kDvZipOk);
        dvZipClose(zip);
    });
    EXPECT_EQ(Tree(""), "T/;T/inner/;T/inner/ok.txt 4;z/;z/evil.zip " +
                            std::to_string(std::filesystem::file_size(Card("z/evil.zip"))) + "\n");
}

// The layer keeps 259 bytes of a name: a longer one would be written under its cut head, the
// name of another item or of nothing in the archive; a name filling the field is refused.
TEST_F(ZipAccess, ANameLongerThanItsFieldIsRefusedNotWrittenUnderItsHead)
{
    std::string head = "d";
    while (head.size() + 51 < kZipNameLength - 1) {
        head += "/" + std::string(50, 'x');
    }
    head += "/" + std::string(kZipNameLength - 2 - head.size(), 'q');
    PutArchive("z/long.zip", head.substr(0, head.size() - 1) + "=short;" + head + "yyyy=longer");
    host.Call([] {
        dvZipArchive* zip = dvZipFileOpen("sdc:///z/long.zip", nullptr, nullptr);
        ASSERT_NE(zip, nullptr);
        EXPECT_EQ(dvZipExtractFile(zip, 0, nullptr, "sdc:///T"), kDvZipOk);
        EXPECT_EQ(dvZipExtractFile(zip, 1, nullptr, "sdc:///T"), kDvZipUnsafeName);
        dvZipClose(zip);
    });
    EXPECT_EQ(std::filesystem::file_size(Card("T/" + head.substr(0, head.size() - 1))), 5u);
    EXPECT_FALSE(std::filesystem::exists(Card("T/" + head)));
}

// A user's file an extraction replaces is under its name, old or new, after a power cut at
// any step of the extraction and the next start of the file manager, and nothing else of the
// write is left, not even the new file's part cut short; the user's own files named as the
// write's temporary files would be are neither taken nor touched.
TEST_F(ZipAccess, AReplacedFileIsUnderItsNameAfterACutAtAnyStepAndARestart)
{
    using Files = std::map<std::string, std::string>;
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // The card's folder T and the application's own files, as they are now.
    const auto snapshot = [&] {
        Files files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Card("T"))) {
            files["T/" + entry.path().lexically_relative(Card("T")).string()] = read(entry.path());
        }
        for (const auto& entry : std::filesystem::directory_iterator(HostFile(""))) {
            if (entry.is_regular_file()) {
                files["home/" + entry.path().filename().string()] = read(entry.path());
            }
        }
        return files;
    };
    const auto restore = [&](const Files& files) {
        std::filesystem::remove_all(Card("T"));
        for (const auto& entry : std::filesystem::directory_iterator(HostFile(""))) {
            if (entry.is_regular_file()) {
                std::filesystem::remove(entry.path());
            }
        }
        for (const auto& [name, bytes] : files) {
            if (name.rfind("T/", 0) == 0) {
                PutCard(name, bytes);
            } else {
                Put(name.substr(5), bytes);
            }
        }
    };
    PutArchive("z/one.zip", "a.txt=theirs");
    const Files users = {{"T/a.txt.dvold", "my old"}, {"T/a.txt.dvpart", "my part"}, {"T/b.txt.dvold", "kept"}};
    PutCard("T/a.txt", "mine");
    for (const auto& [name, bytes] : users) {
        PutCard(name, bytes);
    }
    std::vector<Files> cuts;
    int status = -1;
    host.Call([&] {
        dvZipArchive* zip = dvZipFileOpen("sdc:///z/one.zip", nullptr, nullptr);
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::Watch([&](long) { cuts.push_back(snapshot()); });
        status = dvZipExtractFile(zip, 0, nullptr, "sdc:///T");
        Kwd::Host::WriteFaults::Reset();
        dvZipClose(zip);
    });
    ASSERT_EQ(status, kDvZipOk);
    cuts.push_back(snapshot());
    ASSERT_GT(cuts.size(), 4u);
    EXPECT_TRUE(std::any_of(cuts.begin(), cuts.end(), [](const Files& at) {
        return at.count("T/a.txt.1.dvpart") != 0 && at.at("T/a.txt.1.dvpart").empty();
    })) << "a cut while the new file is being written";
    for (size_t step = 0; step < cuts.size(); ++step) {
        SCOPED_TRACE("cut before step " + std::to_string(step + 1));
        restore(cuts[step]);
        host.Call([] {
            auto* restarted = new dvFileManager;
            restarted->Create(nullptr);
            delete restarted;
        });
        const Files after = snapshot();
        const std::string mine = after.count("T/a.txt") != 0 ? after.at("T/a.txt") : "missing";
        EXPECT_TRUE(mine == "mine" || mine == "theirs") << mine;
        EXPECT_EQ(Tree("T"), "a.txt " + std::to_string(mine.size()) + ";a.txt.dvold 6;a.txt.dvpart 7;b.txt.dvold 4\n");
        for (const auto& [name, bytes] : users) {
            EXPECT_EQ(after.at(name), bytes) << name;
        }
        for (const auto& [name, bytes] : after) {
            EXPECT_EQ(name.rfind("home/VantorFileReplace", 0), std::string::npos) << name << " left";
        }
    }
}

TEST_F(ZipAccess, TheExtractOperationFillsAFolderNamedAfterTheArchive)
{
    PutArchive("T.zip", "docs/a.txt=first;docs/b.txt=second;c.txt=third");
    char archive[] = "sdc:///T.zip";
    EXPECT_EQ(Run(dvFileOperator::kOperateExtract, archive, nullptr), dvFileOperator::kResultSuccess);
    EXPECT_TRUE(ExtractedAsZipfileReads("T.zip", "T"));
    PutArchive("bad.zip", "ok.txt=1;../out.txt=2");
    char bad[] = "sdc:///bad.zip";
    EXPECT_EQ(Run(dvFileOperator::kOperateExtract, bad, nullptr), dvFileOperator::kResultFailed);
    EXPECT_FALSE(std::filesystem::exists(Card("out.txt")));
    char missing[] = "sdc:///none.zip";
    EXPECT_EQ(Run(dvFileOperator::kOperateExtract, missing, nullptr), -1) << "refused";
}

// Each extracted file carries its entry's stamp as zipfile reads it, in local time as zip's
// stamps are (a zone away from UTC tells a stamp read as UTC), to the two seconds the stamp
// holds: the first day stamps reach, and a summer afternoon at an odd second. A stamp past
// the 32-bit time (2107) or damaged (date 0, month 13) leaves the file whole with the time it
// was written.
TEST_F(ZipAccess, ExtractedFilesCarryTheirEntriesStamps)
{
    const kwdhost::TimeZone zone("EST5EDT");
    FolderOnCard("");
    SystemPython(
        "import sys,zipfile\n"
        "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
        "    for n,d in [('first.txt',(1980,1,1,0,0,0)),('docs/summer.txt',(2024,7,15,13,45,31)),\n"
        "                ('late.txt',(2107,12,31,23,59,58)),('zero.txt',(1980,0,0,0,0,0)),\n"
        "                ('month13.txt',(2020,13,1,0,0,0))]:\n"
        "        z.writestr(zipfile.ZipInfo(n,d),n)\n",
        vorn::tools::shell_quoted(Card("T.zip")));
    char archive[] = "sdc:///T.zip";
    EXPECT_EQ(Run(dvFileOperator::kOperateExtract, archive, nullptr), dvFileOperator::kResultSuccess);
    EXPECT_TRUE(ExtractedAsZipfileReads("T.zip", "T"));
    EXPECT_EQ(SystemPython("import os,sys,time,zipfile\n"
                           "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                           "    s=os.stat(os.path.join(sys.argv[2],i.filename))\n"
                           "    stamped=time.localtime(s.st_mtime)[:6]==i.date_time\n"
                           "    written=abs(s.st_mtime-time.time())<600\n"
                           "    print(i.filename,'stamped' if stamped else 'written' if written else 'wrong')\n",
                           vorn::tools::shell_quoted(Card("T.zip")) + " " + vorn::tools::shell_quoted(Card("T"))),
              "first.txt stamped\ndocs/summer.txt stamped\nlate.txt written\nzero.txt written\nmonth13.txt written\n");
}

// An extraction that fails or is stopped takes away the folders it made and left empty,
// the deepest first (the target folder itself when nothing came into it), and keeps those
// holding an extracted file (a hidden one too) and every folder the user had: z/ made for a
// first item that fails goes; in the user's z/ with its empty docs/, a stopped run's sub/deep/empty and
// docs/inner go, docs/ and z/ stay.
TEST_F(ZipAccess, AFailedOrStoppedExtractionLeavesNoEmptyFolderItMade)
{
    char archive[] = "sdc:///z.zip";
    PutArchive("z.zip", "sub/deep/empty/=;../out.txt=x");
    EXPECT_EQ(Run(dvFileOperator::kOperateExtract, archive, nullptr), dvFileOperator::kResultFailed);
    EXPECT_FALSE(std::filesystem::exists(Card("z")));
    // A listing shows no hidden file: the folder holding one extracted still holds it.
    PutArchive("z.zip", "sub/deep/empty/=;keep/.hidden=h;../out.txt=x");
    EXPECT_EQ(Run(dvFileOperator::kOperateExtract, archive, nullptr), dvFileOperator::kResultFailed);
    EXPECT_EQ(Tree("z"), "keep/;keep/.hidden 1\n");
    std::filesystem::remove_all(Card("z"));

    PutArchive("z.zip", "a.txt=a;docs/inner/=;sub/deep/empty/=;sub/b.txt=b;x.txt=x;y.txt=y");
    PutCard("z/x.txt", "mine");
    PutCard("z/y.txt", "mine too");
    FolderOnCard("z/docs");
    ASSERT_TRUE(Start(dvFileOperator::kOperateExtract, archive, nullptr));
    host.Advance(200);
    host.Call([&] {
        ASSERT_STREQ(self->PendingQuestion(), "x.txt");
        self->AnswerFileOverwrite(false, true);
    });
    EXPECT_EQ(AwaitEnd(), dvFileOperator::kResultCancelled);
    EXPECT_EQ(Tree("z"), "a.txt 1;docs/;sub/;sub/b.txt 1;x.txt 4;y.txt 8\n");
}

// An archive whose name without its extension is "." or ".." names no folder of its own: the
// extraction would go into the archive's folder or the one above it (above the card's root
// for an archive at the root). It is refused and nothing is written.
TEST_F(ZipAccess, AnArchiveNamedDotOrDotDotIsRefusedAndWritesNothing)
{
    for (const std::string archive : {"in/..zip", "in/...zip", "...zip"}) {
        SCOPED_TRACE(archive);
        std::filesystem::remove_all(Card(""));
        std::filesystem::remove_all(host.HostPath("/Storagecard/escaped.txt"));
        PutArchive(archive, "escaped.txt=x;sub/deeper.txt=y");
        const std::string before = Tree("");
        std::string path = "sdc:///" + archive;
        EXPECT_EQ(Run(dvFileOperator::kOperateExtract, path.data(), nullptr), -1) << "refused";
        EXPECT_EQ(Tree(""), before);
        EXPECT_FALSE(std::filesystem::exists(host.HostPath("/Storagecard/escaped.txt")));
    }
}

// The extract operation refused at any write step fails (result 3) with no partial file: what
// it left is whole, as zipfile reads it.
TEST_F(ZipAccess, TheExtractOperationRefusedAtAnyStepLeavesOnlyWholeFiles)
{
    PutArchive("T.zip", "docs/a.txt=" + std::string(70000, 'a') + ";b.txt=bee;e/mpty/=;docs/c.txt=cee");
    char archive[] = "sdc:///T.zip";
    for (long step = 1;; ++step) {
        ASSERT_LT(step, 200) << "never extracted";
        std::filesystem::remove_all(Card("T"));
        host.Call([step] { Kwd::Host::WriteFaults::FailAt(step); });
        const int result = Run(dvFileOperator::kOperateExtract, archive, nullptr);
        host.Call([] { Kwd::Host::WriteFaults::FailAt(0); });
        const std::string left = std::filesystem::exists(Card("T")) ? Tree("T") : "";
        EXPECT_EQ(left.find(".dvpart"), std::string::npos) << step << ": " << left;
        if (result != dvFileOperator::kResultSuccess && std::filesystem::exists(Card("T"))) {
            EXPECT_EQ(FoldersHoldingNoFile("T"), "\n") << step << ": the folders it made and left empty go";
        }
        if (std::filesystem::exists(Card("T"))) {
            EXPECT_EQ(
                SystemPython("import os,sys,zipfile\n"
                             "z=zipfile.ZipFile(sys.argv[1])\n"
                             "print(all(open(p,'rb').read()==z.read(i) for i in z.infolist()"
                             " for p in [os.path.join(sys.argv[2],i.filename)]"
                             " if not i.is_dir() and os.path.isfile(p)))\n",
                             vorn::tools::shell_quoted(Card("T.zip")) + " " + vorn::tools::shell_quoted(Card("T"))),
                "True\n")
                << step;
        }
        if (result == dvFileOperator::kResultSuccess) {
            EXPECT_GT(step, 3);
            break;
        }
        EXPECT_EQ(result, dvFileOperator::kResultFailed) << step;
    }
    EXPECT_TRUE(ExtractedAsZipfileReads("T.zip", "T"));
}

// The extract operation under a heap refusing its 1st, 2nd, ... request: refused, failed with
// only whole files left, or done; nothing left held.
TEST_F(ZipAccess, TheExtractOperationUnderARefusedRequestLeavesOnlyWholeFiles)
{
    PutArchive("T.zip", "docs/a.txt=" + std::string(70000, 'a') + ";b.txt=bee;docs/c.txt=cee");
    char archive[] = "sdc:///T.zip";
    // The operator keeps its timer from its first run on: blocks are counted after one.
    char warmUp[] = "sdc:///W";
    ASSERT_EQ(Run(dvFileOperator::kOperateCreateFolder, warmUp, nullptr), dvFileOperator::kResultSuccess);
    for (long n = 1;; ++n) {
        ASSERT_LT(n, 300) << "never ran without a refusal";
        std::filesystem::remove_all(Card("T"));
        long before = 0;
        host.Call([&] {
            before = common::ComponentHeapBlocksInUse();
            common::RefuseComponentHeapRequest(n);
        });
        const int result = Run(dvFileOperator::kOperateExtract, archive, nullptr);
        bool refused = false;
        long after = 0;
        host.Call([&] {
            refused = !common::ComponentHeapRefusalPending();
            common::RefuseComponentHeapRequest(0);
            after = common::ComponentHeapBlocksInUse();
        });
        EXPECT_EQ(after, before) << "request " << n;
        if (!refused) {
            EXPECT_EQ(result, dvFileOperator::kResultSuccess);
            EXPECT_TRUE(ExtractedAsZipfileReads("T.zip", "T"));
            break;
        }
        EXPECT_TRUE(result == -1 || result == dvFileOperator::kResultFailed || result == dvFileOperator::kResultSuccess)
            << "request " << n << ": " << result;
        const std::string left = std::filesystem::exists(Card("T")) ? Tree("T") : "";
        EXPECT_EQ(left.find(".dv"), std::string::npos) << "request " << n << ": " << left;
        for (const auto& [name, size] : {std::pair{"docs/a.txt", 70000u}, {"b.txt", 3u}, {"docs/c.txt", 3u}}) {
            if (std::filesystem::exists(Card(std::string("T/") + name))) {
                EXPECT_EQ(std::filesystem::file_size(Card(std::string("T/") + name)), size) << "request " << n;
            }
        }
        if (result == dvFileOperator::kResultSuccess) {
            EXPECT_TRUE(ExtractedAsZipfileReads("T.zip", "T")) << "request " << n;
        }
    }
}

// A folder of the user's where an item's file would go stays as it is: the item fails (it
// was set aside under another name and the item written in its place).
TEST_F(ZipAccess, AnItemOverAFolderOfItsNameFailsAndLeavesTheFolder)
{
    PutArchive("z/one.zip", "b.txt=theirs");
    PutCard("T/b.txt/inner.txt", "mine");
    EXPECT_EQ(ExtractFirstItem("z/one.zip"), kDvZipFailed);
    EXPECT_EQ(Tree("T"), "b.txt/;b.txt/inner.txt 4\n");
}

// With every name the write's temporary files may take held by the user's own files (the
// new file's part, or where the older file steps aside), the item fails and no file changes.
TEST_F(ZipAccess, AnItemWhoseTemporaryNamesAreAllTakenFailsAndChangesNoFile)
{
    PutArchive("z/one.zip", "a.txt=theirs");
    for (const std::string suffix : {".dvpart", ".dvold"}) {
        SCOPED_TRACE(suffix);
        std::filesystem::remove_all(Card("T"));
        PutCard("T/a.txt", "mine");
        PutCard("T/a.txt" + suffix, "m");
        for (int n = 1; n < 16; ++n) {
            PutCard("T/a.txt." + std::to_string(n) + suffix, "m");
        }
        const std::string before = Tree("T");
        EXPECT_EQ(ExtractFirstItem("z/one.zip"), kDvZipFailed);
        EXPECT_EQ(Tree("T"), before);
        EXPECT_FALSE(std::filesystem::exists(HostFile("VantorFileReplace.dat")));
    }
}

// An entry whose record carries the folder bit but whose name does not end with "/" is a
// file, as zipfile reads it: its data is written, not passed over with success answered.
TEST_F(ZipAccess, AnItemWithTheFolderBitAndNoSlashIsExtractedAsZipfileReadsIt)
{
    std::filesystem::create_directories(Card("z"));
    SystemPython(
        "import sys,zipfile\n"
        "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
        "    for name, data in (('flagged.bin', b'payload'), ('empty', b''), ('dir/', b'')):\n"
        "        i=zipfile.ZipInfo(name); i.external_attr=0x10; z.writestr(i,data)\n",
        vorn::tools::shell_quoted(Card("z/f.zip")));
    std::vector<int> statuses;
    host.Call([&] {
        dvZipArchive* zip = dvZipFileOpen("sdc:///z/f.zip", nullptr, nullptr);
        for (int i = 0; i < dvZipGetCount(zip); ++i) {
            statuses.push_back(dvZipExtractFile(zip, i, nullptr, "sdc:///T"));
        }
        dvZipClose(zip);
    });
    EXPECT_EQ(statuses, (std::vector<int>{kDvZipOk, kDvZipOk, kDvZipOk}));
    EXPECT_TRUE(ExtractedAsZipfileReads("z/f.zip", "T"));
    EXPECT_EQ(Tree("T"), "dir/;empty 0;flagged.bin 7\n");
}

// A file the archive would put where the user already has one is asked about, never replaced
// silently: kept, replaced, or the extraction stopped at the next conflict, as the first
// answer says; later questions are answered "keep".
TEST_F(ZipAccess, AnExtractedItemOverAUserFileIsAskedAboutAndTheAnswerObeyed)
{
    struct Case {
        bool overwrite;
        bool all;
        int result;
        int questions;
        const char* tree;
    };
    const Case cases[] = {
        {false, false, dvFileOperator::kResultSuccess, 2, "b.txt 4;docs/;docs/a.txt 4;docs/c.txt 3\n"},
        {true, false, dvFileOperator::kResultSuccess, 2, "b.txt 4;docs/;docs/a.txt 5;docs/c.txt 3\n"},
        {false, true, dvFileOperator::kResultCancelled, 1, "b.txt 4;docs/;docs/a.txt 4\n"},
        {true, true, dvFileOperator::kResultSuccess, 1, "b.txt 3;docs/;docs/a.txt 5;docs/c.txt 3\n"},
    };
    PutArchive("T.zip", "docs/a.txt=first;b.txt=two;docs/c.txt=cee");
    char archive[] = "sdc:///T.zip";
    for (const Case& c : cases) {
        std::filesystem::remove_all(Card("T"));
        PutCard("T/docs/a.txt", "mine");
        PutCard("T/b.txt", "mine");
        ASSERT_TRUE(Start(dvFileOperator::kOperateExtract, archive, nullptr));
        std::vector<std::string> asked;
        for (int i = 0; i < 200 && finished.calls == 0; ++i) {
            host.Advance(20);
            host.Call([&] {
                if (const char* name = self->PendingQuestion()) {
                    asked.emplace_back(name);
                    asked.size() == 1 ? self->AnswerFileOverwrite(c.overwrite, c.all)
                                      : self->AnswerFileOverwrite(false, false);
                }
            });
        }
        EXPECT_EQ(AwaitEnd(), c.result) << c.overwrite << c.all;
        ASSERT_EQ(asked.size(), static_cast<size_t>(c.questions)) << c.overwrite << c.all;
        EXPECT_EQ(asked[0], "docs/a.txt");
        EXPECT_EQ(Tree("T"), c.tree) << c.overwrite << c.all;
    }
    EXPECT_TRUE(ExtractedAsZipfileReads("T.zip", "T")) << "replaced all";
}

TEST_F(ZipAccess, ARefusedWriteAtAnyStepOfAnExtractionLeavesNoPartialFile)
{
    PutArchive("z/one.zip", "docs/a.txt=" + std::string(100000, 'q'));
    EXPECT_GT(ExtractFailingAtEachStep("z/one.zip", [](long step) { Kwd::Host::WriteFaults::FailAt(step); }), 2);
}

// The archive is read block by block where it lies and each item inflated chunk by chunk
// into its file: the heap holds neither, however large they are.
TEST_F(ZipAccess, ALargeArchiveIsExtractedWithinBoundedMemory)
{
    std::filesystem::create_directories(Card("z"));
    SystemPython(
        "import os,sys,zipfile\n"
        "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
        "    z.writestr('noise.bin',os.urandom(6<<20),zipfile.ZIP_STORED)\n"
        "    z.writestr('docs/big.txt',b'line of text\\n'*(2<<20),zipfile.ZIP_DEFLATED)\n",
        vorn::tools::shell_quoted(Card("z/large.zip")));
    long peak = 0;
    int statuses[2] = {-1, -1};
    host.Call([&] {
        common::ResetComponentHeapPeak();
        const long before = common::ComponentHeapPeakBytes();
        dvZipArchive* zip = dvZipFileOpen("sdc:///z/large.zip", nullptr, nullptr);
        ASSERT_NE(zip, nullptr);
        statuses[0] = dvZipExtractFile(zip, 0, nullptr, "sdc:///T");
        statuses[1] = dvZipExtractFile(zip, 1, nullptr, "sdc:///T");
        dvZipClose(zip);
        peak = common::ComponentHeapPeakBytes() - before;
    });
    EXPECT_EQ(statuses[0], kDvZipOk);
    EXPECT_EQ(statuses[1], kDvZipOk);
    EXPECT_LT(peak, 256 * 1024) << "an archive of 6 MB and items of 6 and 26 MB";
    EXPECT_TRUE(ExtractedAsZipfileReads("z/large.zip", "T"));
}

TEST_F(ZipAccess, AFailedReadAtAnyStepOfAnExtractionLeavesNoPartialFile)
{
    PutArchive("z/one.zip", "docs/a.txt=" + std::string(50000, 'q') + std::string(50000, 'r'));
    EXPECT_GT(ExtractFailingAtEachStep("z/one.zip", [](long step) { Kwd::Host::ReadFaults::FailAt(step); }), 1);
}

}  // namespace
