#pragma once

#include "CDialogEx.h"
#include "CMeasLimits.h"

#include <array>

class CEditReplace;

// The modeless window "Measured values limits" (dialog 102): the 22 limits of theApp.m_Limits
// that measurement panel 2 judges against. A limit is taken at every change of its edit; the
// limits are never saved, and closing the window only hides it.
class Zy2MeasSet : public CDialogEx {
    Q_OBJECT

public:
    explicit Zy2MeasSet(QWidget* pParent = nullptr);
    ~Zy2MeasSet() override;

    // An edit's text changed: its limit takes the number (an incomplete text leaves it).
    void OnEnChange(int nField);
    CEditReplace* Edit(int nEditId) const;
    QSize sizeHint() const override;

private:
    void BuildControls();
    bool OnInitDialog();

    std::array<CEditReplace*, CMeasLimits::kFieldCount> m_edits{};
};
