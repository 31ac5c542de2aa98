#include "buddies/buddy_recommendation.h"

#include <algorithm>
#include <cstdlib>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include "buddies/buddy_events.h"
#include "buddies/buddy_manager.h"
#include "content/upload_request.h"

namespace Vexel {

using Kwd::E_FAILURE;
using Kwd::result;
using Kwd::Base::String;

// ---------------------------------------------------------------------------------------
// Request body

result BuddyListXmlPageBuilder::Initialize()
{
    text_ += "<buddyListReq><userList>";
    return E_SUCCESS;
}

result BuddyListXmlPageBuilder::AppendNode(const char* name, const String& text)
{
    text_ += std::string("<") + name + ">" + EscapeXmlText(text.ToUtf8()) + "</" + name + ">";
    return E_SUCCESS;
}

result BuddyListXmlPageBuilder::AppendNode(const char* name, int value)
{
    return AppendNode(name, String(std::to_string(value).c_str()));
}

result BuddyListXmlPageBuilder::AddItem(const UserInfo& info)
{
    text_ += "<userInfo>";
    AppendNode("index", info.GetIndex());
    AppendNode("email", info.GetEmails());
    AppendNode("phoneNumber", info.GetPhones());
    text_ += "</userInfo>";
    return E_SUCCESS;
}

result BuddyListXmlPageBuilder::Finalize()
{
    text_ += "</userList> </buddyListReq>";
    return E_SUCCESS;
}

// ---------------------------------------------------------------------------------------
// Reply

namespace {

std::string TextOfNode(const xmlNode* node)
{
    xmlChar* content = xmlNodeGetContent(node);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

bool DecimalInteger(const std::string& text, int& value)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || parsed < INT32_MIN || parsed > INT32_MAX ||
        !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '+')) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

}  // namespace

BuddyListXmlPageParser::BuddyListXmlPageParser() { xmlInitParser(); }

BuddyListXmlPageParser::~BuddyListXmlPageParser() = default;

std::unique_ptr<BuddyX> BuddyListXmlPageParser::GetBuddyX(const void* opaque, UserSource source)
{
    const auto* node = static_cast<const xmlNode*>(opaque);
    std::string userId, isAppUser, userName, photo, indexText, login;
    bool hasAppUser = false;
    bool hasIndex = false;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) {
            continue;
        }
        const std::string name = reinterpret_cast<const char*>(child->name);
        const std::string text = TextOfNode(child);
        if (name == "userID") {
            userId += text;
        } else if (name == "isAppUser") {
            isAppUser += text;
            hasAppUser = true;
        } else if (name == "userName") {
            userName += text;
        } else if (name == "photoImgURL") {
            photo += text;
        } else if (name == "index") {
            indexText += text;
            hasIndex = true;
        } else if (name == "targetLoginID") {
            login = text;
        }
    }
    int index = 0;
    if (hasIndex && !DecimalInteger(indexText, index)) {
        return nullptr;
    }
    const bool appUser = !(hasAppUser && (isAppUser == "n" || isAppUser == "N"));
    auto buddy = std::make_unique<BuddyX>(String(userId.c_str()), String(userName.c_str()),
                                          hasIndex ? source : USER_SOURCE_PHONEBOOK, appUser);
    buddy->SetIndex(index);
    buddy->SetLoginID(String(login.c_str()));
    buddy->SetPhotoImgUrl(String(photo.c_str()));
    return buddy;
}

