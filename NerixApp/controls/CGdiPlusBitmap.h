#pragma once

#include <QImage>

#include <memory>

// A picture owned by an object; m_pBitmap is empty (nullptr) until a picture is put in.
class CGdiPlusBitmap {
public:
    CGdiPlusBitmap();
    virtual ~CGdiPlusBitmap();
    CGdiPlusBitmap(const CGdiPlusBitmap&) = delete;
    CGdiPlusBitmap& operator=(const CGdiPlusBitmap&) = delete;

    bool IsEmpty() const { return m_pBitmap == nullptr; }
    // Takes a copy of the whole picture (nullptr empties the object).
    void Assign(const QImage* pImage);
    void Empty();

    std::unique_ptr<QImage> m_pBitmap;
};
