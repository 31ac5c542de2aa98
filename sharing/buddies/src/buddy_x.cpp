#include "buddies/buddy_x.h"

namespace Vexel {

using Kwd::Base::String;

BuddyX::BuddyX(const String& userId, const String& name, UserSource source, bool isAppUser)
    : Buddy(userId, name), source_(source), isAppUser_(isAppUser)
{}

bool BuddyX::Equals(const Kwd::Base::Object& other) const
{
    const auto* buddy = dynamic_cast<const Buddy*>(&other);
    return buddy != nullptr && buddy->GetUserId() == GetUserId();
}

String BuddyX::GetDisplayName() const { return GetUserName().IsEmpty() ? GetUserId() : GetUserName(); }

namespace {

String TextAt(const Kwd::Io::DbEnumerator& row, int column)
{
    String text;
    row.GetStringAt(column, text);
    return text;
}

}  // namespace

BuddyItemModel::BuddyItemModel(const Kwd::Io::DbEnumerator& row)
    : userId_(TextAt(row, 0)),
      userName_(TextAt(row, 2)),
      userNameUppercase_(TextAt(row, 3)),
      hrefthumb_(TextAt(row, 4)),
      filepath_(TextAt(row, 5)),
      phone_(TextAt(row, 6)),
      email_(TextAt(row, 7))
{
    const String appBuddy = TextAt(row, 1);
    appBuddy_ = appBuddy == String(L"Y") || appBuddy == String(L"y");
    row.GetIntAt(8, isNew_);
}

BuddyItemModel::BuddyItemModel(const String& userId, const String& userName, int isNew)
    : userId_(userId), userName_(userName), isNew_(isNew)
{
    userName.ToUpper(userNameUppercase_);
}

}  // namespace Vexel
