// The keyword index and the conversation tables cut at every write step of a workload that
// makes their schemas, adds, shares, moves and removes keywords and conversation messages,
// each cut as a power cut would end it (one run in a child keeps the files each cut leaves):
// Python's sqlite3 then finds both files sound and every table as it was before the cut
// change or after it. A write failing at any step fails its change only: the tables are as
// before or after it, a change told done is done, and the same change then goes through.
//
// YX_MAIL_EVERY_CUT set runs every step; otherwise an even sample of the steps.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cut_sweep.h"
#include "mail_db_fixture.h"

using namespace yx::test;

namespace {

using Manager = YxCommonClientMailConversationManager;

struct Databases {
    std::unique_ptr<YxCommonClientKeywordIndex> keywords;
    std::unique_ptr<Manager> conversations;
};

struct Change {
    const char* name;
    std::function<bool(Databases&)> run;
};

template <typename Db>
bool openInto(const char16_t* file, std::unique_ptr<Db>& into)
{
    Db* db = nullptr;
    const bool opened = Db::open(text(file), true, &db) == yx::kOk;
    into.reset(db);
    return opened;
}

const std::vector<Change>& workload()
{
    static const std::vector<Change> changes = {
        {"make the keyword index", [](Databases& d) { return openInto(u"/Home/keyworddb", d.keywords); }},
        {"make the conversation tables", [](Databases& d) { return openInto(u"/Home/maildb", d.conversations); }},
        {"a new keyword", [](Databases& d) { return d.keywords->addKeyword(text(u"invoice"), 1, 3); }},
        {"another for the message", [](Databases& d) { return d.keywords->addKeyword(text(u"inventory"), 1, 3); }},
        {"a known keyword", [](Databases& d) { return d.keywords->addKeyword(text(u"invoice"), 2, 4); }},
        {"a new conversation",
         [](Databases& d) {
             return d.conversations->getConversation(text(u"<a>"), text(u""), YxObjectList(), text(u"s"), true) != 0;
         }},
        {"a conversation by subject",
         [](Databases& d) {
             return d.conversations->getConversation(text(u""), text(u""), YxObjectList(), text(u"s"), true) != 0;
         }},
        {"a message in it",
         [](Databases& d) { return d.conversations->addConversationMessage(1, 1, 3, 10) == yx::kOk; }},
        {"a second message",
         [](Databases& d) { return d.conversations->addConversationMessage(1, 2, 4, 10) == yx::kOk; }},
        {"a message moved", [](Databases& d) { return d.conversations->moveConversationMessage(2, 11) == yx::kOk; }},
        {"a message's keywords", [](Databases& d) { return d.keywords->removeKeywords(1); }},
        {"a message out of its conversation",
         [](Databases& d) { return d.conversations->delConversationMessage(1, 0, -1) == yx::kOk; }},
        {"an account's keywords", [](Databases& d) { return d.keywords->removeKeywordsByAccount(4); }},
        {"the last message of its conversation",
         [](Databases& d) { return d.conversations->delConversationMessage(2, 0, -1) == yx::kOk; }},
        {"every conversation",
         [](Databases& d) { return d.conversations->delConversationMessage(-1, 0, -1) == yx::kOk; }},
    };
    return changes;
}

class MailWriteCuts : public MailDbTest {
protected:
    void SetUp() override
    {
        if (ends.empty()) {
            ASSERT_NO_FATAL_FAILURE(runWithoutFaults());
        }
    }
    // Where each change's write steps end, and what the tables hold after it.
    void runWithoutFaults()
    {
        forget();
        Kwd::Host::WriteFaults::Reset();
        Databases d;
        for (const Change& change : workload()) {
            ASSERT_TRUE(change.run(d)) << change.name;
            ends.push_back(Kwd::Host::WriteFaults::Steps());
            states.push_back(state());
        }
    }

    Rows state() { return sqliteJudge({"--state", hostPath(kKeywordFile), hostPath(kMailFile)}); }
    void forget()
    {
        for (const char* file : {kKeywordFile, kMailFile})
            for (const char* suffix : {"", "-journal"})
                std::filesystem::remove(hostPath(std::string(file) + suffix));
    }
    // The change whose write steps hold `step`.
    size_t changeAt(long step) const
    {
        size_t k = 0;
        while (k + 1 < ends.size() && ends[k] < step)
            ++k;
        return k;
    }
    const Rows& before(size_t k) const { return k == 0 ? nothing : states[k - 1]; }
    void expectBeforeOrAfter(size_t k, const Rows& now, const std::string& why) const
    {
        EXPECT_TRUE(now == before(k) || now == states[k]) << why << ", during \"" << workload()[k].name << "\"";
    }

    // A failed change leaves no transaction behind, or every later write would join it and
    // commit statement by statement (the conversations share the keyword index's way of
    // writing, and have no transaction calls of their own).
    static void expectNoTransactionLeftOpen(Databases& d, const std::string& why)
    {
        if (!d.keywords)
            return;
        EXPECT_EQ(d.keywords->beginTransaction(), yx::kOk) << why;
        d.keywords->rollbackTransaction();
    }

    // The same for every test: computed once.
    static inline std::vector<long> ends;
    static inline std::vector<Rows> states;
    static inline const Rows nothing;  // no file yet
};

// One run of the workload in a child keeps the files each sampled cut leaves.
TEST_F(MailWriteCuts, ACutLeavesEveryTableAsBeforeOrAfterTheChange)
{
    const std::vector<long> steps = sweepSteps(ends.back(), "YX_MAIL_EVERY_CUT", 40);
    const std::filesystem::path home = hostPath("/Home/"), cuts = host.DeviceFolder() + "/cuts";
    forget();
    ASSERT_TRUE(keptInChild([] { return true; }, steps, home, cuts,
                            [] {
                                Databases d;
                                for (const Change& change : workload())
                                    if (!change.run(d))
                                        return false;
                                return true;
                            }))
        << "a run that met every step of " << ends.back();
    for (const long step : steps) {
        restoreKept(home, cuts, step);
        expectBeforeOrAfter(changeAt(step), state(), "cut at step " + std::to_string(step));
    }
}

TEST_F(MailWriteCuts, AFailedWriteFailsItsChangeOnly)
{
    for (const long step : sweepSteps(ends.back(), "YX_MAIL_EVERY_CUT", 40)) {
        const std::string why = "failed at step " + std::to_string(step);
        forget();
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step);
        Databases d;
        const size_t k = changeAt(step);
        bool done = true;
        for (size_t c = 0; c <= k && done; ++c)
            done = workload()[c].run(d);
        Kwd::Host::WriteFaults::Reset();
        expectNoTransactionLeftOpen(d, why);
        const Rows now = state();
        expectBeforeOrAfter(k, now, why);
        if (done) {
            EXPECT_EQ(now, states[k]) << why << ": a change told done is done";
        }
        if (now == before(k)) {
            EXPECT_TRUE(workload()[k].run(d)) << why << ": the change again";
            EXPECT_EQ(state(), states[k]) << why;
        }
    }
}

}  // namespace
