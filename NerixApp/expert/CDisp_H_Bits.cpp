/*
 * Sets up the common lamp row for register bits 16 to 31.
 */
#include "CDisp_H_Bits.h"

CDisp_H_Bits::CDisp_H_Bits(QWidget* pParent) : CDispBitsBase(16, pParent) {}
