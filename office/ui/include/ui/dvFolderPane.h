// What a folder chooser shows in one list: the folders of the path it stands in, and the
// path stack from the storage root down to that folder. Both folder choosers keep one per
// list; a tap on a row goes down into that folder, or up on "..".
#pragma once

#include "common/tqVoidList.h"

class dvListView;
class dvIListEventListener;

class dvFolderPane {
public:
    static constexpr int kPathBytes = 1024;
    static constexpr const char* kRowLayout = "dvSelectFolder_ListItem";

    explicit dvFolderPane(const char* root);
    ~dvFolderPane();
    dvFolderPane(const dvFolderPane&) = delete;
    dvFolderPane& operator=(const dvFolderPane&) = delete;

    void SetList(dvListView* list, dvIListEventListener* listener);
    dvListView* GetList() const { return list_; }
    // The folders of the current path listed again, one row each; 0 when the navigator
    // cannot list them or a row could not be added.
    int SetListItems();
    // ".." goes up a level, any other row down into its folder; the list is rebuilt and the
    // new path toasted. 0 for a row the pane does not hold.
    int Select(unsigned long index);
    // The stack from the root down to `path` (a protocol path under one of the storage roots),
    // listed; 0, the pane back at the root it was made with, when the path is under none or
    // its stack could not be kept whole.
    int StandIn(const char* path);

    // The folder shown, or null when the stack is empty.
    const char* GetCurrentPath() const;
    int GetDepth() const { return paths_.GetCount(); }
    int GetFolderCount() const { return folders_.GetCount(); }
    const char* GetFolder(int index) const;
    void Clear();

private:
    int Push(const char* path, int bytes);
    // One level per folder of `path` from `root` down; false when a level was refused.
    bool StackDownTo(const char* path, const char* root);
    void Pop();
    void ToastCurrentPath() const;
    void EmptyList();

    dvListView* list_ = nullptr;
    tqVoidList folders_;          // names, component-heap strings
    tqVoidList paths_;            // kPathBytes buffers, the root first
    char root_[kPathBytes] = {};  // the root the pane was made with
};
