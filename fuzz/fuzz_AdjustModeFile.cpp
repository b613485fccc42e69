// The adjust-mode enabling file: adjust mode comes on exactly when the file holds the configured
// access code and a CR LF, nothing else.
#include "CNerixApp.h"
#include "FuzzSupport.h"
#include "winport/SettingsStore.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartApplication();
    winport::SettingsStore::instance().useFolder(fuzz::Folder().path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QByteArray kCode("AB12CD-EF34GH-IJ56KL-MN78OP");
    const QByteArray content = fuzz::Bytes(data, size);
    winport::SettingsStore& store = winport::SettingsStore::instance();
    store.setString(QStringLiteral("AdjustMode"), QStringLiteral("EnablingFile"),
                    fuzz::WriteFile("adjust.ini", content));
    store.setString(QStringLiteral("AdjustMode"), QStringLiteral("AccessCode"), QString::fromLatin1(kCode));
    theApp.m_bAdjustMode = 0;
    const bool bOn = theApp.IsAdjustMode() != 0;
    fuzz::Check(bOn == (content == kCode + "\r\n"), "adjust mode does not follow the file");
    theApp.m_bAdjustMode = 0;
    return 0;
}
