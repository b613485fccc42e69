// The texts of the communication and adapter options pages.
#include "NerixStringTable.h"

#include <QtGlobal>

#include <array>

namespace {

// The size is written out and has to follow the entries: a ninth entry without raising 8 does not
// compile, while removing one without lowering it leaves a blank entry at the end that would reach
// the joined table. Ids 246 and 337 differ only in the request for a reset, so a changed wording
// usually concerns both.
constexpr std::array<winport::StringTable::Entry, 8> kTable = {{
    {246, QT_TRANSLATE_NOOP("StringTable", "The output has been configured successfully.")},
    {250, QT_TRANSLATE_NOOP("StringTable", "Error while setting the output occurred!")},
    {337, QT_TRANSLATE_NOOP("StringTable",
                            "The output has been configured successfully. Please perform a reset!")},
    {409, QT_TRANSLATE_NOOP("StringTable", "SPI signal are output with 5V level")},
    {410, QT_TRANSLATE_NOOP("StringTable", "SPI signal are output with 3.3V level")},
    {411, QT_TRANSLATE_NOOP("StringTable",
                            "Switches the voltage output on the SPI connector.\nAllows the power supply to "
                            "the circuit via Portlet adapter.")},
    {466, QT_TRANSLATE_NOOP("StringTable", "Config. Output Calvo")},
    {467, QT_TRANSLATE_NOOP("StringTable", "Config. Output Nerix")},
}};

} // namespace

// The view covers static data, so it costs no copy; the entries are copied only when
// NerixStringTable builds its table.
std::span<const winport::StringTable::Entry> NerixStringsComm() {
    return kTable;
}
