// Try frames and stops: where each error type lands, what unwinds on the way, what an
// engine API function returns after TqTerminate, and the throw that has nowhere to go.
#include <gtest/gtest.h>

#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "rt/engine_hooks.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"
#include "rt_fixture.h"

namespace {

using namespace rt_testing;

using TryFrames = EngineRuntime;

// Runs `script` on the long-process fiber to its end.
void OnFiber(std::function<void()> script)
{
    StartScript(g_pLongProcessThread, std::move(script));
    B_OnTimeoutForThread(0);
    ASSERT_EQ(B_IsThreadRunning(2), 0);
}

std::string Frame(const char* name, const FennikPMTTryHelper& frame)
{
    return std::string(name) + (frame.caught != 0 ? " caught " + std::to_string(frame.errorType) : " clear");
}

TEST_F(TryFrames, CancelLandsInTheInnerFrameAndTheOuterTakesItOver)
{
    OnFiber([] {
        FennikPMTTryHelper outer(Tqcontext);
        outer.Try([&] {
            FennikPMTTry(
                Tqcontext,
                [] {
                    LogOnExit unwound{"local unwound"};
                    ThrowTqThreadErr(FennikCurrentThread(), kTqThreadErrCancel);
                },
                [](FennikPMTTryHelper& inner) { Log(Frame("inner", inner)); });
            Log(Frame("outer after inner closed:", outer));
        });
        outer.Close();
    });
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"local unwound", "inner caught 2", "outer after inner closed: caught 2"}));
}

TEST_F(TryFrames, TerminateLandsInTheOutermostFramePastEveryInnerOne)
{
    OnFiber([] {
        FennikPMTTry(
            Tqcontext,
            [] {
                FennikPMTTry(
                    Tqcontext,
                    [] {
                        LogOnExit unwound{"innermost local unwound"};
                        ThrowTqThreadErr(FennikCurrentThread(), kTqThreadErrTerminate);
                    },
                    [](FennikPMTTryHelper&) { Log("inner catch branch"); });
                Log("after the inner frame");
            },
            [](FennikPMTTryHelper& frame) { Log(Frame("script's outer frame", frame)); });
    });
    EXPECT_EQ(g_log, std::vector<std::string>{"innermost local unwound"})
        << "type 1 goes to the fiber's outermost frame, outside the script";
}

TEST_F(TryFrames, ARethrowOfTerminateKeepsGoingUpAtEachClose)
{
    OnFiber([] {
        FennikPMTTry(
            Tqcontext,
            [] {
                FennikPMTTry(
                    Tqcontext,
                    [] {
                        FennikPMTTry(
                            Tqcontext, [] { ThrowTqThreadErr(FennikCurrentThread(), kTqThreadErrStop); },
                            [](FennikPMTTryHelper& frame) {
                                Log(Frame("inner", frame));
                                ReThrowTqThreadError(Tqcontext, kTqThreadErrTerminate);
                            });
                    },
                    [](FennikPMTTryHelper& frame) { Log(Frame("middle", frame) + ", not re-thrown"); });
                Log("never: the middle frame's close passed type 1 on");
            },
            [](FennikPMTTryHelper& frame) { Log(Frame("outer", frame)); });
    });
    EXPECT_EQ(g_log, (std::vector<std::string>{"inner caught 0", "middle caught 1, not re-thrown", "outer caught 1"}));
}

TEST_F(TryFrames, ACatchBranchMayYieldToAnotherFiberThatThrows)
{
    StartScript(g_pLongProcessThread, [] {
        FennikPMTTry(
            Tqcontext, [] { ThrowTqThreadErr(FennikCurrentThread(), kTqThreadErrCancel); },
            [](FennikPMTTryHelper&) {
                Log("long process catches, yields");
                FennikThreadYield(Tqcontext);
                Log("long process back in its catch branch");
            });
    });
    StartScript(g_pGeneralThread, [] {
        FennikPMTTry(
            Tqcontext, [] { ThrowTqThreadErr(FennikCurrentThread(), kTqThreadErrCancel); },
            [](FennikPMTTryHelper&) { Log("consumer catches its own"); });
    });
    B_OnTimeoutForThread(0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"long process catches, yields", "consumer catches its own",
                                               "long process back in its catch branch"}));
}

