/*
 * Owns at most one picture; Assign copies the pixels, so later changes to the source do not reach
 * it.
 */
#include "CGdiPlusBitmap.h"

CGdiPlusBitmap::CGdiPlusBitmap() = default;

CGdiPlusBitmap::~CGdiPlusBitmap() = default;

void CGdiPlusBitmap::Assign(const QImage* pImage) {
    if (pImage == nullptr || pImage->isNull()) {
        m_pBitmap.reset();
        return;
    }
    m_pBitmap = std::make_unique<QImage>(pImage->copy());
}

void CGdiPlusBitmap::Empty() {
    m_pBitmap.reset();
}
