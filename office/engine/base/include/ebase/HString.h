// CHString: 8-bit text (ASCII or CP949) in shared, reference-counted storage from the heap
// pool. Copies share one buffer; a string makes its own copy before it writes. A buffer the
// heap refuses is reported through TqTerminate and leaves the string as it was.
#pragma once

#include <cstdint>

// The header before a string's characters.
struct CHStringData {
    int32_t refs;   // strings sharing the buffer; -1 locked (never shared)
    int32_t len;    // bytes, without the terminator
    int32_t alloc;  // room for characters, without the terminator
    char* data() { return reinterpret_cast<char*>(this + 1); }
};

// The one empty string every empty CHString points at; never counted or freed.
struct CHStringNil {
    CHStringData header;
    char text[4];
};
extern CHStringNil HafxInitData;
extern CHStringData* const HafxDataNil;
extern const char* const HafxPchNil;
const char* HAfxGetEmptyString();

class CHString {
public:
    CHString() { Init(); }
    CHString(const char* text);           // NOLINT(google-explicit-constructor)
    CHString(const unsigned char* text);  // NOLINT(google-explicit-constructor)
    // UTF-16 text, converted to CP949.
    CHString(const uint16_t* text);  // NOLINT(google-explicit-constructor)
    CHString(const CHString& other);
    ~CHString() { Release(); }

    CHString& operator=(const CHString& other);
    CHString& operator=(char ch);
    CHString& operator=(const char* text);
    CHString& operator=(const unsigned char* text);
    CHString& operator=(const uint16_t* text);

    int GetLength() const { return GetData()->len; }
    int GetAllocLength() const { return GetData()->alloc; }
    int IsEmpty() const { return GetData()->len == 0 ? 1 : 0; }
    operator const char*() const { return m_pchData; }  // NOLINT(google-explicit-constructor)
    CHStringData* GetData() const { return reinterpret_cast<CHStringData*>(m_pchData) - 1; }
    char GetAt(int i) const { return m_pchData[i]; }
    char operator[](int i) const { return m_pchData[i]; }
    void SetAt(int i, char ch);

    int Compare(const char* s) const;
    int CompareNoCase(const char* s) const;
    int Find(char ch) const { return Find(ch, 0); }
    int Find(char ch, int start) const;
    int Find(const char* s) const { return Find(s, 0); }
    int Find(const char* s, int start) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* set) const;

    CHString& operator+=(char ch);
    CHString& operator+=(const char* s);
    CHString& operator+=(const CHString& s);
    friend CHString operator+(const CHString& a, const CHString& b);
    friend CHString operator+(const CHString& a, const char* b);
    friend CHString operator+(const char* a, const CHString& b);
    friend CHString operator+(const CHString& a, char b);
    friend CHString operator+(char a, const CHString& b);

    int Insert(int pos, const char* s);
    int Insert(int pos, char ch);
    int Delete(int pos, int n = 1);
    int Remove(char ch);
    int Replace(char oldCh, char newCh);
    int Replace(const char* oldText, const char* newText);
    void MakeLower();
    void MakeUpper();
    void TrimLeft();
    void TrimRight();
    void TrimLeft(char ch);
    void TrimRight(char ch);
    void TrimLeft(const char* set);
    void TrimRight(const char* set);
    void Empty();

    CHString Mid(int start, int n) const;
    CHString Mid(int start) const;
    CHString Left(int n) const;
    CHString Right(int n) const;

    char* GetBuffer(int n);
    char* GetBufferSetLength(int n);
    void ReleaseBuffer(int n = -1);
    char* LockBuffer();
    void UnlockBuffer();
    void FreeExtra();

    static void Release(CHStringData* data);
    static void FreeData(CHStringData* data);
    static int SafeStrlen(const char* s);

protected:
    // Each allocating step answers false, after TqTerminate, when the heap refuses.
    bool AllocBuffer(int n);
    bool AllocCopy(CHString& dest, int n, int start, int extra) const;
    bool ConcatCopy(int n1, const char* s1, int n2, const char* s2);
    void ConcatInPlace(int n, const char* s);
    // 1 when a new buffer was made, 0 when this one holds n already, -1 when refused.
    int AllocBeforeWrite(int n);
    void AssignCopy(int n, const char* s);
    bool CopyBeforeWrite();
    void Release();
    void Init() { m_pchData = const_cast<char*>(HafxPchNil); }

private:
    bool IsNil() const { return GetData() == HafxDataNil; }
    bool IsPrivate() const { return GetData()->refs <= 1; }
    // Replaces the buffer by a private one of exactly n characters holding the first
    // min(n, len) bytes; false when refused.
    bool Reallocate(int n);
    void SetLength(int n);
    // Removes from the text every byte for which keep() is false at one end.
    template <class Drop>
    void TrimLeftWhile(Drop drop);
    template <class Drop>
    void TrimRightWhile(Drop drop);

    char* m_pchData;
};
