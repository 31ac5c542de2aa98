// Masking of personal data before it reaches a log line: each function returns a copy of the
// value with most characters replaced by '*' (the length never changes). Nothing is masked
// once some code has created a logger named "confidential".
#pragma once

#include <cstdint>

#include "yx/base/string.h"

// Keeps the first `head` and the last `tail` characters.
YxString YxgetConfidentialSMSBody(const YxString& text, uint32_t head, uint32_t tail);
YxString YxgetConfidentialTaskBody(const YxString& text, uint32_t head, uint32_t tail);
YxString YxgetConfidentialTaskSummary(const YxString& text, uint32_t head, uint32_t tail);
YxString YxgetConfidentialEmailSubject(const YxString& text, uint32_t head, uint32_t tail);
YxString YxgetConfidentialAppointmentSummary(const YxString& text, uint32_t head, uint32_t tail);
// As above, with `head` counted after a leading "http://" (any case).
YxString YxgetConfidentialURLBody(const YxString& text, uint32_t head, uint32_t tail);

YxString YxgetConfidentialContactPhoneNumber(const YxString& text);
YxString YxgetConfidentialEmailBody(const YxString& text);
YxString YxgetConfidentialAppointmentBody(const YxString& text);
// The first 3 characters, the last one before the extension, and the extension.
YxString YxgetConfidentialAttachmentName(const YxString& text);
// The first character of each dotted piece of the local part; the domain stays.
YxString YxgetConfidentialEmailAddress(const YxString& text);
// The first `keep` characters of each space-separated word.
YxString YxgetConfidentialContactName(const YxString& text, uint32_t keep);
// Masked as a value, and always on one line: CR and LF become \r and \n.
YxString YxgetConfidentialSettingsString(const YxString& text);

// In place: in every piece between separators, the characters after its first `keep`
// become `mask`. Returns the same string.
YxString& YxreplaceSubstringEndings(YxString& text, uint32_t keep, char16_t separator, char16_t mask);
