// The contact search service of an account against the connector's directory behind the test
// relay: what a search and a details request carry, the 37 results the directory answers, a
// NACK, a directory that answers late or never, an end point that is down, a link that refuses
// the send and a resend, each ending its task as the device API's caller sees it (the relay's "gal"
// switch, tools/yxrelay/yxrelay/yxgal.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine_on_relay.h"
#include "log_lines.h"
#include "yx/api/contact_search_api.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/contact_search_service.h"
#include "yx/records/contact_search.h"

namespace yx::test {
namespace {

using Search = YxClientContactSearchService;

class ContactSearchOnRelay : public EngineOnRelay {
public:
    void SetUp() override
    {
        EngineOnRelay::SetUp();
        if (HasFatalFailure())
            return;
        ui([&] {
            const uint8_t id = context->getConfig()->createAccount(YxString(u"acme"), 3, YxString(u"user"),
                                                                   YxString(u"user@acme.test"), 7);
            ASSERT_NE(id, 0);
            account = new YxClientAccountImpl(context.get(), id);
            context->adoptAccount(account);
            account->setEndpointAddress(YxTransportAddress(0x1A2B3C, 0x40000010, id));
            account->setAccountConnectionUp(true, false, 0);
            // The account's own service, as a confirmed service starts: the context finds its
            // tasks (their time-outs among them) through the account.
            ASSERT_EQ(account->setServiceState(Search::kServiceId, 1), yx::kOk);
        });
        settle();
        settle();
        ui([&] { service = dynamic_cast<Search*>(account->getActiveServiceById(Search::kServiceId)); });
        ASSERT_NE(service, nullptr);
        nlohmann::json contacts = nlohmann::json::array();
        for (int i = 0; i < 40; ++i)
            contacts.push_back({{"id", "id-" + std::to_string(i)},
                                {"name", (i < 37 ? "Lee " : "Other ") + std::to_string(i)},
                                {"email", "p" + std::to_string(i) + "@acme.test"}});
        relay.require({{"op", "gal"}, {"mode", "answer"}, {"contacts", contacts}});
    }
    // A contact of a task's answer, as the test thread may keep it.
    struct Found {
        std::string id, name, mail;
    };
    // How a task ended, read on the UI thread: the engine heap serves that thread alone, so
    // nothing of the engine's is copied, read or let go of on this one.
    struct Ended {
        uint8_t state = 0;
        bool hasError = false;
        int32_t errorCode = 0;
        YxResult errorResult = 0;
        bool noResponse = true;
        int32_t resultCount = 0;  // the count a search answer gives
        std::vector<Found> results;
    };
    // Runs until a task of the type has ended; how it ended.
    Ended ended(uint32_t type, int before, int seconds = 5)
    {
        EXPECT_TRUE(waitFor([&] {
            for (int i = 0; i < 5 * seconds; ++i)
                settle();
            return reported(type) > before;
        }));
        Ended out;
        ui([&] {
            const TaskLog::Entry* last = nullptr;
            for (const TaskLog::Entry& e : taskLog.tasks)
                if (e.type == type)
                    last = &e;
            if (last != nullptr)
                out = endedOf(*last);
        });
        return out;
    }
    // On the UI thread.
    static Ended endedOf(const TaskLog::Entry& entry)
    {
        Ended out;
        out.state = entry.state;
        out.hasError = !entry.error.isNull();
        if (out.hasError) {
            out.errorCode = entry.error.getCode();
            out.errorResult = entry.error.getResult();
        }
        out.noResponse = entry.response.isNull();
        if (out.noResponse)
            return out;
        YxObjectList list;
        if (entry.type == Search::kSearchTask) {
            const YxGALResponse response(entry.response);
            out.resultCount = response.getResultCount();
            list = response.getResultList();
        } else {
            list = YxContactDetailsResponse(entry.response).getResultList();
        }
        for (uint32_t i = 0; i < list.getSize(); ++i)
            out.results.push_back(foundOf(YxContactEx(list.getAt(i))));
        return out;
    }
    static Found foundOf(const YxContactEx& contact)
    {
        const auto text = [&](int32_t field) {
            const YxObject value = contact.getDefaultValue(field);
            return value.getType() == YX_TYPE_STRING ? narrowOf(YxString(value)) : std::string();
        };
        const YxBlob id = contact.getContactId();
        return {std::string(reinterpret_cast<const char*>(id.getData()), id.getSize()), text(0), text(5)};
    }
    void find(const char16_t* text)
    {
        ui([&] {
            YxIntArrayMap none;
            ASSERT_EQ(YxContactSearchFindContact(service, YxString(text), YxContact(), none), yx::kOk);
        });
    }

