#pragma once

// What the file-run tests share: recording the way the acquisition reads, through the program's own
// ".csv" export, and the inputs of the SC runs they compare.
#include "CCalibrationSequence.h"
#include "CExportWriter.h"
#include "CNerixModell.h"
#include "NerixFpgaValues.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <array>
#include <string>

// One tick of the acquisition: nReads list reads, each appended as a row of the export.
inline void AppendAcquisitionRows(CExportWriter& writer, int nReads, std::string& text) {
    for (int i = 0; i < nReads; ++i) {
        std::array<DWORD, g_byAcquisitionRegisters.size()> values{};
        ASSERT_EQ(0u, g_Modell.m_pSpiChannelA->ReadListRegister(
                          g_byAcquisitionRegisters.data(), values.data(),
                          static_cast<unsigned>(values.size()), 0, g_Modell.m_byReadDelay));
        writer.AppendRow(FpgaValuesFromRegisters(values), text);
    }
}

inline void WriteRecording(const QString& strPath, const std::string& text) {
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(text.data(), static_cast<qint64>(text.size())), static_cast<qint64>(text.size()));
}

// An SC run of the given input at the IC's rate and periods per turn; its files go to strFolder.
inline CCalibrationInputs ScRunInputs(int iInputSignal, WORD wRate, WORD wZZahl, const QString& strFolder) {
    CCalibrationInputs inputs;
    inputs.m_bCheckSC = 1;
    inputs.m_iCalOrderSC = 3;
    inputs.m_wIRate = wRate;
    inputs.m_wZZahl = wZZahl;
    inputs.m_iInputSignal = iInputSignal;
    inputs.m_strResultFolder = strFolder;
    return inputs;
}
