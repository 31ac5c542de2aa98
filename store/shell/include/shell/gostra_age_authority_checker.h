#pragma once

#include "kwd/result.h"

// The checker's answer.
enum EGostraAgeAuthorityCheckerState {
    EGOSTRA_AGE_AUTHORITY_ALLOWED = 1,     // the verified real age reaches the required age
    EGOSTRA_AGE_AUTHORITY_TOO_YOUNG = 2,   // it does not
    EGOSTRA_AGE_AUTHORITY_LOGGED_OUT = 3,  // the store account is not logged in
};

// How the name-check form (1055) closed, as its owner reports it.
enum EGostraNameAuthResult {
    EGOSTRA_NAME_AUTH_NOTHING = 0,
    EGOSTRA_NAME_AUTH_VERIFIED = 1,
    EGOSTRA_NAME_AUTH_TOO_YOUNG = 2,
    EGOSTRA_NAME_AUTH_FAILED = 3,  // and above
};

class IGostraAgeAuthorityCheckerObserver {
public:
    virtual ~IGostraAgeAuthorityCheckerObserver() = default;
    virtual void NotifyAgeAuthorityStatus(EGostraAgeAuthorityCheckerState state) = 0;
};

// Whether the signed-in user may get a product of a required age: by the verified real age
// the account's configuration holds, or, when the legal name is not verified, after the
// name-check form.
class GostraAgeAuthorityChecker {
public:
    static constexpr int kNameCheckFormId = 1055;
    static constexpr int kNameCheckMinimumAge = 14;

    GostraAgeAuthorityChecker() = default;
    virtual ~GostraAgeAuthorityChecker() = default;
    result Construct(IGostraAgeAuthorityCheckerObserver* observer);
    result CheckAgeAuthority(int requiredAge);
    void NotifyNameAuthClosed(EGostraNameAuthResult nameAuthResult);
    int RequiredAge() const { return requiredAge_; }

private:
    void OpenRefusal(const wchar_t* textId, bool withAge);

    IGostraAgeAuthorityCheckerObserver* observer_ = nullptr;
    int requiredAge_ = 0;
};
