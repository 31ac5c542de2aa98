// Field 23 of the engine's contacts (the photo) and the platform contact's thumbnail.
#pragma once

#include "kwd/social/addressbook.h"
#include "yx/records/contact.h"

namespace yx::contact_photo {

// The platform's thumbnail as the map {0: "image/jpeg", 1: the JPEG bytes} in field 23;
// field 23 created empty without one or when it cannot be encoded.
void addPhoto(const Kwd::Social::Contact& kwdContact, YxContact& out);

// The photo of field 23 becomes the platform contact's thumbnail through a temporary file of
// its own, removed again whatever happens; failures are only logged.
void writePhoto(const YxContact& contact, Kwd::Social::Contact& kwdContact);

}  // namespace yx::contact_photo