bool BuddyListXmlPageParser::GetBuddyXList(const String& reply, UserSource source, std::vector<BuddyX>& out,
                                           String& error)
{
    out.clear();
    const std::string utf8 = reply.ToUtf8();
    // No network, no entities from outside, no DTD: the reply is read as it stands.
    xmlDoc* doc = xmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), "buddylist.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) {
        error = L"Failed to parse xml doc!";
        return false;
    }
    xmlXPathContext* context = xmlXPathNewContext(doc);
    if (context == nullptr) {
        xmlFreeDoc(doc);
        error = L"Error: unable to create new XPath context";
        return false;
    }
    xmlXPathObject* found = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(XPATH_BUDDY_INFO), context);
    bool read = true;
    if (found == nullptr) {
        error = L"Error: unable to evaluate XPath expression";
        read = false;
    } else if (found->type != XPATH_NODESET) {
        error = L"Error: unable to retrieve XPath nodeset";
        read = false;
    } else if (found->nodesetval != nullptr) {
        for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
            std::unique_ptr<BuddyX> buddy = GetBuddyX(found->nodesetval->nodeTab[i], source);
            if (buddy && buddy->IsAppUser()) {
                out.push_back(*buddy);
            }
        }
    }
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    xmlFreeDoc(doc);
    if (!read) {
        out.clear();
    }
    return read;
}

// ---------------------------------------------------------------------------------------
// Adapter

BuddyServiceAdapter::BuddyServiceAdapter(IBuddyApp& app, BuddyManager& buddies) : app_(app), buddies_(buddies)
{
    http_.SetUserEventSink([&app](RequestId id, Kwd::Base::Collection::IList* args) {
        delete args;
        app.PostToActiveForm(id);
    });
}

void BuddyServiceAdapter::LoadUserInfoListToUpload()
{
    upload_.clear();
    const auto* people = basedOnContact_ ? app_.PhoneBookContacts() : app_.FacebookContacts();
    if (people == nullptr) {
        return;
    }
    for (const auto& person : *people) {
        if (!basedOnContact_ && person->GetEmails().IsEmpty() && person->GetPhones().IsEmpty()) {
            continue;
        }
        UserInfo copy(person->GetEmails(), person->GetPhones(), person->GetSource());
        copy.SetIndex(person->GetIndex());
        upload_.push_back(copy);
    }
}

void BuddyServiceAdapter::MakeBuddyRecommendationRequestXml(String& out) const
{
    BuddyListXmlPageBuilder builder(1);
    builder.Initialize();
    const std::size_t count = std::min<std::size_t>(upload_.size(), BuddyListXmlPageBuilder::kMaxItems);
    for (std::size_t i = 0; i < count; ++i) {
        builder.AddItem(upload_[i]);
    }
    builder.Finalize();
    builder.ToString(out);
}

result BuddyServiceAdapter::RequestBuddyRecommendationList()
{
    if (progressing_) {
        app_.PostToActiveForm(USER_EVENT_RECOMMENDATION_PROGRESSING);
        return E_SUCCESS;
    }
    LoadUserInfoListToUpload();
    if (upload_.empty()) {
        progressing_ = false;
        if (basedOnContact_) {
            recommended_.clear();
        }
        if (app_.IsDebugMode()) {
            app_.WriteDebugLog(L"BuddyServiceAdapter::RequestBuddyRecommendationList", L"m_pContacts->GetCount() <= 0",
                               L"No data to upload for recommendation");
        }
        app_.PostToActiveForm(USER_EVENT_RECOMMENDATION_DONE);
        return E_SUCCESS;
    }
    String body;
    MakeBuddyRecommendationRequestXml(body);
    if (app_.IsDebugMode()) {
        app_.WriteDebugLog(L"BuddyServiceAdapter::RequestBuddyRecommendationList", L"buddyRecommendation Request XML",
                           body);
    }
    if (IsFailed(http_.SendHttpPost(body, false))) {
        progressing_ = false;
        app_.PostToActiveForm(USER_EVENT_RECOMMENDATION_FAILED);
        return E_FAILURE;
    }
    progressing_ = true;
    app_.PostToActiveForm(USER_EVENT_RECOMMENDATION_PROGRESSING);
    return E_SUCCESS;
}

