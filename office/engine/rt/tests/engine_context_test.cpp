// The status record's operations: what a load, search, print or save start resets, and
// how error codes are reported.
#include <gtest/gtest.h>

#include <cstring>

#include "rt/engine_context.h"
#include "rt/engine_hooks.h"
#include "rt_fixture.h"

namespace {

using rt_testing::EngineRuntime;

using StatusRecord = EngineRuntime;

void Idle(bool idle)
{
    gFennikEngineHooks.isViewerIdleMode = idle ? +[] { return 1; } : +[] { return 0; };
}

TEST_F(StatusRecord, StartValues)
{
    FennikThreadAtom atom;
    EXPECT_EQ(atom.loadState, 4096);
    EXPECT_EQ(atom.searchState, 8192);
    EXPECT_EQ(atom.printState, 12288);
    EXPECT_EQ(atom.saveState, 16384);
    EXPECT_EQ(atom.settings.settingsByte, 1);
    EXPECT_EQ(atom.settings.percentage, 100);
    FennikThreadAppContext context;
    EXPECT_EQ(context.container.keyScrollStep, 40);
    EXPECT_EQ(context.pageLimit, 0xffffff);
    EXPECT_EQ(context.container.bookmarkType, 1);
    EXPECT_EQ(context.container.manager.threadsEnabled, 0);
}

TEST_F(StatusRecord, ALoadStartResetsAllButTheSettingsTail)
{
    FennikThreadAtom& atom = g_FennikThreadAtom;
    atom.errorCode = -4;
    atom.searchState = 8196;
    atom.printState = 12292;
    atom.progressDone = 77;
    std::strcpy(atom.printSourcePath, "/old.doc");
    atom.settings.printReopen = 1;
    atom.settings.percentage = 60;
    ASSERT_EQ(B_ReadyLoadStatus(), 1);
    EXPECT_EQ(atom.loadState, 4097);
    EXPECT_EQ(atom.loadResult, 255);
    EXPECT_EQ(atom.errorCode, 0);
    EXPECT_EQ(atom.searchState, 8192);
    EXPECT_EQ(atom.printState, 12288);
    EXPECT_EQ(atom.progressDone, 0);
    EXPECT_STREQ(atom.printSourcePath, "");
    for (int32_t position : atom.internalStringPositions) {
        EXPECT_EQ(position, -1);
    }
    EXPECT_EQ(atom.settings.printReopen, 1);
    EXPECT_EQ(atom.settings.percentage, 60);
}

TEST_F(StatusRecord, ASuspendedViewerRefusesALoadStartAndKeepsEverything)
{
    g_FennikThreadAtom.viewerSuspended = 1;
    g_FennikThreadAtom.errorCode = -2;
    EXPECT_EQ(B_ReadyLoadStatus(), 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -2);
    EXPECT_EQ(g_FennikThreadAtom.loadState, 4096);
}

TEST_F(StatusRecord, SearchPrintAndSaveStartOnlyWhenIdle)
{
    Idle(false);
    EXPECT_EQ(B_ReadySearchStatus(), 0);
    EXPECT_EQ(B_ReadySaveStatus(), 0);
    EXPECT_EQ(B_ReadyPrintStatus(1, 2, ""), 0);
    EXPECT_EQ(B_ReadyPrintStatus(0, 3, "/print/me.pdf"), 1) << "a path of its own needs no open document";
    EXPECT_EQ(g_FennikThreadAtom.printFirstPage, 1);
    EXPECT_EQ(g_FennikThreadAtom.printCurrentPage, 1);
    EXPECT_EQ(g_FennikThreadAtom.printState, 12289);
    EXPECT_STREQ(g_FennikThreadAtom.printSourcePath, "/print/me.pdf");

    Idle(true);
    gFennikEngineHooks.painterCurrentPage = [] { return 7; };
    gFennikEngineHooks.painterDocumentKind = [] { return 4; };
    gFennikEngineHooks.filterTypeOfPath = [](const char* path) { return std::strstr(path, ".xls") ? 2 : 1; };
    std::strcpy(Tqcontext.config.documentFileName, "/docs/sheet.xls");
    EXPECT_EQ(B_ReadySearchStatus(), 1);
    EXPECT_EQ(g_FennikThreadAtom.searchState, 8193);
    EXPECT_EQ(g_FennikThreadAtom.searchStartPage, 7);
    EXPECT_EQ(B_ReadyPrintStatus(2, 5, nullptr), 1);
    EXPECT_STREQ(g_FennikThreadAtom.printSourcePath, "/docs/sheet.xls");
    EXPECT_EQ(g_FennikThreadAtom.printFilterType, 2);
    EXPECT_EQ(B_GetPrintStatus(), 12289);
    EXPECT_EQ(B_ReadySaveStatus(), 1);
    EXPECT_EQ(g_FennikThreadAtom.saveState, 16385);
    EXPECT_EQ(g_FennikThreadAtom.saveDocumentType, 4);
    EXPECT_STREQ(g_FennikThreadAtom.saveFileName, "/docs/sheet.xls");
}

TEST_F(StatusRecord, APrintPathLongerThanTheFieldIsCut)
{
    std::string path(2000, 'p');
    EXPECT_EQ(B_ReadyPrintStatus(1, 1, path.c_str()), 1);
    EXPECT_EQ(std::strlen(g_FennikThreadAtom.printSourcePath), static_cast<size_t>(kEnginePathLength - 1));
}

TEST_F(StatusRecord, AnErrorCodeIsReportedOnce)
{
    struct Step {
        int report;
        int expected;
    };
    g_FennikThreadAtom.errorCode = 16;
    for (Step step : {Step{0, 32}, Step{0, 1}, Step{1, 1}}) {
        EXPECT_EQ(B_GetErrorCode(step.report), step.expected);
    }
    B_ResetErrorCode();
    EXPECT_EQ(B_GetErrorCode(1), 1);
    g_FennikThreadAtom.errorCode = 16;
    EXPECT_EQ(B_GetErrorCode(1), 16) << "a code after a reset is reported, and 16 stays 16 when asked with 1";
    Tqcontext.openFailurePending = 1;
    B_ResetErrorCode();
    EXPECT_EQ(Tqcontext.openFailurePending, 0);
}

TEST_F(StatusRecord, ProgressStartsAfresh)
{
    g_FennikThreadAtom.progressTotal = 10;
    g_FennikThreadAtom.progressDone = 4;
    B_SetProgress(1, 2);
    EXPECT_EQ(g_FennikThreadAtom.lastProgress, -1);
    EXPECT_EQ(g_FennikThreadAtom.progressTotal, 0);
    EXPECT_EQ(g_FennikThreadAtom.progressDone, 0);
    EXPECT_EQ(Tqcontext.container.progressActive, 1);
    EXPECT_EQ(Tqcontext.container.progressKind, 2);
}

}  // namespace
