#include "CGdiPlusBitmapResource.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// Outside any namespace, as the resource initialiser requires. Called before every load, so the
// pictures of this static library are registered even when nothing else of it is linked in.
static void InitControlsPictures() {
    static const bool s_bDone = [] {
        Q_INIT_RESOURCE(controls_pictures);
        return true;
    }();
    (void)s_bDone;
}

namespace {

QImage DecodeSvg(const QByteArray& data) {
    QSvgRenderer renderer(data);
    if (!renderer.isValid()) {
        return {};
    }
    const QSize size = renderer.defaultSize().isEmpty() ? QSize(64, 64) : renderer.defaultSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

} // namespace

CGdiPlusBitmapResource::CGdiPlusBitmapResource() = default;

CGdiPlusBitmapResource::~CGdiPlusBitmapResource() = default;

QString CGdiPlusBitmapResource::ResourcePath(const QString& strName, const QString& strType) {
    return QStringLiteral(":/%1/%2").arg(strType, strName);
}

bool CGdiPlusBitmapResource::Load(unsigned nId, const QString& strType) {
    return Load(QString::number(nId), strType);
}

bool CGdiPlusBitmapResource::Load(const QString& strName, const QString& strType) {
    InitControlsPictures();
    Empty();
    QFile file(ResourcePath(strName, strType));
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray data = file.readAll();
    // Naming the format spares probing every image plugin, which costs start-up time.
    static const QByteArray s_pngSignature("\x89PNG\r\n\x1a\n", 8);
    QImage image = data.startsWith(s_pngSignature) ? QImage::fromData(data, "PNG") : DecodeSvg(data);
    if (image.isNull()) {
        image = QImage::fromData(data);
    }
    if (image.isNull()) {
        return false;
    }
    m_pBitmap = std::make_unique<QImage>(std::move(image));
    return true;
}
