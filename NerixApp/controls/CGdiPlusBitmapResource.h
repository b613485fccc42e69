#pragma once

#include "CGdiPlusBitmap.h"

#include <QString>
#include <QStringList>

// A picture loaded from the program's own resources. A resource of type T and name (or id) N is
// the Qt resource ":/T/N": the lamps' pictures are ":/PNG/254" and so on; pictures of type "WMF"
// are kept as SVG and drawn at their own size.
class CGdiPlusBitmapResource : public CGdiPlusBitmap {
public:
    CGdiPlusBitmapResource();
    ~CGdiPlusBitmapResource() override;

    // Drops the previous picture, then loads; false (and empty) when the resource is missing or
    // cannot be decoded.
    bool Load(const QString& strName, const QString& strType = QStringLiteral("PNG"));
    bool Load(unsigned nId, const QString& strType = QStringLiteral("PNG"));

    static QString ResourcePath(const QString& strName, const QString& strType);

    // Decodes every picture of the given types now (on any thread), so that later loads of them
    // only share the decoded pixels.
    static void Preload(const QStringList& types);
};
