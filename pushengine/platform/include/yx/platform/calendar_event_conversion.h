// Appointments to platform calendar events and back, with their recurrence, reminder,
// attendees and (with the exceptions flag) the series' left-out and changed occurrences.
// Every step is logged on "kwd.cal".
#pragma once

#include "kwd/social/calendarbook.h"
#include "yx/records/appointment.h"

// "Unsupported" for an instance read without the exceptions flag.
YxResult kwdCalEventToYxAppointment(const Kwd::Social::CalEvent& event, YxAppointment& appointment, bool exceptions);
// Overwrites what it sets; the recurrence and the attendees are cleared first.
YxResult yxAppointmentToKwdCalEvent(const YxAppointment& appointment, Kwd::Social::CalEvent& event, bool exceptions);
// "Failed" for an attendee without an e-mail address.
YxResult kwdAttendeeToYxMeetingParticipant(const Kwd::Social::Attendee& attendee, YxMeetingParticipant& participant);
YxResult yxMeetingParticipantToKwdAttendee(const YxMeetingParticipant& participant, Kwd::Social::Attendee& attendee);
