/*
 * Applies an edit from the expert page to the register image and derives the values the page shows
 * from it. An edit comes in as a field value or as a raw word; both ways compare the whole image
 * before and after, so bChanged also covers words altered as a side effect. Only field edits pull
 * dependent fields along and leave a note. The remaining methods just read the image.
 */
#include "CExpertEditRules.h"

#include "CNerixDoc.h"
#include "CSensorParams.h"
#include "NerixRegisterMap.h"

#include <array>

namespace {

using Map = CExpertFieldMap;

constexpr int kModeStandard = 0;
constexpr int kModeController = 4;

std::array<WORD, kRegisterImageWords> Copy(ConstRegisterImage image) {
    std::array<WORD, kRegisterImageWords> copy{};
    std::copy(image.begin(), image.end(), copy.begin());
    return copy;
}

bool Differs(ConstRegisterImage image, const std::array<WORD, kRegisterImageWords>& before) {
    return !std::equal(image.begin(), image.end(), before.begin());
}

} // namespace

CExpertEditRules::SOutcome CExpertEditRules::ApplyField(RegisterImage image, const Map::SFieldInfo& field,
                                                        std::int64_t nValue, const SContext& context) {
    SOutcome outcome;
    // A field that isn't coded for this image and variant is left alone, and the outcome reports
    // no change.
    if (!Map::IsCoded(field, image, context.iVariant)) {
        return outcome;
    }
    const auto before = Copy(image);
    const std::string strName = field.pszName;
    // A rate goes through ApplyRate with the sensor family and variant instead of being encoded as
    // a plain field.
    if (field.eCodec == Map::ECodec::Rate) {
        CSensorParams::ApplyRate(
            image, static_cast<WORD>(nValue), CSensorParams::FamilyOf(context.iIRateBase),
            context.iVariant == IC_VARIANT_NERIX ? IC_VARIANT_NERIX : IC_VARIANT_UNKNOWN);
    } else if (field.eRegister == Map::CFGLDR2 && strName == "MSB") {
        Map::Encode(image, field, nValue);
        // Factor returns to 0 on each edit of MSB, even one that keeps its value. The note is set
        // in that case too, so a note doesn't imply bChanged.
        Map::Encode(image, Map::Field(Map::CFGLDR2, "Factor"), 0);
        outcome.strNote = nValue != 0 ? QStringLiteral("Dämpfung für Gain gewählt!!\r\n")
                                      : QStringLiteral("Verstärkung für Gain gewählt!!\r\n");
    } else {
        Map::Encode(image, field, nValue);
    }
    // Follow-ups run after the field itself is written. MODE 0 switches EABZ to active and MODE 4
    // to none; other modes leave EABZ as it was.
    if (field.eRegister == Map::CFG1 && strName == "MODE") {
        const Map::SFieldInfo& eabz = Map::Field(Map::CFG1, "EABZ");
        if (nValue == kModeStandard) {
            Map::Encode(image, eabz, Map::ERROR_ACTIVE);
            outcome.strNote = QStringLiteral("EABZ aktiv\r\n");
        } else if (nValue == kModeController) {
            Map::Encode(image, eabz, Map::ERROR_NONE);
            outcome.strNote = QStringLiteral("EABZ deaktiv\r\n");
        }
    } else if (field.eRegister == Map::CFGSSI && strName == "MTBIT") {
        // STBIT is set to the maximum for the new MTBIT, replacing whatever was chosen before.
        Map::Encode(image, Map::Field(Map::CFGSSI, "STBIT"), Map::StbitMaximum(static_cast<int>(nValue)));
        outcome.strNote =
            QStringLiteral(" MTBIT hat Einfluß auf Anzeige im ZyMeasurement1Dlg und auf STBIT.\r\n");
    }
    outcome.bChanged = Differs(image, before);
    return outcome;
}

CExpertEditRules::SOutcome CExpertEditRules::ApplyHex(RegisterImage image, Map::ERegister eRegister,
                                                      Map::ESlot eSlot, WORD wInput) {
    SOutcome outcome;
    const int iWord = Map::WordOf(eRegister, eSlot);
    // A negative index means the register has no word in this slot, so there is nothing to edit.
    if (iWord < 0) {
        return outcome;
    }
    const auto before = Copy(image);
    const auto uWord = static_cast<std::size_t>(iWord);
    // The stored word goes in along with the input, and only the accepted result is written. None
    // of ApplyField's follow-ups run for raw input.
    const WORD wAccepted = Map::AcceptHexInput(eRegister, eSlot, image[uWord], wInput);
    if (eRegister == Map::PRE_MT) {
        Map::SetRegisterValue(image, eRegister, wAccepted);
    } else {
        image[uWord] = wAccepted;
    }
    outcome.bChanged = Differs(image, before);
    return outcome;
}

int CExpertEditRules::IRDiv2(ConstRegisterImage image, int iVariant) {
    // Every variant other than IC_VARIANT_NERIX is read as IC_VARIANT_CALVO, whereas ApplyField
    // passes IC_VARIANT_UNKNOWN for them. No value counts as 0, meaning no division.
    const int iKeeper = iVariant == IC_VARIANT_NERIX ? IC_VARIANT_NERIX : IC_VARIANT_CALVO;
    return CSensorParams::IRDiv2Of(image, iKeeper).value_or(0);
}

WORD CExpertEditRules::PublishedRate(ConstRegisterImage image, const SContext& context) {
    const WORD wRate = CSensorParams::RateOfCode(image[CNerixDoc::RI_CFG1], context.iIRateBase);
    const int iIRDiv2 = IRDiv2(image, context.iVariant);
    // Each step of IRDiv2 halves the rate, rounding down: 1000 with IRDiv2 1 gives 500.
    return static_cast<WORD>(wRate >> iIRDiv2);
}

double CExpertEditRules::SignalAmplitude(ConstRegisterImage image) {
    const std::int64_t nGain = Map::Decode(image, Map::Field(Map::CFG1, "GAIN"), 0).value_or(0);
    // The mask keeps the index within 0 to 3; a gain that can't be decoded uses entry 0.
    return CSensorParams::kAmplitudes.at(static_cast<std::size_t>(nGain & 3));
}

std::optional<std::size_t> CExpertEditRules::RateSelection(ConstRegisterImage image,
                                                           const SContext& context) {
    const WORD wRate = CSensorParams::RateOfCode(image[CNerixDoc::RI_CFG1], context.iIRateBase);
    const int iIRDiv2 = IRDiv2(image, context.iVariant);
    // Unlike PublishedRate, this passes the undivided rate and the divider separately.
    return CSensorParams::SelectionFor(CSensorParams::RateListFor(context.iIRateBase), wRate, iIRDiv2);
}

QString CExpertEditRules::PhaseText(ConstRegisterImage image, QChar chDecimal) {
    const auto iPh = static_cast<int>(Map::Decode(image, Map::Field(Map::CFG2, "PH"), 0).value_or(0));
    const auto iPhber = static_cast<int>(Map::Decode(image, Map::Field(Map::CFG2, "PHBER"), 0).value_or(0));
    QString strText = QString::asprintf("%.3f", Map::PhaseAngle(iPh, iPhber));
    // PH from 32 up is shown as negative even if the formatted number has no sign, so 0.000
    // becomes -0.000. The check avoids a second minus.
    if (iPh >= 32 && !strText.startsWith(QLatin1Char('-'))) {
        strText.prepend(QLatin1Char('-'));
    }
    return strText.replace(QLatin1Char('.'), chDecimal);
}
