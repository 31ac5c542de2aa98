// Version records on flash: staging after a download, consolidation at the next start,
// and a history that stays within the pages the phone may write.
#include "core/testing/secure_boot_fixture.h"

namespace {

using vorn::hw::run_end_of;

constexpr uint32_t kFirstSlot = SECBOOT_VERSION_AREA_ADDR + SECBOOT_PAGE_SIZE;

SysSecBootVersionInfo record_at(FakeFlash& flash, uint32_t addr)
{
    SysSecBootVersionInfo info;
    SysSecBootVersionInfoLoad(flash.bytes(addr, SECBOOT_VERSION_RECORD_SIZE).data(), &info);
    return info;
}

uint32_t records_in_area(FakeFlash& flash)
{
    uint32_t n = 0;
    while (n < SECBOOT_VERSION_SLOTS &&
           record_at(flash, kFirstSlot + n * SECBOOT_PAGE_SIZE).uMagic == SECBOOT_VERSION_MAGIC)
        ++n;
    return n;
}

class VersionRecords : public SecureBootTest {
public:
    VersionRecords()
    {
        install_images(keys.mass_production);
        EXPECT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
        host.uDatePC = 20101231;
        std::strcpy(host.szComputerName, "BENCH-7");
    }

    // The writer's part of a code download: the new certificate in flash.
    void download_code(const std::string& text, uint32_t stamp)
    {
        SysSecBootUpdateCodeCert(certificate(version_block(keys.mass_production, stamp, text),
                                             digest_block(keys.mass_production, code), code.hash_range)
                                     .data());
    }

    void switch_to_mass_production()
    {
        flash().put(SECBOOT_VERSION_AREA_ADDR + SECBOOT_PRODUCTION_MARKER_OFFSET,
                    Bytes(gSecBootProductionMarker, gSecBootProductionMarker + SECBOOT_PRODUCTION_MARKER_SIZE));
        reboot();
        ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
        ASSERT_TRUE(bSecBootMassProduction);
    }

    // A new phone, its history started, in mass production.
    void fresh_mass_production_phone()
    {
        fresh_phone();
        install_images(keys.mass_production);
        ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
        switch_to_mass_production();
    }

    // The history's first `slots` pages hold records, each one newer than the one before:
    // the newest.
    SysSecBootVersionInfo fill_history(uint32_t slots)
    {
        SysSecBootVersionInfo info = gstSecBootLastestVersionInfo;
        Bytes page(SECBOOT_VERSION_RECORD_SIZE);
        for (uint32_t slot = 1; slot < slots; ++slot) {
            ++info.nSlotAge;
            SysSecBootVersionInfoStore(&info, page.data());
            flash().put(kFirstSlot + slot * SECBOOT_PAGE_SIZE, page);
        }
        return info;
    }

    // Every page a mass-production phone may write holds a record: the next one compacts.
    SysSecBootVersionInfo fill_mass_production_history()
    {
        return fill_history((SECBOOT_PROTECTED_END + 1 - kFirstSlot) / SECBOOT_PAGE_SIZE);
    }