// A frame whose catch branch runs has had its error: one raised meanwhile, however it
// comes, goes on to the frame enclosing it, as a re-throw from the branch would.
TEST_F(TryFrames, AnErrorRaisedWhileACatchBranchRunsGoesToTheEnclosingFrame)
{
    enum How { kRaisedInTheBranch, kStoppedWhileTheBranchWaits, kRethrownByAFrameInsideTheBranch };
    struct Case {
        const char* why;
        How how;
        TqThreadErrType type;
    } cases[] = {
        {"the branch raises a cancel of its own", kRaisedInTheBranch, kTqThreadErrCancel},
        {"the thread is cancelled while the branch waits", kStoppedWhileTheBranchWaits, kTqThreadErrCancel},
        {"the thread is stopped while the branch waits", kStoppedWhileTheBranchWaits, kTqThreadErrStop},
        {"a frame opened in the branch re-throws", kRethrownByAFrameInsideTheBranch, kTqThreadErrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        g_log.clear();
        How how = c.how;
        TqThreadErrType type = c.type;
        StartScript(g_pLongProcessThread, [how, type] {
            FennikPMTTry(
                Tqcontext,
                [how, type] {
                    FennikPMTTry(
                        Tqcontext, [] { ThrowTqThreadErr(FennikCurrentThread(), kTqThreadErrCancel); },
                        [how, type](FennikPMTTryHelper&) {
                            LogOnExit left{"inner branch left"};
                            if (how == kRaisedInTheBranch) {
                                ThrowTqThreadErr(FennikCurrentThread(), type);
                            } else if (how == kStoppedWhileTheBranchWaits) {
                                ScriptOf(g_pLongProcessThread)->event.Wait();
                            } else {
                                FennikPMTTry(
                                    Tqcontext, [type] { ThrowTqThreadErr(FennikCurrentThread(), type); },
                                    [](FennikPMTTryHelper& frame) {
                                        ReThrowTqThreadError(Tqcontext, frame.errorType);
                                    });
                            }
                            Log("never");
                        });
                },
                [](FennikPMTTryHelper& outer) { Log(Frame("outer", outer)); });
            Log("script goes on");
        });
        B_OnTimeoutForThread(0);
        if (how == kStoppedWhileTheBranchWaits) {
            EXPECT_EQ(B_TerminateThread(2, type), 1);
        }
        EXPECT_EQ(g_log, (std::vector<std::string>{"inner branch left", "outer caught " + std::to_string(type),
                                                   "script goes on"}));
        EXPECT_EQ(B_IsThreadRunning(2), 0);
        g_pLongProcessThread.reset();
    }
}

// An engine API function of the test's: its body runs behind an escape point.
int ApiFunction(int refusal, std::function<void()> body)
{
    return FennikEscapePoint(refusal, [&] {
        body();
        return 1;
    });
}

TEST_F(TryFrames, TerminateOnTheMainFiberReturnsTheRefusalOfTheInnermostApiFunction)
{
    struct Case {
        const char* why;
        int refusal;
    } cases[] = {{"a function refusing with -1", -1}, {"a function refusing with 0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        g_log.clear();
        int result = ApiFunction(c.refusal, [] {
            LogOnExit unwound{"local unwound"};
            TqTerminate();
            Log("never");
        });
        EXPECT_EQ(result, c.refusal);
        EXPECT_EQ(g_log, std::vector<std::string>{"local unwound"});
        EXPECT_EQ(g_FennikThreadAtom.loadState, kLoadEnded);
        EXPECT_EQ(g_FennikThreadAtom.loadResult, -1);
        EXPECT_EQ(g_FennikThreadAtom.errorCode, -1);
        EXPECT_EQ(Tqcontext.fatalErrorPending, 1);
    }
}

TEST_F(TryFrames, AnEscapePointEndsWithItsFunction)
{
    int outer = ApiFunction(-1, [] {
        int inner = ApiFunction(0, [] { Log("inner returns normally"); });
        Log("inner gave " + std::to_string(inner));
        int nested = ApiFunction(0, [] { TqTerminate(); });
        Log("nested gave " + std::to_string(nested));
        TqTerminate();
    });
    EXPECT_EQ(outer, -1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"inner returns normally", "inner gave 1", "nested gave 0"}));
    EXPECT_EQ(Tqcontext.fatalErrorPending, 1);
    EXPECT_EQ(Tqcontext.container.manager.mainThread->escapeContext, nullptr);
}

