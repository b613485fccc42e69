#pragma once

#include "CDispBitsBase.h"

// The lamps of bits 15..0 above the expert page's lower register group.
class CDisp_L_Bits : public CDispBitsBase {
    Q_OBJECT
public:
    explicit CDisp_L_Bits(QWidget* pParent = nullptr);
};
