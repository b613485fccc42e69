// The texts of the measurement panels and their limits.
#include "NerixStringTable.h"

#include <QtGlobal>

#include <array>

namespace {

// Each text is a small legend: a title line with the flag's name, an empty line, then one line per
// lamp state, separated by \r\n. The colours do not mean the same throughout. In the error texts
// green is the good state and red the fault; in the trigger texts and in ZSTAT the states are off
// and green, and green says that the event has happened. The literals are split just for line
// length; the compiler joins the pieces before Qt sees them, so the space at a joint matters:
// "signal vector " and "generated" would otherwise run together in 363.
constexpr std::array<winport::StringTable::Entry, 15> kTable = {{
    {363, QT_TRANSLATE_NOOP("StringTable",
                            "Error - EVLOW\r\n\r\ngreen - No vector error.\r\nred - The signal vector "
                            "generated from sinusoidal and cosinusoidal signals is too small.")},
    {364, QT_TRANSLATE_NOOP("StringTable",
                            "Error - ECADC\r\n\r\ngreen - No ADC error at the cosinusoidal signal.\r\nred - "
                            "The A/D converter for the cosinusoidal signal is overdriven.")},
    {365, QT_TRANSLATE_NOOP("StringTable",
                            "Error - ESADC\r\n\r\ngreen - No ADC error at the sinusoidal signal.\r\nred - "
                            "The A/D converter for the sinusoidal signal is overdriven.")},
    {366,
     QT_TRANSLATE_NOOP("StringTable",
                       "Error - EFAST\r\n\r\ngreen - No speed error.\r\nred - The input frequency is so high "
                       "that no A/B signals can be generated or the directon can no longer be detected.")},
    {367, QT_TRANSLATE_NOOP(
              "StringTable",
              "Error - EABZ\r\n\r\ngreen - No error on A/B/Z.\r\nred - The signals A, B and Z are invalid.")},
    {368, QT_TRANSLATE_NOOP("StringTable",
                            "Error - ECGAIN\r\n\r\ngreen - No amplitude error at cosinusoidal signal.\r\nred "
                            "- The gain controller for the cosinusoidal signal has reached its limit.")},
    {369, QT_TRANSLATE_NOOP("StringTable",
                            "Error - ESGAIN\r\n\r\ngreen - No amplitude error at sinusoidal signal.\r\nred - "
                            "The gain controller for the sinusoidal signal has reached its limit.")},
    {370, QT_TRANSLATE_NOOP("StringTable",
                            "Error - ECOFF\r\n\r\ngreen - No offset error at cosinusoidal signal.\r\nred - "
                            "The offset controller for the cosinusoidal signal has reached its limit.")},
    {371, QT_TRANSLATE_NOOP("StringTable",
                            "Error - ESOFF\r\n\r\ngreen - No offset error at sinusoidal signal.\r\nred - The "
                            "offset controller for the sinusoidal signal has reached its limit.")},
    {372,
     QT_TRANSLATE_NOOP("StringTable",
                       "Trigger - TRGPIN\r\n\r\noff - Displayed measured value (MVAL) was not triggered by "
                       "pin TRG.\r\ngreen - Displayed measured value (MVAL) was triggered by pin TRG.")},
    {373,
     QT_TRANSLATE_NOOP("StringTable",
                       "Trigger - TRGTIM\r\n\r\noff - Displayed measured value (MVAL) was not triggered by "
                       "pin timer.\r\ngreen - Displayed measured value (MVAL) was triggered by pin timer.")},
    {374,
     QT_TRANSLATE_NOOP("StringTable",
                       "Trigger - TRGOVL\r\n\r\noff - No overflow of the trigger holding register.\r\ngreen "
                       "- Overflow of the trigger holding register; Trigger or timer event was lost.")},
    {375,
     QT_TRANSLATE_NOOP(
         "StringTable",
         "Reference - ZSTAT\r\n\r\noff - The reference mark (index) of the scale has not yet been passed or "
         "the reference of count value and reference mark was lost due to an erroe.\r\ngreen - The reference "
         "mark (index) of the scale has been passed; Nerix and scale operate synchronously.")},
    {403,
     QT_TRANSLATE_NOOP(
         "StringTable",
         "Trigger - TRGZ\r\n\r\noff - Displayed measured value (MVAL) was not triggered by the reference "
         "signal.\r\ngreen - Displayed measured value (MVAL) was triggered by the reference signal.")},
    {412,
     QT_TRANSLATE_NOOP("StringTable",
                       "Error - EKOVL\r\n\r\ngreen - No error in calculating the correction values.\r\nred - "
                       "The calculated correction value is invalid caused by a wrong configuration of the "
                       "correction coefficients. The sensor should be calibrated again.")},
}};

} // namespace

// The span covers all 15 entries of the array, taking its length from the declared size, so a new
// text becomes visible to callers as soon as it is in the table and the size is raised with it.
// Raising the size alone would at best put default entries at the end, and callers would see those
// too. The entries are constant and built at compile time, so this can be called at any moment,
// even during static initialisation.
std::span<const winport::StringTable::Entry> NerixStringsPanels() {
    return kTable;
}
