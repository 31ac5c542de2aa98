#include "kwd/media/player.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "audio_file.h"
#include "kwd/host/media.h"
#include "kwd/system/system_time.h"
#include "runtime/event_loop.h"

namespace Kwd::Media {

namespace {

long long Now()
{
    long long ticks = 0;
    System::SystemTime::GetTicks(ticks);
    return ticks;
}

bool In(PlayerState state, std::initializer_list<PlayerState> states)
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

}  // namespace

// The player's clip and where its events go; shared with the work posted for it, which finds
// the listener gone once the player is.
struct Player::Clip : std::enable_shared_from_this<Clip> {
    IPlayerEventListener* listener = nullptr;
    std::weak_ptr<Internal::EventLoop> loop;
    PlayerState state = PLAYER_STATE_INITIALIZED;
    long duration = 0;
    long position = 0;         // while not playing
    long long startTicks = 0;  // while playing: when it (re)started
    long startPosition = 0;    // and from where
    std::uint64_t endTimer = 0;
    bool looping = false;
    bool muted = false;
    int volume = 50;

    void Tell(std::function<void(IPlayerEventListener&)> tell)
    {
        std::weak_ptr<Clip> self = weak_from_this();
        if (auto l = loop.lock()) {
            l->Post([self, tell] {
                auto clip = self.lock();
                if (clip && clip->listener != nullptr) {
                    tell(*clip->listener);
                }
            });
        }
    }

    long Position() const
    {
        if (state != PLAYER_STATE_PLAYING) {
            return position;
        }
        return static_cast<long>(std::min<long long>(duration, startPosition + (Now() - startTicks)));
    }

    void CancelEnd()
    {
        if (endTimer != 0) {
            if (auto l = loop.lock()) {
                l->CancelTimer(endTimer);
            }
            endTimer = 0;
        }
    }

    // Runs from `from` at `ticks`, the end on the clock.
    void RunFrom(long from, long long ticks)
    {
        CancelEnd();
        state = PLAYER_STATE_PLAYING;
        startPosition = from;
        startTicks = ticks;
        long long due = ticks + (duration - from);
        std::weak_ptr<Clip> self = weak_from_this();
        if (auto l = loop.lock()) {
            endTimer = l->AddTimer(due, [self, due] {
                if (auto clip = self.lock()) {
                    clip->Ended(due);
                }
            });
        }
    }

    void Ended(long long due)
    {
        endTimer = 0;
        if (looping) {
            RunFrom(0, due);
            return;
        }
        state = PLAYER_STATE_ENDOFCLIP;
        position = duration;
        Tell([](IPlayerEventListener& l) { l.OnPlayerEndOfClip(); });
    }

