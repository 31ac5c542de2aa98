// Crossing between the engine's types and the platform's: results, strings, instants, zones,
// byte buffers and serialised values. No state; every adapter of the port goes through here.
#pragma once

#include "kwd/base/byte_buffer.h"
#include "kwd/base/date_time.h"
#include "kwd/base/string.h"
#include "kwd/locales/time_zone.h"
#include "yx/base/blob.h"
#include "yx/base/datetime.h"
#include "yx/base/string.h"
#include "yx/base/timezone.h"

// "Failed" for a platform result the engine does not know, after a line on the info log.
YxResult kwdResultToYxResult(unsigned long kwdResult);

YxString kwdStringToYxString(const Kwd::Base::String& text);
// The empty string for a null one.
Kwd::Base::String yxStringToKwdString(const YxString& text);

// Platform instants count from 0001-01-01, the engine's from 1970-01-01.
YxDateTime kwdDateTimeToYxDateTime(const Kwd::Base::DateTime& time);
// The same as the engine's count, with nothing allocated (the clock must answer when memory
// has run out).
int64_t kwdDateTimeToYxMillis(const Kwd::Base::DateTime& time);
Kwd::Base::DateTime yxDateTimeToKwdDateTime(const YxDateTime& time);

YxTimeZone kwdTimeZoneToYxTimeZone(const Kwd::Locales::TimeZone& zone);
// The platform zone with the engine's offsets and rules, named after the first platform zone
// of the same standard offset.
Kwd::Locales::TimeZone yxTimeZoneToKwdTimeZone(const YxTimeZone& zone);

YxResult yxObjectToByteBuffer(const YxObject& object, Kwd::Base::ByteBuffer& buffer);
// Reads the bytes up to the buffer's limit: those past it are not the buffer's data.
YxResult byteBufferToYxObject(Kwd::Base::ByteBuffer& buffer, YxObject& object);
YxResult kwdByteBufferToYxBlob(const Kwd::Base::ByteBuffer& buffer, YxBlob& blob);
YxResult yxBlobToKwdByteBuffer(const YxBlob& blob, Kwd::Base::ByteBuffer& buffer);

// Where downloaded message data goes: the mass-storage folder when the device has one.
YxString getRootMsgDirectory();
