#pragma once

// The numbers of the HTTP classes that apps pass.
namespace Kwd::Net::Http {

enum NetHttpMethod {
    NET_HTTP_METHOD_GET = 0x40,
    NET_HTTP_METHOD_POST = 0x60,
};

// Transactions of a session run side by side in both modes; pipelining is taken as normal.
enum NetHttpSessionMode {
    NET_HTTP_SESSION_MODE_NORMAL = 0,
    NET_HTTP_SESSION_MODE_PIPELINING = 1,
};

enum NetHttpCookieFlag {
    NET_HTTP_COOKIE_FLAG_NONE = 0,
    // The session keeps the cookies servers set and sends them back itself.
    NET_HTTP_COOKIE_FLAG_ALWAYS_AUTOMATIC = 1,
    // Cookies are the app's own business: sent as it puts them in its headers.
    NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL = 2,
};

}  // namespace Kwd::Net::Http