    SysSecBootHostInfo host{};
};

TEST_F(VersionRecords, AnUpdateIsStagedAndMovedIntoTheHistoryAtTheNextStart)
{
    code = make_image(80 * 1024, 9);
    download_code("M2300+XX+KA1", 0x4D000000);
    ASSERT_EQ(SysSecBootUpdateVersionInfo(SysSecBootCode, &host), SysSecBootResultSuccess);

    const SysSecBootVersionInfo staged = record_at(flash(), SECBOOT_TEMP_VERSION_AREA_ADDR);
    EXPECT_EQ(staged.nSlotAge, 2);
    EXPECT_EQ(staged.nCodeAge, 1);
    EXPECT_EQ(staged.uCodeHashRange, 80u * 1024);
    SysSecBootHostInfo stored_host;
    SysSecBootHostInfoLoad(staged.stDownloadHost, &stored_host);
    EXPECT_STREQ(stored_host.szComputerName, "BENCH-7");
    EXPECT_EQ(stored_host.uDatePC, 20101231u);
    EXPECT_EQ(records_in_area(flash()), 1u);

    reboot();
    ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
    EXPECT_EQ(records_in_area(flash()), 2u);
    EXPECT_EQ(record_at(flash(), kFirstSlot + SECBOOT_PAGE_SIZE).nSlotAge, 2);
    EXPECT_TRUE(flash().is_erased(SECBOOT_TEMP_VERSION_AREA_ADDR, SECBOOT_UNIT_SIZE));
    EXPECT_EQ(gstSecBootLastestVersionInfo.nSlotAge, 2);
    EXPECT_EQ(SysSecBootCheckHash(SysSecBootCode), SysSecBootResultSuccess);
}

TEST_F(VersionRecords, TheSameVersionAgainChangesNothing)
{
    download_code("M2300+XX+JL1", 0x4C000000);
    bSecBootMassProduction = true;  // where equal versions compare as the same
    ASSERT_EQ(SysSecBootUpdateVersionInfo(SysSecBootCode, &host), SysSecBootResultSuccess);
    EXPECT_TRUE(flash().is_erased(SECBOOT_TEMP_VERSION_AREA_ADDR, SECBOOT_PAGE_SIZE));
}

TEST_F(VersionRecords, AnOlderDownloadIsRefused)
{
    switch_to_mass_production();
    download_code("M2300+XX+JK1", 0x4C000000);
    const Bytes cert = flash().bytes(SECBOOT_CODE_CERT_ADDR, SECBOOT_CERT_SIZE);
    EXPECT_EQ(SysSecBootCompareVersion(SysSecBootCode, cert.data() + CERT_ENC_VERSION, cert.data() + CERT_HASH),
              SysSecBootResultOlderVersion);
    EXPECT_TRUE(halted(run_end_of([&] { SysSecBootUpdateVersionInfo(SysSecBootCode, &host); })));
    EXPECT_TRUE(flash().is_erased(SECBOOT_TEMP_VERSION_AREA_ADDR, SECBOOT_PAGE_SIZE));
}

TEST_F(VersionRecords, AStagedRecordOlderThanTheHistoryIsDropped)
{
    SysSecBootVersionInfo stale = gstSecBootLastestVersionInfo;
    stale.nSlotAge = 0;
    Bytes page(SECBOOT_VERSION_RECORD_SIZE);
    SysSecBootVersionInfoStore(&stale, page.data());
    flash().put(SECBOOT_TEMP_VERSION_AREA_ADDR, page);
    reboot();
    ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
    EXPECT_EQ(gstSecBootLastestVersionInfo.nSlotAge, 1);
    EXPECT_EQ(records_in_area(flash()), 1u);
    EXPECT_TRUE(flash().is_erased(SECBOOT_TEMP_VERSION_AREA_ADDR, SECBOOT_UNIT_SIZE));
}

TEST_F(VersionRecords, DamagedRecordsAreFatalOrHalt)
{
    struct Case {
        const char* what;
        uint32_t addr;
        uint32_t word;
        bool halts;  // otherwise the start-up reports the fatal result
    };
    const Case cases[] = {
        {"garbage in the temporary area", SECBOOT_TEMP_VERSION_AREA_ADDR, 0x12345678, false},
        {"garbage after the first record", kFirstSlot + SECBOOT_PAGE_SIZE, 0x12345678, true},
    };
    for (const Case& c : cases) {
        fresh_phone();
        install_images(keys.mass_production);
        ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
        Bytes word(4);
        le32_put(word.data(), c.word);
        flash().put(c.addr, word);
        reboot();
        uint32_t result = 0;
        const bool halts = halted(run_end_of([&] { result = SysSecBootInit(); }));
        EXPECT_EQ(halts, c.halts) << c.what;
        if (!c.halts) {
            EXPECT_EQ(result, SysSecBootResultFatalError) << c.what;
            EXPECT_TRUE(flash().is_erased(SECBOOT_TEMP_VERSION_AREA_ADDR, SECBOOT_UNIT_SIZE));
        }
    }
}

// A mass-production phone with two records in its history, an update staged or not:
// what each failing read or write at its next start leaves.
TEST_F(VersionRecords, FailedReadsAndWritesAtTheStartNeverShortenTheHistory)
{
    constexpr uint32_t kSecondSlot = kFirstSlot + SECBOOT_PAGE_SIZE;
    struct Case {
        const char* what;
        bool staged;
        uint32_t failing_read_page;
        bool halts;            // otherwise the start reports the fatal result
        int32_t newest_after;  // slot age of the latest record at the start after that
    };
    // A staged page that cannot be read is a damaged temporary area: erased, its update
    // lost (the download must be made again), the history kept.
    const Case cases[] = {
        {"the marker page cannot be read", false, SECBOOT_VERSION_AREA_ADDR, true, 2},
        {"the newest record cannot be read", false, kSecondSlot, true, 2},
        {"the first record cannot be read", true, kFirstSlot, true, 3},
        {"a staged record cannot be read", true, SECBOOT_TEMP_VERSION_AREA_ADDR, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_mass_production_phone();
        download_code("M2300+XX+KA1", 0x4D000000);
        ASSERT_EQ(SysSecBootUpdateVersionInfo(SysSecBootCode, &host), SysSecBootResultSuccess);
        reboot();
        ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
        if (c.staged) {
            download_code("M2300+XX+KB1", 0x4D000000);
            ASSERT_EQ(SysSecBootUpdateVersionInfo(SysSecBootCode, &host), SysSecBootResultSuccess);
        }
        const Bytes area = flash().bytes(SECBOOT_VERSION_AREA_ADDR, SECBOOT_UNIT_SIZE);

        flash().failing_read_pages = {c.failing_read_page};
        reboot();
        uint32_t result = SysSecBootResultSuccess;
        EXPECT_EQ(halted(run_end_of([&] { result = SysSecBootInit(); })), c.halts);
        if (!c.halts) {
            EXPECT_EQ(result, SysSecBootResultFatalError);
        }
        EXPECT_EQ(flash().bytes(SECBOOT_VERSION_AREA_ADDR, SECBOOT_UNIT_SIZE), area) << "the history untouched";

        // Once the page reads again, the phone starts with all it had.
        flash().failing_read_pages.clear();
        reboot();
        ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
        EXPECT_TRUE(bSecBootMassProduction);
        EXPECT_EQ(gstSecBootLastestVersionInfo.nSlotAge, c.newest_after);
    }
}

TEST_F(VersionRecords, AFirstStartWhoseMarkerPageIsNotWrittenHalts)
{
    fresh_phone();
    install_images(keys.mass_production);
    flash().failing_write_pages = {SECBOOT_VERSION_AREA_ADDR};
    EXPECT_TRUE(halted(run_end_of([] { SysSecBootInit(); })));
    flash().failing_write_pages.clear();
    reboot();
    ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess) << "the next start makes the history";
    EXPECT_EQ(records_in_area(flash()), 1u);
}

TEST_F(VersionRecords, AnUpdateThatCannotBeStagedIsReportedAndNotTaken)
{
    const SysSecBootVersionInfo before = gstSecBootLastestVersionInfo;
    download_code("M2300+XX+KA1", 0x4D000000);
    struct Case {
        const char* what;
        std::function<void(FakeFlash&)> fault;
    };
    const Case cases[] = {
        {"every write fails",
         [](FakeFlash& f) { f.failing_write_units = {SECBOOT_TEMP_VERSION_AREA_ADDR / SECBOOT_UNIT_SIZE}; }},
        {"the page reads back otherwise",
         [](FakeFlash& f) {
             f.corrupt_reads = 2;  // both read-backs; past the record, which the page search reads
             f.corrupt_at = SECBOOT_TEMP_VERSION_AREA_ADDR + 2048;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.fault(flash());
        EXPECT_NE(SysSecBootUpdateVersionInfo(SysSecBootCode, &host), SysSecBootResultSuccess);
        EXPECT_EQ(gstSecBootLastestVersionInfo.nSlotAge, before.nSlotAge) << "the record in memory is the stored one";
        EXPECT_EQ(gstSecBootLastestVersionInfo.nCodeAge, before.nCodeAge);
        EXPECT_EQ(std::memcmp(gstSecBootLastestVersionInfo.pSignedCodeHash, before.pSignedCodeHash,
                              SECBOOT_SIGNED_BLOCK_SIZE),
                  0);
        flash().failing_write_units.clear();
        flash().corrupt_reads = 0;
        flash().corrupt_at.reset();
    }
}

TEST_F(VersionRecords, AStagedPageThatCannotBeReadIsNotWrittenOver)
{
    download_code("M2300+XX+KA1", 0x4D000000);
    ASSERT_EQ(SysSecBootUpdateVersionInfo(SysSecBootCode, &host), SysSecBootResultSuccess);
    flash().failing_read_pages = {SECBOOT_TEMP_VERSION_AREA_ADDR};
    flash().programs_over_data = 0;
    download_code("M2300+XX+KB1", 0x4D000000);
    ASSERT_EQ(SysSecBootUpdateVersionInfo(SysSecBootCode, &host), SysSecBootResultSuccess);
    EXPECT_EQ(flash().programs_over_data, 0u);
    EXPECT_EQ(record_at(flash(), SECBOOT_TEMP_VERSION_AREA_ADDR).nSlotAge, 3) << "the area erased, the new page first";
}

// Every update appends a record; a mass-production phone may write only the pages of
// the protected range, so its history is compacted before it runs out of them.
TEST_F(VersionRecords, AMassProductionPhoneNeverWritesPastItsProtectedPages)
{
    switch_to_mass_production();
    const Bytes digest = digest_block(keys.mass_production, code);
    for (uint32_t update = 1; update <= 40; ++update) {
        SysSecBootUpdateCodeCert(certificate(version_block(keys.mass_production, 0x4C000000 + update, "M2300+XX+JL1"),
                                             digest, code.hash_range)
                                     .data());
        ASSERT_FALSE(run_end_of([&] { SysSecBootUpdateVersionInfo(SysSecBootCode, &host); })) << update;
        reboot();
        uint32_t result = 1;
        ASSERT_FALSE(run_end_of([&] { result = SysSecBootInit(); })) << "boot after update " << update;
        ASSERT_EQ(result, SysSecBootResultSuccess);
        ASSERT_EQ(gstSecBootLastestVersionInfo.nSlotAge, int32_t(update + 1));
        ASSERT_EQ(SysSecBootCheckHash(SysSecBootCode), SysSecBootResultSuccess);
    }
    for (uint32_t addr : flash().write_addresses) {
        if (addr >= SECBOOT_VERSION_AREA_ADDR && addr < SECBOOT_TEMP_VERSION_AREA_ADDR) {
            EXPECT_LE(addr, SECBOOT_PROTECTED_END) << std::hex << addr;
        }
    }
    EXPECT_GT(flash().erases[SECBOOT_VERSION_AREA_ADDR / SECBOOT_UNIT_SIZE], 1u);
    // The marker page survived compaction, production marker included.
    reboot();
    ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
    EXPECT_TRUE(bSecBootMassProduction);
}

TEST_F(VersionRecords, AnOpenPhoneCompactsWhenAllSixtyPagesAreUsed)
{
    fill_history(SECBOOT_VERSION_SLOTS);
    reboot();
    ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
    EXPECT_EQ(records_in_area(flash()), 1u);
    EXPECT_EQ(record_at(flash(), kFirstSlot).nSlotAge, int32_t(SECBOOT_VERSION_SLOTS));
    EXPECT_EQ(le32_get(flash().bytes(SECBOOT_VERSION_AREA_ADDR, 4).data()), SECBOOT_MARKER_WORD0);
}

// A mass-production phone whose compaction stopped once the history unit was erased, and
// whose next start cannot read a page of the temporary area: the staged record before the
// rescue page, or the rescue page itself. Neither may turn the phone into a new, open one.
TEST_F(VersionRecords, AnUnreadableTemporaryPageNeverRestartsACompactedHistory)
{
    struct Case {
        const char* what;
        uint32_t failing_read_page;
        bool halts;
    };
    const Case cases[] = {
        {"the staged page before the rescue page", SECBOOT_TEMP_VERSION_AREA_ADDR, false},
        {"the rescue page", SECBOOT_TEMP_VERSION_AREA_ADDR + SECBOOT_PAGE_SIZE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_mass_production_phone();
        SysSecBootVersionInfo info = fill_mass_production_history();
        Bytes page(SECBOOT_VERSION_RECORD_SIZE);
        ++info.nSlotAge;
        SysSecBootVersionInfoStore(&info, page.data());
        flash().put(SECBOOT_TEMP_VERSION_AREA_ADDR, page);
        const int32_t newest = info.nSlotAge;

        flash().failing_write_pages = {SECBOOT_VERSION_AREA_ADDR};  // the compaction stops after its erase
        reboot();
        ASSERT_TRUE(halted(run_end_of([] { SysSecBootInit(); })));
        ASSERT_TRUE(flash().is_erased(SECBOOT_VERSION_AREA_ADDR, SECBOOT_PAGE_SIZE));
        flash().failing_write_pages.clear();

        flash().failing_read_pages = {c.failing_read_page};
        reboot();
        EXPECT_EQ(halted(run_end_of([] { SysSecBootInit(); })), c.halts);
        if (!c.halts) {
            EXPECT_TRUE(bSecBootMassProduction) << "the production marker kept";
        }
        flash().failing_read_pages.clear();
        reboot();
        ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
        EXPECT_TRUE(bSecBootMassProduction) << "the production marker kept";
        EXPECT_EQ(gstSecBootLastestVersionInfo.nSlotAge, newest) << "the newest record kept";
    }
}

// Downloads without a start between them stage one record each. However many, the area
// keeps a page for the rescue page of the compaction the next start makes, so that making
// it never erases the newest update first: here the page the rescue page would otherwise
// take after that erase cannot be written.
TEST_F(VersionRecords, ManyStagedUpdatesLeaveRoomForTheRescuePage)
{
    switch_to_mass_production();
    // As the start that read the full history left it.
    gstSecBootLastestVersionInfo = fill_mass_production_history();
    const int32_t newest = gstSecBootLastestVersionInfo.nSlotAge + int32_t(SECBOOT_TEMP_VERSION_PAGES);
    const Bytes digest = digest_block(keys.mass_production, code);
    for (uint32_t update = 1; update <= SECBOOT_TEMP_VERSION_PAGES; ++update) {
        SysSecBootUpdateCodeCert(certificate(version_block(keys.mass_production, 0x4C000000 + update, "M2300+XX+JL1"),
                                             digest, code.hash_range)
                                     .data());
        ASSERT_EQ(SysSecBootUpdateVersionInfo(SysSecBootCode, &host), SysSecBootResultSuccess) << update;
    }
    ASSERT_EQ(gstSecBootLastestVersionInfo.nSlotAge, newest);

    flash().failing_write_pages = {SECBOOT_TEMP_VERSION_AREA_ADDR};
    reboot();
    run_end_of([] { SysSecBootInit(); });
    flash().failing_write_pages.clear();
    reboot();
    ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
    EXPECT_TRUE(bSecBootMassProduction);
    EXPECT_EQ(gstSecBootLastestVersionInfo.nSlotAge, newest) << "the newest update kept";
    EXPECT_EQ(SysSecBootCheckHash(SysSecBootCode), SysSecBootResultSuccess);
}

}  // namespace