    void Hold(PlayerState next)
    {
        position = Position();
        CancelEnd();
        state = next;
    }
};

namespace {

// Every constructed player, for the host's interruptions.
std::mutex playersMutex;
std::vector<std::weak_ptr<Player::Clip>> players;

}  // namespace

Player::Player() = default;

Player::~Player()
{
    if (clip_) {
        clip_->listener = nullptr;
        clip_->CancelEnd();
    }
}

result Player::Construct(IPlayerEventListener& listener, const Base::ByteBuffer* pBufferInfo)
{
    Internal::EventLoop* loop = Internal::EventLoop::Current();
    if (clip_ || loop == nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    if (pBufferInfo != nullptr) {
        return Kwd::E_UNSUPPORTED_OPERATION;
    }
    clip_ = std::make_shared<Clip>();
    clip_->listener = &listener;
    clip_->loop = loop->weak_from_this();
    std::lock_guard<std::mutex> lock(playersMutex);
    players.erase(std::remove_if(players.begin(), players.end(), [](const auto& p) { return p.expired(); }),
                  players.end());
    players.push_back(clip_);
    return E_SUCCESS;
}

result Player::OpenFile(const Base::String& mediaLocalPath, bool isAsync)
{
    if (!clip_ || !In(clip_->state, {PLAYER_STATE_INITIALIZED, PLAYER_STATE_CLOSED})) {
        return Kwd::E_INVALID_STATE;
    }
    Internal::AudioFacts facts;
    if (result r = Internal::ReadAudioFile(mediaLocalPath, facts); IsFailed(r)) {
        return r;
    }
    clip_->duration = facts.durationMs;
    clip_->position = 0;
    if (!isAsync) {
        clip_->state = PLAYER_STATE_OPENED;
        return E_SUCCESS;
    }
    clip_->state = PLAYER_STATE_OPENING;
    std::weak_ptr<Clip> self = clip_;
    clip_->Tell([self](IPlayerEventListener& l) {
        auto clip = self.lock();
        if (clip && clip->state == PLAYER_STATE_OPENING) {
            clip->state = PLAYER_STATE_OPENED;
            l.OnPlayerOpened(E_SUCCESS);
        }
    });
    return E_SUCCESS;
}

result Player::Close()
{
    if (!clip_ || In(clip_->state, {PLAYER_STATE_INITIALIZED, PLAYER_STATE_CLOSED})) {
        return Kwd::E_INVALID_STATE;
    }
    clip_->Hold(PLAYER_STATE_CLOSED);
    clip_->duration = 0;
    clip_->position = 0;
    return E_SUCCESS;
}

result Player::Play()
{
    if (!clip_ ||
        !In(clip_->state, {PLAYER_STATE_OPENED, PLAYER_STATE_STOPPED, PLAYER_STATE_PAUSED, PLAYER_STATE_ENDOFCLIP})) {
        return Kwd::E_INVALID_STATE;
    }
    long from = clip_->state == PLAYER_STATE_ENDOFCLIP ? 0 : clip_->position;
    clip_->RunFrom(from, Now());
    return E_SUCCESS;
}

result Player::Pause()
{
    if (!clip_ || clip_->state != PLAYER_STATE_PLAYING) {
        return Kwd::E_INVALID_STATE;
    }
    clip_->Hold(PLAYER_STATE_PAUSED);
    return E_SUCCESS;
}

result Player::Stop()
{
    if (!clip_ || !In(clip_->state, {PLAYER_STATE_PLAYING, PLAYER_STATE_PAUSED})) {
        return Kwd::E_INVALID_STATE;
    }
    clip_->Hold(PLAYER_STATE_STOPPED);
    clip_->position = 0;
    return E_SUCCESS;
}

result Player::SeekTo(long msTime)
{
    if (!clip_ || !In(clip_->state, {PLAYER_STATE_OPENED, PLAYER_STATE_PLAYING, PLAYER_STATE_PAUSED,
                                     PLAYER_STATE_STOPPED, PLAYER_STATE_ENDOFCLIP})) {
        return Kwd::E_INVALID_STATE;
    }
    if (msTime < 0 || msTime > clip_->duration) {
        return Kwd::E_OUT_OF_RANGE;
    }
    if (clip_->state == PLAYER_STATE_PLAYING) {
        clip_->RunFrom(msTime, Now());
    } else {
        clip_->position = msTime;
        if (clip_->state == PLAYER_STATE_ENDOFCLIP) {
            clip_->state = PLAYER_STATE_PAUSED;
        }
    }
    clip_->Tell([](IPlayerEventListener& l) { l.OnPlayerSeekCompleted(E_SUCCESS); });
    return E_SUCCESS;
}

result Player::SetLooping(bool looping)
{
    if (!clip_) {
        return Kwd::E_INVALID_STATE;
    }
    clip_->looping = looping;
    return E_SUCCESS;
}

bool Player::IsLooping() const { return clip_ && clip_->looping; }

result Player::SetVolume(int volume)
{
    if (!clip_) {
        return Kwd::E_INVALID_STATE;
    }
    if (volume < 0 || volume > 100) {
        return Kwd::E_OUT_OF_RANGE;
    }
    clip_->volume = volume;
    return E_SUCCESS;
}

int Player::GetVolume() const { return clip_ ? clip_->volume : 0; }

result Player::SetMute(bool mute)
{
    if (!clip_) {
        return Kwd::E_INVALID_STATE;
    }
    clip_->muted = mute;
    return E_SUCCESS;
}

bool Player::IsMuted() const { return clip_ && clip_->muted; }

PlayerState Player::GetState() const { return clip_ ? clip_->state : PLAYER_STATE_INITIALIZED; }

long Player::GetPosition() const { return clip_ ? clip_->Position() : 0; }

long Player::GetDuration() const { return clip_ ? clip_->duration : 0; }

}  // namespace Kwd::Media

namespace Kwd::Host {

namespace {

// Runs `act` on each live player's own loop.
void ForEachPlayer(const std::function<void(Media::Player::Clip&)>& act)
{
    std::lock_guard<std::mutex> lock(Media::playersMutex);
    for (const auto& weak : Media::players) {
        auto clip = weak.lock();
        if (!clip) {
            continue;
        }
        if (auto loop = clip->loop.lock()) {
            loop->Post([weak, act] {
                if (auto c = weak.lock(); c && c->listener != nullptr) {
                    act(*c);
                }
            });
        }
    }
}

}  // namespace

void InterruptMedia()
{
    ForEachPlayer([](Media::Player::Clip& clip) {
        if (clip.state == Media::PLAYER_STATE_PLAYING) {
            clip.Hold(Media::PLAYER_STATE_PAUSED);
        }
        clip.listener->OnPlayerInterrupted();
    });
}

void ReleaseMedia()
{
    ForEachPlayer([](Media::Player::Clip& clip) { clip.listener->OnPlayerReleased(); });
}

}  // namespace Kwd::Host