bool BuddyServiceAdapter::LoadBuddyRecommendationLIstFromString(const String& reply)
{
    progressing_ = false;
    if (basedOnContact_) {
        recommended_.clear();
    }
    BuddyListXmlPageParser parser;
    std::vector<BuddyX> parsed;
    String error;
    if (!parser.GetBuddyXList(reply, basedOnContact_ ? USER_SOURCE_PHONEBOOK : USER_SOURCE_FACEBOOK, parsed, error)) {
        return false;
    }
    const String me = app_.OwnUserId();
    int addedFromFacebook = 0;
    for (const BuddyX& buddy : parsed) {
        // A row without a user id can be sent no request: ticked first, it would end the
        // whole batch unsent.
        String id = buddy.GetUserId();
        id.Trim();
        if (id.IsEmpty() || (!me.IsEmpty() && buddy.GetUserId() == me) || IsExistInRecommendationBuddyList(buddy)) {
            continue;
        }
        recommended_.push_back(buddy);
        if (buddy.GetSource() == USER_SOURCE_FACEBOOK) {
            ++addedFromFacebook;
        }
    }
    SetNewAddedFacebookBuddyBasedRecCount(basedOnContact_ ? 0 : addedFromFacebook);
    ApplyAlreayBuddyRequestSentToTheExistingBuddyRecommendationList();
    GetBuddyRecommendationList();
    app_.PostToActiveForm(USER_EVENT_RECOMMENDATION_DONE);
    return true;
}

result BuddyServiceAdapter::Compare(const BuddyX& a, const BuddyX& b, int& outcome)
{
    String left;
    String right;
    a.GetDisplayName().ToLower(left);
    b.GetDisplayName().ToLower(right);
    outcome = String::Compare(left, right);
    return E_SUCCESS;
}

const std::vector<BuddyX>& BuddyServiceAdapter::GetBuddyRecommendationList()
{
    std::stable_sort(recommended_.begin(), recommended_.end(), [](const BuddyX& a, const BuddyX& b) {
        int order = 0;
        Compare(a, b, order);
        return order < 0;
    });
    return recommended_;
}

bool BuddyServiceAdapter::IsExistInRecommendationBuddyList(const BuddyX& buddy) const
{
    return GetIndexInRecommendationBuddyList(buddy.GetUserId()) != -1;
}

int BuddyServiceAdapter::GetIndexInRecommendationBuddyList(const String& userId) const
{
    for (std::size_t i = 0; i < recommended_.size(); ++i) {
        if (recommended_[i].GetUserId() == userId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void BuddyServiceAdapter::RemoveMyBuddyListFromBuddyRecommendationList()
{
    std::unique_ptr<std::vector<FriendData_t>> buddies = buddies_.GetBuddies(String());
    if (!buddies) {
        return;
    }
    recommended_.erase(std::remove_if(recommended_.begin(), recommended_.end(),
                                      [&](const BuddyX& b) {
                                          return std::any_of(
                                              buddies->begin(), buddies->end(),
                                              [&](const FriendData_t& f) { return f.userId == b.GetUserId(); });
                                      }),
                       recommended_.end());
}

void BuddyServiceAdapter::ApplyAlreayBuddyRequestSentToTheExistingBuddyRecommendationList()
{
    const String me = app_.OwnUserId();
    for (BuddyX& buddy : recommended_) {
        if (buddy.GetUserId() != me) {
            buddy.SetRequestAlreadySent(buddies_.IsAlreadySentBuddyRequest(buddy.GetUserId()));
        }
    }
}

void FillHttpHeader(const ServiceHeaderValues& values, HttpFields& fields)
{
    fields = {
        {L"Authorization", values.authorization},
        {L"x-kwd-appId", values.appId},
        {L"x-kwd-version", L"v1"},
        {L"Content-Type", L"text/xml; charset=UTF-8"},
        {L"Host", values.host},
        {L"User-Agent", values.userAgent},
        {L"x-kwd-deviceId", values.deviceId},
        {L"x-kwd-deviceType", values.deviceType},
        {L"x-kwd-platformType", values.platformType},
        {L"x-kwd-serviceType", values.serviceType},
    };
}

}  // namespace Vexel
