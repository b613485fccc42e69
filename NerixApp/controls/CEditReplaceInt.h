#pragma once

#include "CEditReplaceBase.h"

#include <cstdint>

// The signed twin of CEditReplace (the expert register editor's signed fields): the same
// behaviour with int values, the range INT_MIN..INT_MAX and, in decimal mode, the characters
// "-0123456789" (the sign only in front of the number).
class CEditReplaceInt : public CEditReplaceBase {
    Q_OBJECT

public:
    explicit CEditReplaceInt(QWidget* pParent = nullptr);
    ~CEditReplaceInt() override;

    void SetMinValue(std::int32_t nMin);
    void SetMaxValue(std::int32_t nMax);
    std::int32_t GetMinValue() const;
    std::int32_t GetMaxValue() const;
    void SetValue(std::int32_t nValue, bool bNotify);
    std::int32_t GetValue() const;

private:
    static int* SelectionDirection();
};
