#pragma once

#include <string>

#include "kwd/base/string.h"
#include "kwd/result.h"

namespace Vexel {

// The platform's results are the app's vocabulary.
using Kwd::E_INVALID_ARG;
using Kwd::E_INVALID_STATE;
using Kwd::GetLastResult;
using Kwd::result;

// Content types as the sharing service numbers them.
enum ContentType : int {
    CONTENT_TYPE_URL = 1,
    CONTENT_TYPE_IMAGE = 2,
    CONTENT_TYPE_TEXT = 3,
    CONTENT_TYPE_VIDEO = 4,
    CONTENT_TYPE_MAP = 5,
    CONTENT_TYPE_PHONE_NUMBER = 6,
};

// The letter a type travels as in an upload request; 0 for an unknown type.
char ContentTypeLetter(int typeId);

// One stored content as the content lists show it (a row of the `contents` table).
struct Web2MobileContent {
    // A content id, as the selection and delete calls carry it.
    struct ID {
        Kwd::Base::String contentId;
        bool operator<(const ID& other) const { return Kwd::Base::String::Compare(contentId, other.contentId) < 0; }
    };

    int listIndex = 0;
    int typeId = 0;
    Kwd::Base::String contentId;
    int timestamp = 0;
    Kwd::Base::String pageUrl;
    // The page address without a leading "http://" or "https://".
    Kwd::Base::String pageAddress;
    Kwd::Base::String contentUrl;
    Kwd::Base::String title;
    Kwd::Base::String description;
    Kwd::Base::String folderPath;
    int viewCount = 0;
    // Read for maps only.
    Kwd::Base::String extraInfo;
    int height = 100;
    bool selectable = false;
    bool remoteFailed = false;
};

}  // namespace Vexel
