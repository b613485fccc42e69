#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <cstdint>

// What a CSepComboBox keeps for one item beyond its own text: the texts of its further columns
// with their alignments, its display attributes and a value for the caller.
struct CSepComboItemInfo {
    QList<QString> m_arrText; // element k holds column k + 1; column 0 is the item's own text
    QList<int> m_arrFormat;   // Qt::Alignment flags of each of those texts (elided at the end)
    bool m_bSeparator = false;
    int m_nImage = -1; // index into the combo box's image list; -1: none
    bool m_bBold = false;
    QColor m_crText{0, 0, 0}; // text colour while the item is not selected
    std::uint32_t m_dwData = 0;
};
