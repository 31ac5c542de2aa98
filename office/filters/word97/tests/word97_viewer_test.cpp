// Word 97 documents read as the viewer reads them, through the engine's interface object
// (vantor-render's session, whose errors the tool prints before it exits with 1).
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "porting/host_seams.h"
#include "viewer_session.h"
#include "word97_fixture.h"

namespace word97_testing {
namespace {

using vantor_render::ViewerSession;

// Every read of the file from the nth on fails (a sample of n: 1, 2, 4, 8 ... until none is
// left to fail). A failure at the open refuses the file; one while later pages are read names
// the page reached, never a shorter document passed off as whole. The sample must reach
// both. Its own suite: the viewer starts an engine of its own, which the documents' suite's
// would stand in the way of.
TEST(Word97Viewer, AReadFailingPartWayNamesThePageReached)
{
    const std::string path = LoneDocumentPath("long");
    int whole = 0;
    {
        ViewerSession session;
        ASSERT_TRUE(session.Open(path)) << session.Error();
        whole = session.PageCount();
    }
    const std::string refused = path + ": cannot be opened: malformed or unreadable (engine error -4)";
    const std::string partWay = path + ": cannot be read past page ";
    int partWayFailures = 0;
    for (long n = 1;; n *= 2) {
        SCOPED_TRACE("read " + std::to_string(n));
        ViewerSession session;
        porting::FailFileCall(porting::FileCall::Read, n, true);
        const bool opened = session.Open(path);
        const bool unused = porting::FileCallFailurePending(porting::FileCall::Read);
        porting::FailFileCall(porting::FileCall::Read, 0);
        if (unused) {
            EXPECT_TRUE(opened) << session.Error();
            EXPECT_EQ(session.PageCount(), whole);
            break;
        }
        ASSERT_FALSE(opened);
        if (session.Error() == refused) {
            continue;
        }
        ASSERT_EQ(session.Error().compare(0, partWay.size(), partWay), 0) << session.Error();
        const int reached = std::stoi(session.Error().substr(partWay.size()));
        EXPECT_GE(reached, 1);
        EXPECT_LT(reached, whole);
        ++partWayFailures;
    }
    EXPECT_GT(partWayFailures, 0);
}

// The engine composes each frame straight into memory the session hands it, and a frame
// rendered is the caller's from then on: rendering further pages, into a frame handed back
// or into a new one, never changes a frame the caller holds, and a page drawn into a frame
// handed back is the page drawn into memory of its own.
TEST(Word97Viewer, AFrameRenderedStaysTheCallersWhileLaterPagesAreDrawn)
{
    // Each page drawn first by an engine of its own, into a frame of its own (one engine at
    // a time: the sessions follow one another).
    std::vector<vantor_render::Frame> alone(3);
    for (int page = 1; page <= 3; ++page) {
        ViewerSession single;
        ASSERT_TRUE(single.Open(LoneDocumentPath("long"))) << single.Error();
        ASSERT_GE(single.PageCount(), 3);
        ASSERT_TRUE(single.Render(page, 100, alone[static_cast<size_t>(page - 1)])) << single.Error();
    }
    ViewerSession session;
    ASSERT_TRUE(session.Open(LoneDocumentPath("long"))) << session.Error();
    ASSERT_FALSE(alone[0].SamePixels(alone[1])) << "the pages must differ to show a frame overwritten";
    vantor_render::Frame a;
    vantor_render::Frame b;
    ASSERT_TRUE(session.Render(1, 100, a)) << session.Error();
    ASSERT_TRUE(session.Render(2, 100, b)) << session.Error();
    EXPECT_TRUE(a.SamePixels(alone[0]));
    const struct {
        int page;
        vantor_render::Frame* into;
        const vantor_render::Frame* held;
    } steps[] = {{3, &a, &b}, {1, &b, &a}, {2, &a, &b}};
    const vantor_render::Frame* heldPage[] = {&alone[1], &alone[2], &alone[0]};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("page " + std::to_string(steps[i].page));
        ASSERT_TRUE(session.Render(steps[i].page, 100, *steps[i].into)) << session.Error();
        EXPECT_TRUE(steps[i].into->SamePixels(alone[static_cast<size_t>(steps[i].page - 1)]));
        EXPECT_TRUE(steps[i].held->SamePixels(*heldPage[i])) << "the frame the caller holds changed";
    }
    vantor_render::Frame fresh;
    ASSERT_TRUE(session.Render(3, 100, fresh)) << session.Error();
    EXPECT_TRUE(fresh.SamePixels(alone[2]));
    EXPECT_TRUE(a.SamePixels(alone[1]));
    EXPECT_TRUE(b.SamePixels(alone[0]));
}

}  // namespace
}  // namespace word97_testing
