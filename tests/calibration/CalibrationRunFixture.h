#pragma once

// A calibration run's surroundings: the simulated IC with its controllers settled, no measurement
// running, no valid SC set in the EEPROM, a result folder and the coefficient file's name, and a
// host of the test's kind.
#include "CCalibrationSequence.h"
#include "CNerixApp.h"
#include "NerixRegisterMap.h"
#include "SimulatedIcFixture.h"

#include <QTemporaryDir>

// The interpolation rate the runs calibrate for.
inline constexpr int kCalibrationIRate = 4096;

template <typename Host>
class CalibrationRunFixture : public SimulatedIc {
protected:
    void SetUp() override {
        SimulatedIc::SetUp();
        ASSERT_TRUE(folder.isValid());
        host.file = folder.filePath("coefficients.cor");
        theApp.m_bMeasuring = 0;
        ic->eeprom().setWord(EEP_WORD_VALID_SC, 0xFFFF);
        platform::Clock::sleepMs(3000);
    }

    CCalibrationInputs Inputs(BOOL bCheck360, BOOL bCheckSC, int iInputSignal = 0) const {
        CCalibrationInputs inputs;
        inputs.m_bCheck360 = bCheck360;
        inputs.m_bCheckSC = bCheckSC;
        inputs.m_iCalOrderSC = 3;
        inputs.m_wIRate = kCalibrationIRate;
        inputs.m_iInputSignal = iInputSignal;
        inputs.m_strResultFolder = folder.path();
        return inputs;
    }

    QTemporaryDir folder;
    Host host;
};
