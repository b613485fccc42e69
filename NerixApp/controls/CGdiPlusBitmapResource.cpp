#include "CGdiPlusBitmapResource.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <mutex>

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

QImage Decode(const QString& strPath) {
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray data = file.readAll();
    // Naming the format spares probing every image plugin, which costs start-up time.
    static const QByteArray s_pngSignature("\x89PNG\r\n\x1a\n", 8);
    QImage image = data.startsWith(s_pngSignature) ? QImage::fromData(data, "PNG") : DecodeSvg(data);
    if (image.isNull()) {
        image = QImage::fromData(data);
    }
    return image;
}

// Resources never change while the program runs, and many controls show the same pictures (every
// lamp its four): each is decoded once. The copies share the pixels until one is painted on.
QImage CachedDecode(const QString& strPath) {
    static std::mutex s_mutex;
    static QHash<QString, QImage> s_decoded;
    {
        const std::lock_guard lock(s_mutex);
        if (const auto it = s_decoded.constFind(strPath); it != s_decoded.constEnd()) {
            return *it;
        }
    }
    QImage image = Decode(strPath);
    if (!image.isNull()) {
        const std::lock_guard lock(s_mutex);
        s_decoded.insert(strPath, image);
    }
    return image;
}

} // namespace

CGdiPlusBitmapResource::CGdiPlusBitmapResource() = default;

CGdiPlusBitmapResource::~CGdiPlusBitmapResource() = default;

QString CGdiPlusBitmapResource::ResourcePath(const QString& strName, const QString& strType) {
    return QStringLiteral(":/%1/%2").arg(strType, strName);
}

void CGdiPlusBitmapResource::Preload(const QStringList& types) {
    InitControlsPictures();
    for (const QString& strType : types) {
        const QDir folder(QStringLiteral(":/") + strType);
        for (const QString& strName : folder.entryList(QDir::Files)) {
            (void)CachedDecode(ResourcePath(strName, strType));
        }
    }
}

bool CGdiPlusBitmapResource::Load(unsigned nId, const QString& strType) {
    return Load(QString::number(nId), strType);
}

bool CGdiPlusBitmapResource::Load(const QString& strName, const QString& strType) {
    InitControlsPictures();
    Empty();
    QImage image = CachedDecode(ResourcePath(strName, strType));
    if (image.isNull()) {
        return false;
    }
    m_pBitmap = std::make_unique<QImage>(std::move(image));
    return true;
}
