#pragma once

#include <memory>

#include "kwd/base/byte_buffer.h"
#include "kwd/base/string.h"

namespace Kwd::Media {

enum PlayerState {
    PLAYER_STATE_INITIALIZED = 0,
    PLAYER_STATE_OPENING = 1,
    PLAYER_STATE_OPENED = 2,
    PLAYER_STATE_STOPPED = 3,
    PLAYER_STATE_PLAYING = 4,
    PLAYER_STATE_PAUSED = 5,
    PLAYER_STATE_CLOSED = 6,
    PLAYER_STATE_ENDOFCLIP = 7,
    PLAYER_STATE_ERROR = 8,
};

enum PlayerErrorReason {
    PLAYER_ERROR_INVALID_DATA = 0,
    PLAYER_ERROR_DEVICE_FAILED = 1,
};

// What happens to a player, on the loop of the thread that constructed it, always on a turn
// after the call that caused it.
class IPlayerEventListener {
public:
    virtual ~IPlayerEventListener() = default;
    // The end of an asynchronous open.
    virtual void OnPlayerOpened(result r) = 0;
    virtual void OnPlayerEndOfClip() = 0;
    virtual void OnPlayerSeekCompleted(result r) {}
    virtual void OnPlayerBuffering(int percent) = 0;
    // The clip cannot go on (its file went away or is damaged): the player is in its error
    // state until closed.
    virtual void OnPlayerErrorOccurred(PlayerErrorReason r) = 0;
    // Another sound (a call) took the output: a playing clip is paused.
    virtual void OnPlayerInterrupted() = 0;
    // The output is back.
    virtual void OnPlayerReleased() = 0;
};

// Plays audio clips (MP3) on the platform clock, silently: the host has no loudspeaker, but
// the clip's length, position, end, pauses and seeks behave as on the phone. The file is read
// when opened; its length is the one its frames give.
class Player : public Base::Object {
public:
    Player();
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // E_INVALID_STATE when constructed before or on a thread without a loop. The buffer
    // information of a streaming player is not taken here (E_UNSUPPORTED_OPERATION).
    result Construct(IPlayerEventListener& listener, const Base::ByteBuffer* pBufferInfo = nullptr);

    // From initialized or closed. E_FILE_NOT_FOUND for a missing file, E_UNSUPPORTED_FORMAT
    // for one that is no playable MP3, E_ILLEGAL_ACCESS for a path out of its root: answered
    // at once in both modes, so that no failure goes unheard. An asynchronous open answers
    // E_SUCCESS and ends in OnPlayerOpened.
    result OpenFile(const Base::String& mediaLocalPath, bool isAsync = false);
    // From anything but initialized and closed; the clip is forgotten.
    result Close();
    // From opened, stopped, paused and end of clip (which starts over).
    result Play();
    // From playing.
    result Pause();
    // From playing and paused; back to the start.
    result Stop();
    // To `msTime` within the clip (E_OUT_OF_RANGE otherwise), from opened, playing, paused,
    // stopped or end of clip; OnPlayerSeekCompleted follows.
    result SeekTo(long msTime);

    // A looping clip starts over at its end instead of ending.
    result SetLooping(bool looping);
    bool IsLooping() const;
    // 0 to 100 (E_OUT_OF_RANGE otherwise).
    result SetVolume(int volume);
    int GetVolume() const;
    result SetMute(bool mute);
    bool IsMuted() const;

    PlayerState GetState() const;
    // In milliseconds; 0 without an open clip.
    long GetPosition() const;
    long GetDuration() const;

    struct Clip;  // the open clip, shared with the events on their way

private:
    std::shared_ptr<Clip> clip_;
};

}  // namespace Kwd::Media
