/*
 * Sets up the common lamp row for register bits 0 to 15.
 */
#include "CDisp_L_Bits.h"

CDisp_L_Bits::CDisp_L_Bits(QWidget* pParent) : CDispBitsBase(0, pParent) {}
