#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class CConfigPortlet2Dlg;
}
class CCommunicationModel;
class QCheckBox;
class QRadioButton;

// The options page of the second-generation adapter (dialog 214), inside the page "Hardware -
// Communication": the SPI signal level (5 V or 3.3 V) and the supply output on the SPI connector,
// each switched at once on the adapter's output pins of channel A. The communication page sets its
// controls from the settings and shows it only while that adapter is connected.
class CConfigPortlet2Dlg : public QWidget {
    Q_OBJECT
public:
    enum { IDD = 214 };

    CConfigPortlet2Dlg(CCommunicationModel& model, QWidget* pParent = nullptr);
    ~CConfigPortlet2Dlg() override;

    // The controls from the settings.
    void UpdateControls();

    void OnBnClicked5V();
    void OnBnClicked3V3();
    void OnBnClickedVOut();

    QRadioButton* Radio5V() const;
    QRadioButton* Radio3V3() const;
    QCheckBox* SupplyCheck() const;

private:
    std::unique_ptr<Ui::CConfigPortlet2Dlg> m_ui;
    CCommunicationModel& m_model;
};