    YxClientAccountImpl* account = nullptr;
    Search* service = nullptr;
};

TEST_F(ContactSearchOnRelay, ASearchCarriesItsDefaultsAndGetsTheDirectorysResults)
{
    const int before = reported(Search::kSearchTask);
    find(u"lee");
    const Ended entry = ended(Search::kSearchTask, before);
    EXPECT_EQ(entry.state, Yx_TASK_STATE_COMPLETED);
    ASSERT_EQ(entry.results.size(), 37u);
    EXPECT_EQ(entry.resultCount, 37);
    const Found& first = entry.results[0];
    EXPECT_EQ(first.name, "Lee 0");
    EXPECT_EQ(first.id, "id-0");

    const auto report = relay.require({{"op", "gal"}});
    ASSERT_TRUE(report.has_value());
    ASSERT_EQ((*report)["asked"].size(), 1u);
    const auto& asked = (*report)["asked"][0];
    EXPECT_EQ(asked["text"], "lee");
    EXPECT_EQ(asked["result_count"], 20);
    EXPECT_EQ(asked["start"], 0);
    EXPECT_EQ(asked["personal"], true);
    EXPECT_EQ(asked["result_fields"], (nlohmann::json{0x102001, 0x102004, 0x102005}));
    EXPECT_EQ(asked["password"], false) << "the account has no password";
    EXPECT_TRUE(relay.violations().empty());

    // The details of one result: the full record.
    const int details = reported(Search::kDetailsTask);
    ui([&] {
        YxObjectList ids;
        ids.add(YxBlob(reinterpret_cast<const unsigned char*>(first.id.data()), first.id.size()));
        ASSERT_EQ(YxContactSearchGetDetails(service, ids), yx::kOk);
    });
    const Ended fetched = ended(Search::kDetailsTask, details);
    EXPECT_EQ(fetched.state, Yx_TASK_STATE_COMPLETED);
    ASSERT_EQ(fetched.results.size(), 1u);
    EXPECT_EQ(fetched.results[0].mail, "p0@acme.test");
}

// The account's password goes to the directory with a search (and with details only where the
// phone keeps it), and into no log line of any logger at the finest level, the requests' own
// lines included.
// A secret as a log line could carry it: as text, in hex (with or without blanks, either
// case) and in Base64 at each of the three offsets a longer encoding may put it, each of its
// bytes as UTF-8 and as UTF-16 of either order.
std::vector<std::string> formsOf(const std::string& ascii)
{
    const auto hex = [](const std::string& bytes, const char* digits, const char* gap) {
        std::string out;
        for (unsigned char c : bytes)
            out += std::string(out.empty() ? "" : gap) + digits[c >> 4] + digits[c & 15];
        return out;
    };
    const auto base64 = [](const std::string& bytes) {
        static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
            const uint32_t v = uint32_t{static_cast<unsigned char>(bytes[i])} << 16 |
                               uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8 |
                               static_cast<unsigned char>(bytes[i + 2]);
            for (int shift : {18, 12, 6, 0})
                out += alphabet[(v >> shift) & 63];
        }
        return out;
    };
    std::string le, be;
    for (char c : ascii) {
        le += std::string{c, '\0'};
        be += std::string{'\0', c};
    }
    std::vector<std::string> forms{ascii};
    for (const std::string& bytes : {ascii, le, be}) {
        for (const char* digits : {"0123456789abcdef", "0123456789ABCDEF"})
            for (const char* gap : {"", " "})
                forms.push_back(hex(bytes, digits, gap));
        // The groups of the encoding made of the secret's bytes alone, at each offset.
        for (std::size_t lead = 0; lead < 3; ++lead) {
            const std::string encoded = base64(std::string(lead, '\0') + bytes);
            const std::size_t skip = lead ? 4 : 0;
            forms.push_back(encoded.substr(std::min(skip, encoded.size())));
        }
    }
    return forms;
}

TEST_F(ContactSearchOnRelay, ThePasswordReachesTheDirectoryAndNoLogLine)
{
    LogLines* log = nullptr;
    bool locally = false;
    ui([&] {
        ASSERT_EQ(account->record().setPassword(YxString(u"S3cret-pw"), true), yx::kOk);
        account->setInMemoryPassword(YxString(u"S3cret-pw"));
        locally = account->record().isPasswordLocallyStored();
        log = new LogLines(YxLogger::getRootLogger());
    });
    int before = reported(Search::kSearchTask);
    find(u"lee");
    const Ended searched = ended(Search::kSearchTask, before);
    EXPECT_EQ(searched.state, Yx_TASK_STATE_COMPLETED);
    before = reported(Search::kDetailsTask);
    ui([&] {
        YxObjectList ids;
        ids.add(YxBlob(reinterpret_cast<const unsigned char*>("id-2"), 4));
        ASSERT_EQ(YxContactSearchGetDetails(service, ids), yx::kOk);
    });
    EXPECT_EQ(ended(Search::kDetailsTask, before).state, Yx_TASK_STATE_COMPLETED);
    std::vector<std::string> lines;
    ui([&] {
        lines = log->lines;
        log->detach();
    });
    bool sawRequest = false;
    const std::vector<std::string> secrets = formsOf("S3cret-pw");
    for (const std::string& line : lines) {
        for (const std::string& secret : secrets)
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in " << line;
        sawRequest = sawRequest || line.find("sending contact search request") != std::string::npos;
    }
    EXPECT_TRUE(sawRequest) << "the request's own line is among those judged";
    const auto report = relay.require({{"op", "gal"}});
    ASSERT_TRUE(report.has_value());
    ASSERT_EQ((*report)["asked"].size(), 2u);
    EXPECT_EQ((*report)["asked"][0]["password"], true);
    // The details carry it only where the account keeps it on the phone.
    EXPECT_EQ((*report)["asked"][1]["password"], locally);
}

TEST_F(ContactSearchOnRelay, ANackEndsTheTaskWithItsReason)
{
    relay.require({{"op", "gal"}, {"mode", "nack"}, {"reason", 5}});
    const int before = reported(Search::kSearchTask);
    find(u"lee");
    const Ended nacked = ended(Search::kSearchTask, before);
    EXPECT_EQ(nacked.state, Yx_TASK_STATE_FAILED);
    ASSERT_TRUE(nacked.hasError);
    EXPECT_EQ(nacked.errorCode, 104);
    EXPECT_EQ(nacked.errorResult, 0xC005FF05u);
}

// A directory that never answers: the task's own 180 s on the virtual clock end it, timed out;
// the link, which would give up on an unanswered request sooner, ends neither it nor, later,
// anything else.
TEST_F(ContactSearchOnRelay, SilenceEndsTheTaskAtItsOwn180Seconds)
{
    relay.require({{"op", "gal"}, {"mode", "never"}});
    const int before = reported(Search::kSearchTask);
    find(u"lee");
    ASSERT_TRUE(waitFor([&] {
        settle();
        const auto report = relay.require({{"op", "gal"}});
        return report.has_value() && (*report)["asked"].size() == 1u;
    }));
    int waited = 0;
    for (; waited < 200 && reported(Search::kSearchTask) == before; ++waited)
        advance(1000);
    EXPECT_GE(waited, 179) << "ended before the task's 180 s";
    EXPECT_LE(waited, 181);
    const Ended silent = ended(Search::kSearchTask, before);
    EXPECT_EQ(silent.state, Yx_TASK_STATE_TIMED_OUT);
    EXPECT_TRUE(silent.noResponse);
    // The link's own wait for the request runs out after the task's: it finds nothing to end.
    for (int i = 0; i < 20; ++i)
        advance(1000);
    EXPECT_EQ(reported(Search::kSearchTask), before + 1);
}

// An answer the directory holds back: released at 150 s, past the link's own wait for an
// unanswered request, it still completes the search; released after the task's 180 s, it finds
// no task and completes nothing.
TEST_F(ContactSearchOnRelay, ALateAnswerCountsWithinTheTasks180Seconds)
{
    relay.require({{"op", "gal"}, {"mode", "late"}});
    LogLines* log = nullptr;
    ui([&] { log = new LogLines("sdapi.gal"); });
    const auto orphans = [&] {
        int n = 0;
        ui([&] {
            for (const std::string& line : log->lines)
                n += line.find("not associated with any task id") != std::string::npos;
        });
        return n;
    };
    for (const int releasedAt : {150, 182}) {
        SCOPED_TRACE(releasedAt);
        const int before = reported(Search::kSearchTask);
        find(u"lee");
        ASSERT_TRUE(waitFor([&] {
            settle();
            const auto report = relay.require({{"op", "gal"}});
            return report.has_value() && (*report)["held"] == 1;
        }));
        for (int second = 0; second < releasedAt; ++second)
            advance(1000);
        relay.require({{"op", "gal"}, {"release", true}});
        if (releasedAt < 180) {
            const Ended entry = ended(Search::kSearchTask, before);
            EXPECT_EQ(entry.state, Yx_TASK_STATE_COMPLETED);
            EXPECT_EQ(entry.results.size(), 37u);
            continue;
        }
        EXPECT_TRUE(waitFor([&] {
            settle();
            return orphans() == 1;
        })) << "the late answer never reached the service";
        EXPECT_EQ(reported(Search::kSearchTask), before + 1);
        EXPECT_EQ(lastState(Search::kSearchTask), Yx_TASK_STATE_TIMED_OUT);
    }
    ui([&] { log->detach(); });
}

// The service goes while the directory holds its answer: the answer, released after, and the
// link's later time-out reach nothing that went with it.
TEST_F(ContactSearchOnRelay, AnAnswerAfterTheServiceWentReachesNothing)
{
    relay.require({{"op", "gal"}, {"mode", "late"}});
    find(u"lee");
    ASSERT_TRUE(waitFor([&] {
        settle();
        const auto report = relay.require({{"op", "gal"}});
        return report.has_value() && (*report)["held"] == 1;
    }));
    ui([&] {
        EXPECT_EQ(account->execDeactivateService(Search::kServiceId, true), yx::kOk);
        service = nullptr;
        EXPECT_EQ(account->getActiveServiceById(Search::kServiceId), nullptr);
    });
    relay.require({{"op", "gal"}, {"release", true}});
    for (int second = 0; second < 200; ++second)
        advance(1000);
    EXPECT_TRUE(relay.violations().empty());
}

// With the account's end point down a task is sent nowhere and tried again every 2,000 ms on
// the virtual clock; once the end point is up the next try sends it and the answer completes it.
TEST_F(ContactSearchOnRelay, WithTheEndPointDownATaskIsTriedEveryTwoSecondsUnsent)
{
    LogLines* log = nullptr;
    ui([&] {
        account->setEndpointStatus(Yx_ENDPOINT_STATUS_DOWN, 0);
        log = new LogLines("sdapi.gal");
    });
    const auto deferrals = [&] {
        int n = 0;
        ui([&] {
            for (const std::string& line : log->lines)
                n += line.find("needs endpoint up, deferring for 2000 ms") != std::string::npos;
        });
        return n;
    };
    const int before = reported(Search::kSearchTask);
    find(u"lee");
    advance(250);
    ASSERT_EQ(deferrals(), 1);
    // Each further try comes 2,000 ms after the last: eight steps of 250 ms.
    std::vector<int> triedAt;
    for (int step = 1, last = deferrals(); step <= 40; ++step) {
        advance(250);
        if (const int now = deferrals(); now != last) {
            EXPECT_EQ(now, last + 1);
            triedAt.push_back(step);
            last = now;
        }
    }
    EXPECT_EQ(triedAt, (std::vector<int>{8, 16, 24, 32, 40}));
    EXPECT_EQ(reported(Search::kSearchTask), before);
    ui([&] {
        const YxClientTask* task = service->getTaskByType(Search::kSearchTask, Yx_TASK_STATE_NONE);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->state, Yx_TASK_STATE_PENDING);
    });
    const auto report = relay.require({{"op", "gal"}});
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE((*report)["asked"].empty()) << "sent while the end point was down";

