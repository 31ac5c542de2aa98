// A growable array and a stack of plain pointers with a cursor, for the component layer.
// Element i (from 0) lives in slot i + 1; slot 0 stays null, which is what the cursor
// reads before the first element. Neither owns what it holds.
#pragma once

class tqVoidSlots {
public:
    explicit tqVoidSlots(int slotCount);
    ~tqVoidSlots();
    tqVoidSlots(const tqVoidSlots&) = delete;
    tqVoidSlots& operator=(const tqVoidSlots&) = delete;

protected:
    // A cleared array of capacity + 1 slots receiving `keep` slots of the old one; false
    // (nothing changed) when the heap refuses it.
    bool Regrow(int newCapacity, int keep);

    void** slots = nullptr;
    int capacity;
    int size = 0;
    int cursor = 0;
};

class tqVoidArray : public tqVoidSlots {
public:
    // A capacity of 0 counts as 1.
    explicit tqVoidArray(int slotCount = 1) : tqVoidSlots(slotCount) {}

    int GetSize() const { return size; }
    // 1, or 0 when the array had to grow and the heap refused (nothing changed).
    int SetElement(int i, void* data);
    int AppendElement(void* data) { return SetElement(size, data); }
    void* GetElement(int i);
    void* ElementAt(int i) { return GetElement(i); }
    void* operator[](int i) { return GetElement(i); }
    void* MoveFirst();
    void* MoveLast();
    void* MovePrev();
    void* MoveNext();
    // The 1-based position of the last element holding data, -1 when none.
    int IndexOf(void* data) const;
    void ClearBuffer() { size = cursor = 0; }
};

class tqVoidStack : public tqVoidSlots {
public:
    explicit tqVoidStack(int slotCount = 1) : tqVoidSlots(slotCount) {}

    int GetSize() const { return size; }
    // 1, or 0 when the stack was full and the heap refused to double it.
    int Push(void* data);
    void* Pop();
    void* MoveFirst();
    void* MoveLast();
    void* MovePrev();
    void* MoveNext();
    // The 1-based position of the topmost element holding data, 0 when none.
    int IndexOf(void* data) const;
    void Clear() { size = cursor = 0; }
    void Compact() {}

private:
    void* AtCursor() const { return slots != nullptr ? slots[cursor] : nullptr; }
};
