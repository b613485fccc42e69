#pragma once

#include "CDispBitsBase.h"

// The lamps of bits 31..16 above the expert page's upper register group.
class CDisp_H_Bits : public CDispBitsBase {
    Q_OBJECT
public:
    explicit CDisp_H_Bits(QWidget* pParent = nullptr);
};