    ui([&] { account->setEndpointStatus(Yx_ENDPOINT_STATUS_UP, 0); });
    advance(2000);
    const Ended entry = ended(Search::kSearchTask, before);
    EXPECT_EQ(entry.state, Yx_TASK_STATE_COMPLETED);
    EXPECT_EQ(entry.results.size(), 37u);
    ui([&] { log->detach(); });
}

// A send the link refuses (no connection under it, 0xC0030007) finishes a search or a details
// task at once with error 104 carrying that result; with the connection back the next one goes.
TEST_F(ContactSearchOnRelay, ASendWithoutConnectionFinishesTheTaskWithError104)
{
    for (const uint32_t type : {Search::kSearchTask, Search::kDetailsTask}) {
        SCOPED_TRACE(type);
        YxAsyncSocket* attached = nullptr;
        ui([&] { attached = sync->setSocket(nullptr); });
        const int before = reported(type);
        if (type == Search::kSearchTask)
            find(u"lee");
        else
            ui([&] {
                YxObjectList ids;
                ids.add(YxBlob(reinterpret_cast<const unsigned char*>("id-1"), 4));
                ASSERT_EQ(YxContactSearchGetDetails(service, ids), yx::kOk);
            });
        const Ended failed = ended(type, before);
        EXPECT_EQ(failed.state, Yx_TASK_STATE_FAILED);
        ASSERT_TRUE(failed.hasError);
        EXPECT_EQ(failed.errorCode, Search::kSendFailedError);
        EXPECT_EQ(failed.errorResult, 0xC0030007u);
        ui([&] { sync->setSocket(attached); });
    }
    const int before = reported(Search::kSearchTask);
    find(u"lee");
    EXPECT_EQ(ended(Search::kSearchTask, before).state, Yx_TASK_STATE_COMPLETED);
}

