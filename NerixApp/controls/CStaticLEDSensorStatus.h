#pragma once

#include <QRect>
#include <QRgb>
#include <QWidget>

#include <array>
#include <cstdint>

// The strip of five coloured lamps for the sensor signal level: red, yellow, green, yellow, red,
// each lit or dark, on a black frame of 2 pixels.
class CStaticLEDSensorStatus : public QWidget {
    Q_OBJECT

public:
    explicit CStaticLEDSensorStatus(QWidget* pParent = nullptr);
    ~CStaticLEDSensorStatus() override;

    // -1 darkens all lamps; otherwise 0x1 lights lamp 1, 0x2 lamp 0, 0x4 lamp 3, 0x8 lamp 4, and
    // no flag at all lights the green lamp 2.
    void SetSensorStatus(int nFlags);
    std::uint32_t GetLampMask() const { return m_nLampMask; }
    // Where lamp i lies in a strip whose client rectangle is `rect`.
    static QRect LampRect(const QRect& rect, int i);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QRect m_rect;
    std::array<QRgb, 5> m_crOn;
    std::array<QRgb, 5> m_crOff;
    std::uint32_t m_nLampMask = 0;
};