TEST_F(TryFrames, TerminateOutsideAnyApiFunctionComesBack)
{
    TqTerminate();
    EXPECT_EQ(Tqcontext.fatalErrorPending, 1) << "the next GUI event reports it";
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -1);
}

TEST_F(TryFrames, TerminateOnAFiberUnwindsItAndEndsItsOperation)
{
    OnFiber([] {
        FennikPMTTry(
            Tqcontext,
            [] {
                LogOnExit unwound{"unwound"};
                int api = ApiFunction(0, [] { TqTerminate(); });
                Log("api returned " + std::to_string(api));
            },
            [](FennikPMTTryHelper&) { Log("script frame"); });
    });
    EXPECT_EQ(g_log, std::vector<std::string>{"unwound"}) << "on a fiber the stop passes API functions by";
    EXPECT_EQ(Tqcontext.fatalErrorPending, 1);
}

int g_page = 0;

TEST_F(TryFrames, APainterThatSuppressesItMakesTerminateDoNothing)
{
    gFennikEngineHooks.painterSuppressesTerminate = [] { return 1; };
    EXPECT_EQ(ApiFunction(-1, [] { TqTerminate(); }), 1);
    EXPECT_EQ(Tqcontext.fatalErrorPending, 0);
    EXPECT_EQ(g_FennikThreadAtom.loadState, kLoadIdle);
    gFennikEngineHooks.painterSuppressesTerminate = [] { return 0; };
    gFennikEngineHooks.getCurPage = [] { return ++g_page; };
    EXPECT_EQ(ApiFunction(-1, [] { TqTerminate(); }), -1);
    EXPECT_EQ(g_page, 1) << "the current page is read";
}

// While threads are not enabled (during start-up) the stop returns to start-up's escape
// point and clears the pending flag: start-up itself fails.
TEST_F(TryFrames, TerminateDuringStartUpReturnsToItsEscapePoint)
{
    CleanUpThreadMgr(Tqcontext);
    int result = FennikEscapePoint(0, [] {
        EXPECT_NE(gJumpBuf, nullptr);
        TqTerminate();
        return 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(gJumpBuf, nullptr);
    EXPECT_EQ(Tqcontext.fatalErrorPending, 0);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, -1);
}

using TryFramesDeathTest = EngineRuntime;

TEST_F(TryFramesDeathTest, AThrowOutsideAnyFrameAbortsAfterItsTraceLine)
{
    EXPECT_DEATH(
        {
            porting::SetTraceSink(porting::TraceToStderr);
            ThrowTqThreadErr(FennikCurrentThread(), kTqThreadErrCancel);
        },
        "throw outside of bib_try scope -- calling abort");
}

TEST_F(TryFramesDeathTest, ARethrowWithNoEnclosingFrameAborts)
{
    EXPECT_DEATH(
        {
            porting::SetTraceSink(porting::TraceToStderr);
            FennikPMTTry(
                Tqcontext, [] { ThrowTqThreadErr(FennikCurrentThread(), kTqThreadErrCancel); },
                [](FennikPMTTryHelper& frame) { ReThrowTqThreadError(Tqcontext, frame.errorType); });
        },
        "throw outside of bib_try scope");
}

}  // namespace
