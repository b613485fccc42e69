/*
 * Wraps the model in an unsigned 32-bit interface: each setter loads the window's text and
 * selection into the model, changes it there and shows the result, while the range getters read
 * the model alone.
 */
#include "CEditReplace.h"

CEditReplace::CEditReplace(QWidget* pParent)
    : CEditReplaceBase(CEditReplaceModel::EKind::Unsigned, SelectionDirection(), pParent) {}

CEditReplace::~CEditReplace() = default;

int* CEditReplace::SelectionDirection() {
    // One Shift-selection direction for all edits of this class.
    static int s_nDirection = 0;
    return &s_nDirection;
}

void CEditReplace::SetMinValue(std::uint32_t uMin) {
    ModelFromWindow().SetMinValue(uMin);
    ShowModel(false);
}

void CEditReplace::SetMaxValue(std::uint32_t uMax) {
    ModelFromWindow().SetMaxValue(uMax);
    ShowModel(false);
}

std::uint32_t CEditReplace::GetMinValue() const {
    return static_cast<std::uint32_t>(m_model.GetMinValue());
}

std::uint32_t CEditReplace::GetMaxValue() const {
    return static_cast<std::uint32_t>(m_model.GetMaxValue());
}

void CEditReplace::SetValue(std::uint32_t uValue, bool bNotify) {
    ModelFromWindow().SetValue(uValue);
    ShowModel(bNotify);
}

std::uint32_t CEditReplace::GetValue() const {
    // Parses the window's text, because the model's own copy is only as fresh as the last load.
    return static_cast<std::uint32_t>(m_model.ValueOfText(text()));
}
