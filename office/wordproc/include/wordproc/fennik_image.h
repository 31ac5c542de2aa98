// One picture of the editable document in the forms it has at the moment.
#pragma once

struct _tBITMAPINFOHEADER;

// A decoded picture wrapped for the tile drawing; it owns nothing.
struct CFennikImage {
    _tBITMAPINFOHEADER* dib = nullptr;
};