// A resend sends the first waiting search and the first waiting details request again; the
// directory's answer to the second sending completes each. A resend with nothing waiting
// sends nothing.
TEST_F(ContactSearchOnRelay, AResendSendsWhatStillWaitsAgain)
{
    relay.require({{"op", "gal"}, {"mode", "never"}});
    const int searches = reported(Search::kSearchTask), details = reported(Search::kDetailsTask);
    find(u"lee");
    ui([&] {
        YxObjectList ids;
        ids.add(YxBlob(reinterpret_cast<const unsigned char*>("id-3"), 4));
        ASSERT_EQ(YxContactSearchGetDetails(service, ids), yx::kOk);
    });
    const auto asked = [&] {
        const auto report = relay.require({{"op", "gal"}});
        return report.has_value() ? (*report)["asked"].size() : 0u;
    };
    ASSERT_TRUE(waitFor([&] {
        settle();
        return asked() == 2u;
    }));
    relay.require({{"op", "gal"}, {"mode", "answer"}});
    ui([&] { service->resendContactSearchAndDetails(); });
    const Ended searched = ended(Search::kSearchTask, searches);
    EXPECT_EQ(searched.state, Yx_TASK_STATE_COMPLETED);
    EXPECT_EQ(searched.results.size(), 37u);
    const Ended fetched = ended(Search::kDetailsTask, details);
    EXPECT_EQ(fetched.state, Yx_TASK_STATE_COMPLETED);
    EXPECT_EQ(fetched.results.size(), 1u);
    const auto report = relay.require({{"op", "gal"}});
    ASSERT_TRUE(report.has_value());
    ASSERT_EQ((*report)["asked"].size(), 4u);
    EXPECT_EQ((*report)["asked"][2]["text"], "lee");
    EXPECT_EQ((*report)["asked"][3]["ids"], (nlohmann::json{"id-3"}));

    ui([&] { service->resendContactSearchAndDetails(); });
    for (int i = 0; i < 5; ++i)
        settle();
    EXPECT_EQ(asked(), 4u);
    EXPECT_EQ(reported(Search::kSearchTask), searches + 1);
    EXPECT_EQ(reported(Search::kDetailsTask), details + 1);
}

