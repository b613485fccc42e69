#pragma once

#include "CBitViewLayout.h"

#include <QWidget>

#include <array>
#include <cstdint>

class CBitCaption;
class CStatusLED;
class QLabel;

// A row of 16 lamps for one register half, with a caption per column naming the field the bit
// belongs to and separators where one field ends and the next begins. Bit offset 0 is the
// rightmost column. Display only.
class CDispBitsBase : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBits = 16;

    // iFirstBit: the register bit of offset 0 (16 for the high half, 0 for the low one).
    CDispBitsBase(int iFirstBit, QWidget* pParent);
    ~CDispBitsBase() override;

    // Green for a 1, grey for a 0.
    void ShowValue(WORD wValue);
    void SetCaptions(const CBitViewLayout::CaptionTable& captions);
    // Bit k of uMask: the separator between offsets k and k + 1 shows.
    void SetSeparators(std::uint16_t uMask);

    int LampState(int iOffset) const;
    const CStatusLED* Lamp(int iOffset) const;
    QString Caption(int iOffset) const;
    const CBitCaption* CaptionLabel(int iOffset) const;
    bool IsSeparatorShown(int iOffset) const;

private:
    int m_iFirstBit;
    std::array<CStatusLED*, kBits> m_ledBit{};
    std::array<CBitCaption*, kBits> m_lblCaption{};
    std::array<QLabel*, kBits - 1> m_lblSeparator{};
};
