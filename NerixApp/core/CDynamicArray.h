#pragma once

#include "d2xx/WinTypes.h"

#include <new>
#include <utility>

// The program's doubly linked list: users walk it from m_pHead through pNext and read m_nCount.
// There is no tail pointer, so Add walks to the end.
template <typename T>
class CDynamicArray {
public:
    struct Node {
        Node* pPrev;
        T element;
        Node* pNext;
    };

    static constexpr int kMaxCount = 0x7FFFFFFF;

    CDynamicArray() = default;
    CDynamicArray(const CDynamicArray&) = delete;
    CDynamicArray& operator=(const CDynamicArray&) = delete;
    virtual ~CDynamicArray() { RemoveAll(); }

    // Appends a copy and returns its index, or -1 (list unchanged) when the list is full or memory
    // is exhausted.
    int Add(T element) {
        if (m_nCount >= kMaxCount) {
            return -1;
        }
        Node* pTail = m_pHead;
        while (pTail != nullptr && pTail->pNext != nullptr) {
            pTail = pTail->pNext;
        }
        Node* pNode = new (std::nothrow) Node{pTail, std::move(element), nullptr};
        if (pNode == nullptr) {
            return -1;
        }
        (pTail != nullptr ? pTail->pNext : m_pHead) = pNode;
        return m_nCount++;
    }

    BOOL RemoveAll() {
        while (m_pHead != nullptr) {
            Node* pNext = m_pHead->pNext;
            delete m_pHead;
            m_pHead = pNext;
            --m_nCount;
        }
        return m_nCount == 0;
    }

    // Callers pass an index below m_nCount.
    T& GetAt(int nIndex) {
        Node* pNode = m_pHead;
        for (int i = 0; i < nIndex; ++i) {
            pNode = pNode->pNext;
        }
        return pNode->element;
    }

    Node* m_pHead = nullptr;
    int m_nCount = 0;
};
