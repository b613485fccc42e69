// The texts of the expert register editor.
#include "NerixStringTable.h"

#include <QtGlobal>

#include <array>

namespace {

// Most entries explain one register field and follow one pattern: register and field name, an
// empty line, then the explanation, with one line for each setting where the settings are listed.
// The line breaks are written as \r\n and belong to the text, so a new entry should use them the
// same way to be laid out alike. Ids 251, 405 to 407, 450 and 451 are plain messages or labels
// without that heading. For the error detection fields, ACTIVE means that errors are detected,
// STORE that they are also saved.
constexpr std::array<winport::StringTable::Entry, 76> kTable = {{
    {251, QT_TRANSLATE_NOOP("StringTable", "Gain value (CFG LDR2) is not defined!\r\nValue was set to 00.")},
    {339, QT_TRANSLATE_NOOP("StringTable", "CFG1_L - GAIN\r\n\r\nConfiguration of the  signal amplitude.")},
    {340, QT_TRANSLATE_NOOP("StringTable",
                            "CFG2_H - TRGSLP\r\n\r\nFALL - A falling edge at pin TRG accepts the measured "
                            "value into the trigger holding register.\r\nRISE - A rising edge at pin TRG "
                            "accepts the measured value into the trigger holding registe.")},
    {341, QT_TRANSLATE_NOOP("StringTable", "CFG1_L - DH\r\n\r\nThreshold of the digital hysteresis.")},
    {342, QT_TRANSLATE_NOOP("StringTable", "CFG1_L - MODE\r\n\r\nConfiguration of the outputs A, B and Z.")},
    {343, QT_TRANSLATE_NOOP(
              "StringTable",
              "CFG3 - ZSIGNAL\r\n\r\n1 PULSE - The width of the zero signal Z is one increment = 1/4 "
              "period.\r\n4 PULSE - The width of the zero signal Z is four increments = 1 period.")},
    {344, QT_TRANSLATE_NOOP("StringTable", "CFG1_L - IRATE\r\n\r\nConfiguration of the interpolation rate.")},
    {345,
     QT_TRANSLATE_NOOP("StringTable", "CFG1_L - TPP\r\n\r\nConfiguration of the minimum edge interval.")},
    {346, QT_TRANSLATE_NOOP(
              "StringTable",
              "CFG1_H - TRI\r\n\r\noff - The behaviour of the signals A,B and Z is defined by the bit  HLD "
              "in case of error.\r\non - The signals A,B and Z are high Z in case of error.")},
    {347, QT_TRANSLATE_NOOP("StringTable",
                            "CFG1_H - ESOFF/ECOFF\r\n\r\nNONE - The detection of offset errors is "
                            "deactivated.\r\nACTIVE - The detection of offset errors is activated.\r\nSTORE "
                            "- The detection of offset errors is activated and errors are saved.")},
    {348, QT_TRANSLATE_NOOP("StringTable",
                            "CFG1_H - ESGAIN/ECGAIN\r\n\r\nNONE - The detection of gain errors is "
                            "deactivated.\r\nACTIVE - The detection of gain errors is activated.\r\nSTORE - "
                            "The detection of gain errors is activated and errors are saved.")},
    {349, QT_TRANSLATE_NOOP("StringTable",
                            "CFG1_H - EFAST\r\n\r\nNONE - The detection of speed errors is "
                            "deactivated.\r\nACTIVE - The detection of speed errors is activated.\r\nSTORE - "
                            "The detection of speed errors is activated and errors are saved.")},
    {350, QT_TRANSLATE_NOOP("StringTable",
                            "CFG1_H - EABZ\r\n\r\nNONE - The detection of A/B/Z errors is "
                            "deactivated.\r\nACTIVE - The detection of A/B/Z errors is activated.\r\nSTORE - "
                            "The detection of A/B/Z errors is activated and errors are saved.")},
    {351, QT_TRANSLATE_NOOP("StringTable",
                            "CFG1_H - ESADC/ECADC\r\n\r\nNONE - The detection of ADC errors is "
                            "deactivated.\r\nACTIVE - The detection of ADC errors is activated.\r\nSTORE - "
                            "The detection of ADC errors is activated and errors are saved.")},
    {352, QT_TRANSLATE_NOOP("StringTable",
                            "CFG1_H - EVLOW\r\n\r\nNONE - The detection of vector errors is "
                            "deactivated.\r\nACTIVE - The detection of vector errors is activated.\r\nSTORE "
                            "- The detection of vector errors is activated and errors are saved.")},
    {353, QT_TRANSLATE_NOOP("StringTable", "CFG2_H - TEAN\r\n\r\nTeach function.")},
    {354,
     QT_TRANSLATE_NOOP(
         "StringTable",
         "CFG1_H - HLD\r\n\r\noff - The behaviour of the signals A,B and Z is not defined in case of "
         "error.\r\non - The signals A,B and Z do not change in case of error; the level is maintained.")},
    {355, QT_TRANSLATE_NOOP("StringTable",
                            "CFG2 - PH\r\n\r\nSetting value of the  phase correction potentiometer. ")},
    {356, QT_TRANSLATE_NOOP(
              "StringTable",
              "CFG2 - OFFSCTL\r\n\r\nConfiguration for the settling time of the offset controller.")},
    {357,
     QT_TRANSLATE_NOOP("StringTable",
                       "CFG2 - GAINCTL\r\n\r\nConfiguration for the settling time of the gain controller.")},
    {358, QT_TRANSLATE_NOOP("StringTable",
                            "CFG2 - DISCTL\r\n\r\nDeaktivates the internal controller for gain and offset.")},
    {359, QT_TRANSLATE_NOOP("StringTable",
                            "CFG2 - ASYNC\r\n\r\nThe data to be read are accepted into a 32-bit holding "
                            "register synchronously to the internal sequence using the SPI word RD0/ST.")},
    {360, QT_TRANSLATE_NOOP(
              "StringTable",
              "CFG2 - SYNC\r\n\r\nDisplacement of an SPI read access relative to the sampling time.")},
    {361,
     QT_TRANSLATE_NOOP("StringTable", "CFG3 - VT\r\n\r\nConfiguration of the time constant for the timer.")},
    {362, QT_TRANSLATE_NOOP("StringTable", "CFG3 - TIMER\r\n\r\nConfiguration of the timer.")},
    {383,
     QT_TRANSLATE_NOOP("StringTable",
                       "CFG2 - PHBER\r\n\r\noff - The setting range of the phase correction potentiometer "
                       "is± 5°.\r\non - The setting range of the phase correction potentiometer is ± 10°.")},
    {384, QT_TRANSLATE_NOOP("StringTable", "CFG2 - LP\r\n\r\nCut off frequency of the analog low pass.")},
    {385, QT_TRANSLATE_NOOP("StringTable", "CFG2 - ENA_AJ\r\n\r\nDeactivated Anti jitter.")},
    {387, QT_TRANSLATE_NOOP(
              "StringTable",
              "CFG3 - PHIOUTZ\r\n\r\noff - The read register PHI is related to sinusoidal and "
              "cosinusoidal.\r\non - The read register PHI is related to the set reference point position.")},
    {388, QT_TRANSLATE_NOOP("StringTable", "CFG3 - ZMODE\r\n\r\nConfiguration of the reference point mode.")},
    {389, QT_TRANSLATE_NOOP("StringTable", "CFG3 - DISZ\r\n\r\nDeactivates the referance point processing.")},
    {390,
     QT_TRANSLATE_NOOP(
         "StringTable",
         "CFG3 - ZDEL\r\n\r\nAdditional internal delay of the reference point signal of about 32/fosz.")},
    {397, QT_TRANSLATE_NOOP(
              "StringTable",
              "CFGSSI - STBIT\r\n\r\nResolution of the single turn value within the position data in Bit.")},
    {398, QT_TRANSLATE_NOOP(
              "StringTable",
              "CFGSSI - GRAY\r\n\r\noff - Position data (multi turn and single turn counter) are binary "
              "coded.\r\non - Position data (multi turn and single turn counter) are gray coded.")},
    {399,
     QT_TRANSLATE_NOOP("StringTable",
                       "CFGSSI - MTBIT\r\n\r\nBit count of the multi-turn counter in the position data.")},
    {400, QT_TRANSLATE_NOOP("StringTable", "CFGSSI - SSITO\r\n\r\n Configuration SSI timeout parameter.")},
    {401, QT_TRANSLATE_NOOP("StringTable", "CFGSSI - RING\r\n\r\nActivates the SSI ring operation.")},
    {402,
     QT_TRANSLATE_NOOP("StringTable", "CFGSSI - SSI20\r\n\r\noff - 32 Bit SSI data\r\non - 20 Bit SSI data")},
    {404, QT_TRANSLATE_NOOP("StringTable", "PRE_ST - PRE\r\n\r\nPreload value of the single turn counter.")},
    {405, QT_TRANSLATE_NOOP("StringTable", "EEPROM is validated.")},
    {406, QT_TRANSLATE_NOOP("StringTable", "EEPROM is invalidated.")},
    {407, QT_TRANSLATE_NOOP("StringTable", "Phase correction value")},
    {413,
     QT_TRANSLATE_NOOP("StringTable",
                       "CFG4 - ZPOS2\r\n\r\nConfiguration of the analogue reference point position referring "
                       "to the sine signal.\r\nPosition of the reference point = ZPOS2 / IRATE * 360°")},
    {415, QT_TRANSLATE_NOOP("StringTable",
                            "PRE_MT - PRE\r\n\r\nPRE\r\n\r\nPreload value of the multi turn counter.")},
    {416, QT_TRANSLATE_NOOP("StringTable",
                            "CFG2 - DISMON\r\n\r\nDeaktivates the pins SMON and CMON (Power saving mode).")},
    {417,
     QT_TRANSLATE_NOOP("StringTable", "CFG2 - DISV0\r\n\r\nDeaktivates the pin V0 (Power saving mode).")},
    {418, QT_TRANSLATE_NOOP("StringTable",
                            "CFG2 - DISKSC\r\n\r\nDeaktivates the Periodic harmonic wave correction.")},
    {419,
     QT_TRANSLATE_NOOP("StringTable", "CFG2 - DISK360\r\n\r\nDeaktivates the Position error correction.")},
    {420,
     QT_TRANSLATE_NOOP(
         "StringTable",
         "CFG3 - ZDEL2\r\n\r\nAdditional internal delay of the reference point signal of ZDEL2 x CLKs.")},
    {421, QT_TRANSLATE_NOOP("StringTable", "CFG3 - MXSHR\r\n\r\nCoefficient scale 16 or 18 Bit.")},
    {424,
     QT_TRANSLATE_NOOP("StringTable", "CFG3 - SE_amp2\r\n\r\noff - Normal amplification at SUM_AMP.\r\non - "
                                      "Double amplification at SUM_AMP, goal: to counterbalance SE_halb.")},
    {425, QT_TRANSLATE_NOOP("StringTable", "CFG3 - SE_halb\r\n\r\noff - No resistance divider before "
                                           "INSTA.\r\non - Switches ½ resistance divider before INST.")},
    {426,
     QT_TRANSLATE_NOOP("StringTable", "CFG3 - SE_VR_int\r\n\r\noff - Inputs SINN, COSN used.\r\non - "
                                      "Internal reference replaces inputs SINN, COSN for single-ended.")},
    {427, QT_TRANSLATE_NOOP("StringTable", "CFG4 - Zahnzahl\r\n\r\nNumber of teeth for disc correction.")},
    {428,
     QT_TRANSLATE_NOOP(
         "StringTable",
         "CFGIUW - ENA_REGD\r\n\r\noff - Digital controller deactivated\r\non - Digital controller active")},
    {429,
     QT_TRANSLATE_NOOP("StringTable",
                       "CFGIUW - ENA_OPLD\r\n\r\noff - Output OPA deactivated\r\non - LD output active")},
    {430,
     QT_TRANSLATE_NOOP(
         "StringTable",
         "CFGIUW - CMP_OPR\r\n\r\noff - Lower frequency compensation\r\non - Higher frequency compensation")},
    {431,
     QT_TRANSLATE_NOOP("StringTable", "CFGIUW - R_REG\r\n\r\nSumming resistors of the controller input.")},
    {432, QT_TRANSLATE_NOOP("StringTable", "CFGIUW - ENA_REGA\r\n\r\noff - Analogue controller "
                                           "deactivated\r\non - Analogue controller active")},
    {433, QT_TRANSLATE_NOOP("StringTable", "CFGIUW - LD_DEL\r\n\r\nSwitch of the frequency compensation.")},
    {434, QT_TRANSLATE_NOOP("StringTable", "CFGLDR - W\r\n\r\nReference variable of the controller")},
    {435, QT_TRANSLATE_NOOP("StringTable", "CFGLDR - OFFS\r\n\r\nInitial value of the offset")},
    {436, QT_TRANSLATE_NOOP("StringTable", "CFGLDR - D\r\n\r\nD-share of the PID controller")},
    {437, QT_TRANSLATE_NOOP("StringTable", "CFGLDR - MUX\r\n\r\noff - Square of the absolute value BQ as "
                                           "input variable of the controller\r\non - invalid")},
    {438, QT_TRANSLATE_NOOP("StringTable", "CFGLDR - DC\r\n\r\noff - Normal controller function\r\non - "
                                           "Output of DC value (= reference variable).")},
    {439, QT_TRANSLATE_NOOP("StringTable",
                            "CFGLDR - CONT\r\n\r\noff - Control once per turn\r\nein - Continuous control")},
    {440, QT_TRANSLATE_NOOP("StringTable",
                            "CFGLDR - INV\r\n\r\noff - Initial value normal\r\non - Initial value inverted")},
    {441,
     QT_TRANSLATE_NOOP("StringTable",
                       "CFGLDR - ENA\r\n\r\noff - Digital controller off\r\non - Digital controller on")},
    {442, QT_TRANSLATE_NOOP("StringTable", "CFGLDR2 - P\r\n\r\nP-share of the PID controller")},
    {443, QT_TRANSLATE_NOOP("StringTable", "CFGLDR2 - I\r\n\r\nI-share of the PID controller")},
    {444, QT_TRANSLATE_NOOP("StringTable", "CFGLDR2 - GAIN\r\n\r\nFactor 2nd power (OneHot).")},
    {445, QT_TRANSLATE_NOOP("StringTable", "CFGLDR2 - GAIN\r\n\r\nSign for controller output.")},
    {446,
     QT_TRANSLATE_NOOP("StringTable", "CFGLDR2 - MAX\r\n\r\n Maximum value of the initial value’s limit.")},
    {449, QT_TRANSLATE_NOOP(
              "StringTable",
              "EKOVL\r\n\r\nNONE - The detection of correction value errors is deactivated.\r\nACTIVE - The "
              "detection of  correction value errors is activated.\r\nSTORE - The detection of  correction "
              "value errors is activated und errors are saved.")},
    {450, QT_TRANSLATE_NOOP("StringTable", "invalidate EEPROM")},
    {451, QT_TRANSLATE_NOOP("StringTable", "Invalidate EEPROM?")},
}};

} // namespace

// The numbering has gaps that other areas fill: 376 to 382 and 408 are core texts, 409 to 411
// belong to the communication pages, and 453 to the EEPROM page. A new register text therefore
// needs an id checked against the other areas, not just against this one. The formula in 413 gives
// the reference point as a share of one signal period: with ZPOS2 = 50 and IRATE = 200 it is 50 /
// 200 * 360° = 90°. It is only text, so nothing here evaluates it.
std::span<const winport::StringTable::Entry> NerixStringsExpert() {
    // Long texts are split into adjacent literals that the compiler joins into one, so moving a
    // split changes nothing, but losing the blank at a joint runs two words together and also
    // changes the key under which the translation is found. Characters such as °, ±, ½ and the
    // curved apostrophe in 446 are part of that key too. Qt takes source texts as UTF-8, so the
    // file has to stay in that encoding; saved in another one, these entries would show wrong
    // characters and miss their translation.
    return kTable;
}
