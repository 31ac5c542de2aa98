#pragma once

#include <span>
#include <vector>

#include "music/player/music_player.h"
#include "music/request/request_data.h"

// A form's place on the request manager's lists, for its request types, and, when it follows
// the player, on the player's: taken by Start as the form is shown, given up by Stop as it
// goes and, whatever came between (an initialisation that failed half-way), when the form is
// destroyed, so that no event ever reaches a form that is gone. A manager that is not there
// (the app's start or end) is skipped.
class FormListening {
public:
    // Either listener may be null: a form that asks nothing, or that does not follow the player.
    FormListening(IRequestEventListener* requests, IMusicPlayerEventListener* player);
    ~FormListening();
    FormListening(const FormListening&) = delete;
    FormListening& operator=(const FormListening&) = delete;

    // Once: a second Start before a Stop changes nothing.
    void Start(std::span<const RequestType> types = {});
    void Stop();
    bool IsListening() const { return m_bListening; }

private:
    IRequestEventListener* m_pRequests;
    IMusicPlayerEventListener* m_pPlayer;
    std::vector<RequestType> m_types;
    bool m_bListening = false;
};
