#include "music/form/form_listening.h"

#include "music/request/request_manager.h"

FormListening::FormListening(IRequestEventListener* requests, IMusicPlayerEventListener* player)
    : m_pRequests(requests), m_pPlayer(player)
{}

FormListening::~FormListening() { Stop(); }

void FormListening::Start(std::span<const RequestType> types)
{
    if (m_bListening) {
        return;
    }
    m_bListening = true;
    m_types.assign(types.begin(), types.end());
    if (m_pRequests != nullptr && RequestManager::ms_this != nullptr) {
        for (RequestType type : m_types) {
            RequestManager::ms_this->AddRequestEventListener(type, *m_pRequests);
        }
    }
    if (m_pPlayer != nullptr && MusicPlayer::ms_this != nullptr) {
        MusicPlayer::ms_this->AddMusicPlayerEventListener(*m_pPlayer);
    }
}

void FormListening::Stop()
{
    if (!m_bListening) {
        return;
    }
    m_bListening = false;
    if (m_pRequests != nullptr && RequestManager::ms_this != nullptr) {
        for (RequestType type : m_types) {
            RequestManager::ms_this->RemoveRequestEventListener(type, *m_pRequests);
        }
    }
    if (m_pPlayer != nullptr && MusicPlayer::ms_this != nullptr) {
        MusicPlayer::ms_this->RemoveMusicPlayerEventListener(*m_pPlayer);
    }
}
