#include "NerixStringTable.h"

#include <QtGlobal>

#include <array>

namespace {

constexpr std::array<winport::StringTable::Entry, 7> kTable = {{
    {128, QT_TRANSLATE_NOOP(
              "StringTable",
              "Nerix Monitor\n\nNerix\nFiletyp Nerix (*.Nerix)\n.Nerix\nNerix.Document\nNerix.Document")},
    {204, QT_TRANSLATE_NOOP("StringTable", "Unknown")},
    {206, QT_TRANSLATE_NOOP("StringTable", "No device found")},
    {229, QT_TRANSLATE_NOOP("StringTable", "NerixFiles (*.Nerix)|*.Nerix|All Files (*.*)|*.*|")},
    {286, QT_TRANSLATE_NOOP("StringTable", "times")},
    {287, QT_TRANSLATE_NOOP("StringTable", "Ink")},
    {57344, QT_TRANSLATE_NOOP("StringTable", "Nerix")},
}};

} // namespace

std::span<const winport::StringTable::Entry> NerixStringTable() {
    return kTable;
}