// A resend gives the search its 180 s again: the link's wait for the request it replaced ends
// neither that task early nor, later, anything else.
TEST_F(ContactSearchOnRelay, AResentSearchWaitsItsOwn180SecondsFromTheResend)
{
    relay.require({{"op", "gal"}, {"mode", "never"}});
    const int before = reported(Search::kSearchTask);
    find(u"lee");
    const auto asked = [&] {
        const auto report = relay.require({{"op", "gal"}});
        return report.has_value() ? (*report)["asked"].size() : 0u;
    };
    ASSERT_TRUE(waitFor([&] {
        settle();
        return asked() == 1u;
    }));
    for (int second = 0; second < 100; ++second)
        advance(1000);
    ui([&] { service->resendContactSearchAndDetails(); });
    ASSERT_TRUE(waitFor([&] {
        settle();
        return asked() == 2u;
    }));
    int waited = 0;
    for (; waited < 200 && reported(Search::kSearchTask) == before; ++waited)
        advance(1000);
    EXPECT_GE(waited, 179) << "ended before the resent request's 180 s";
    EXPECT_LE(waited, 181);
    EXPECT_EQ(lastState(Search::kSearchTask), Yx_TASK_STATE_TIMED_OUT);
    for (int i = 0; i < 20; ++i)
        advance(1000);
    EXPECT_EQ(reported(Search::kSearchTask), before + 1);
}

}  // namespace
}  // namespace yx::test

// The device API's start, which these tests never call, makes its context through this.
YxClientContext* YxClientContext::create(void*) { return nullptr; }
