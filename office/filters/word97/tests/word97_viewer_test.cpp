// Word 97 documents read as the viewer reads them, through the engine's interface object
// (vantor-render's session, whose errors the tool prints before it exits with 1).
#include <gtest/gtest.h>

#include <string>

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
    const std::string path = DocumentPath("long");
    int whole = 0;
    {
        ViewerSession session;
        ASSERT_TRUE(session.Open(path)) << session.Error();
        whole = session.PageCount();
    }
    const std::string refused = path + ": cannot be opened (engine error -4)";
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

}  // namespace
}  // namespace word97_testing
