/*
 * Carries int values into the signed model by a round of load, change and show, so a new bound may
 * rewrite the visible text, yet does so without notifying the parent.
 */
#include "CEditReplaceInt.h"

CEditReplaceInt::CEditReplaceInt(QWidget* pParent)
    : CEditReplaceBase(CEditReplaceModel::EKind::Signed, SelectionDirection(), pParent) {}

CEditReplaceInt::~CEditReplaceInt() = default;

int* CEditReplaceInt::SelectionDirection() {
    // One Shift-selection direction for all edits of this class.
    static int s_nDirection = 0;
    return &s_nDirection;
}

void CEditReplaceInt::SetMinValue(std::int32_t nMin) {
    ModelFromWindow().SetMinValue(nMin);
    ShowModel(false);
}

void CEditReplaceInt::SetMaxValue(std::int32_t nMax) {
    ModelFromWindow().SetMaxValue(nMax);
    ShowModel(false);
}

std::int32_t CEditReplaceInt::GetMinValue() const {
    return static_cast<std::int32_t>(m_model.GetMinValue());
}

std::int32_t CEditReplaceInt::GetMaxValue() const {
    return static_cast<std::int32_t>(m_model.GetMaxValue());
}

void CEditReplaceInt::SetValue(std::int32_t nValue, bool bNotify) {
    ModelFromWindow().SetValue(nValue);
    ShowModel(bNotify);
}

std::int32_t CEditReplaceInt::GetValue() const {
    // Hexadecimal and binary text is read as two's complement, so FFFFFFFF gives -1; decimal text
    // arrives already clamped to int.
    return static_cast<std::int32_t>(m_model.ValueOfText(text()));
}
