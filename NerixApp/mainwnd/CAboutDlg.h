#pragma once

#include "CGdiPlusBitmapResource.h"
#include "DialogLayout.h"

#include <QDialog>

class CStaticPlus;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QUrl;

// "Program, Manufacturer und Device Information": program and library versions, the maker's
// address and links, and the connected adapter and IC, refreshed every second. The pictures only
// ever switch towards the connected state; the text follows plug and unplug both ways.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* pParent = nullptr);
    ~CAboutDlg() override;

    // The refresh: adapter and IC pictures and the device text.
    void OnTimer();
    // "Version: ...\r\nDLL-Version SPI:  M.mb\r\n" (the library's line "Unknown" when it has no
    // version function).
    static QString VersionText();
    // Links open only for https: and mailto:.
    static bool IsOpenableLink(const QUrl& url);
    static bool OpenLink(const QUrl& url);

    QString DeviceText() const;
    int AdapterPicture() const { return m_nAdapterPic; }
    int IcPicture() const { return m_nICPic; }
    QPushButton* WebButton() const { return m_btnWeb; }
    QPushButton* MailButton() const { return m_btnMail; }

protected:
    void timerEvent(QTimerEvent* pEvent) override;
    void done(int nResult) override;

private:
    void BuildControls();
    void LoadPicture(CGdiPlusBitmapResource& picture, CStaticPlus* pStatic, unsigned nId,
                     const QString& strType);

    int m_nTimer = 0;
    CGdiPlusBitmapResource m_picLogo;
    CGdiPlusBitmapResource m_picAdapter;
    CGdiPlusBitmapResource m_picIC;
    CGdiPlusBitmapResource m_picStrip;
    QLabel* m_stProductName = nullptr;
    QLabel* m_stCopyright = nullptr;
    QLabel* m_stCompany = nullptr;
    QLabel* m_stVersion = nullptr;
    QLabel* m_stAddress = nullptr;
    QPushButton* m_btnWeb = nullptr;
    QPushButton* m_btnMail = nullptr;
    CStaticPlus* m_stLogoPic = nullptr;
    CStaticPlus* m_stAdapterPic = nullptr;
    CStaticPlus* m_stICPic = nullptr;
    CStaticPlus* m_stStripPic = nullptr;
    QPlainTextEdit* m_editDevice = nullptr;
    QPushButton* m_btnOK = nullptr;
    int m_nAdapterPic = 0;
    int m_nICPic = 0;
    // Never smaller than first shown.
    DialogLayout m_layout{this};
};
