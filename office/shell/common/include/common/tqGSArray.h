// A growable array of plain pointers whose capacity follows its count: doubled from 5 as it
// grows, halved as it empties (never below 5). It does not own what it holds.
#pragma once

class tqGSArray {
public:
    static constexpr int kLeastCapacity = 5;

    tqGSArray() = default;
    ~tqGSArray();
    tqGSArray(const tqGSArray&) = delete;
    tqGSArray& operator=(const tqGSArray&) = delete;

    int GetCount() const { return count_; }
    int GetCapacity() const { return capacity_; }
    // The capacity for `n` items: from the present one (5 for an empty array) doubled until it
    // is above n, then halved while n is below half of it and the half is at least 5; 0 when
    // no capacity can hold n.
    int GetOptimalCapacity(int n) const;
    // Null for an index outside the items.
    void* GetAt(int i) const;
    // 1, or 0 when the heap refuses room for it (nothing changed).
    int Add(void* p);
    // Shifts the items from i up and stores p at i; an i beyond the count stores p there with
    // nulls between. 1, or 0 for a negative i or when the heap refuses (nothing changed).
    int InsertAt(int i, void* p);
    // The item at i, the rest shifted down; null for an index outside the items.
    void* RemoveAt(int i);
    // Searched from the end: 1 with the last index holding p, else 0.
    int GetIndex(const void* p, int* index) const;
    // The count set to n (items that come in are null). 1, or 0 when refused.
    int SetSize(int n);

private:
    // The room for `n` items, the count unchanged; false when the heap refuses.
    bool Fit(int n);

    void** items_ = nullptr;
    int capacity_ = 0;
    int count_ = 0;
};
