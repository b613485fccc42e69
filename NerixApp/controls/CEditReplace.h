#pragma once

#include "CEditReplaceBase.h"

#include <cstdint>

// Overwrite-mode numeric edit for unsigned numbers (register values, addresses, counts) and for
// real-number and free-text fields. Starts in hexadecimal mode with zero padding and the range
// 0..0xFFFFFFFF.
//
// Calling order in a dialog: SetMode, then SetMinValue/SetMaxValue where the field has a range,
// then SetLimitText, then SetValue or SetText without notification; GetValue in the enChange()
// handler.
class CEditReplace : public CEditReplaceBase {
    Q_OBJECT

public:
    explicit CEditReplace(QWidget* pParent = nullptr);
    ~CEditReplace() override;

    void SetMinValue(std::uint32_t uMin);
    void SetMaxValue(std::uint32_t uMax);
    std::uint32_t GetMinValue() const;
    std::uint32_t GetMaxValue() const;
    // Writes the value in the current mode, held within the range, with the first cell selected.
    void SetValue(std::uint32_t uValue, bool bNotify);
    // The value of the window text; 0 in the real-number and text modes and for an empty text.
    std::uint32_t GetValue() const;

private:
    static int* SelectionDirection();
};
