/*
 * Registers the picture resource once; later calls find the static already set.
 */
#include "MainWndPictures.h"

#include <QtGlobal>

void InitMainWndPictures() {
    static const bool s_bDone = [] {
        Q_INIT_RESOURCE(mainwnd_pictures);
        return true;
    }();
    (void)s_bDone;
}
