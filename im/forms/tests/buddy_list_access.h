// A test's way to the buddy list form's pictures.
#pragma once

#include <vector>

#include "imforms/buddy_list_form.h"

// Reaches the form's pictures, so a table can name the one each case expects.
class ImBuddyListAccess {
public:
    using Bitmap = Kwd::Graphics::Bitmap;
    using Field = Bitmap* IMUI_BuddyList::*;
    // Every picture field set to a picture of its own (the form frees them).
    static void FillAll(IMUI_BuddyList& list)
    {
        for (const auto& file : IMUI_BuddyList::CommonBitmaps()) {
            list.*file.field = new Bitmap();
        }
        for (int set = 0; set < MSGTYPE_MAX; ++set) {
            for (const auto& file : IMUI_BuddyList::NetworkBitmaps(set)) {
                list.*file.field = new Bitmap();
            }
        }
    }
    // Every picture field's value, in table order.
    static std::vector<Bitmap*> All(const IMUI_BuddyList& list)
    {
        std::vector<Bitmap*> all;
        for (const auto& file : IMUI_BuddyList::CommonBitmaps()) {
            all.push_back(list.*file.field);
        }
        for (int set = 0; set < MSGTYPE_MAX; ++set) {
            for (const auto& file : IMUI_BuddyList::NetworkBitmaps(set)) {
                all.push_back(list.*file.field);
            }
        }
        return all;
    }
    static bool EmptyListPicturesLoaded(const IMUI_BuddyList& list)
    {
        return list.pBmConversationEmpty != nullptr && list.pBmBuddyEmpty != nullptr;
    }
    static void SetShowOffline(IMUI_BuddyList& list, bool show) { list.m_bShowOffline = show; }
    static void SetRendered(IMUI_BuddyList& list, Entry_Buddy* buddy) { list.pCreateListEntryBuddy = buddy; }
    static Bitmap* Get(const IMUI_BuddyList& list, Field field) { return field ? list.*field : nullptr; }
    static void CheckPresencePictures();
    // The networks whose presence pictures the form holds (the common ones aside).
    static std::vector<int> NetworksLoaded(const IMUI_BuddyList& list)
    {
        std::vector<int> loaded;
        for (int set = 0; set < MSGTYPE_MAX; ++set) {
            for (const auto& file : IMUI_BuddyList::NetworkBitmaps(set)) {
                if (list.*file.field != nullptr) {
                    loaded.push_back(set);
                    break;
                }
            }
        }
        return loaded;
    }
    static bool AllCommonLoaded(const IMUI_BuddyList& list)
    {
        for (const auto& file : IMUI_BuddyList::CommonBitmaps()) {
            if (list.*file.field == nullptr) {
                return false;
            }
        }
        return list.pBmGTALKBuddyListBlock == nullptr;
    }
};
