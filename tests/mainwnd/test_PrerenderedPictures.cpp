// The main window loads PNGs rendered from the SVG drawings beside them: each PNG must still be
// its drawing (a changed SVG needs the target prerender_pictures), and the resources carry them.
#include "CGdiPlusBitmapResource.h"
#include "MainWndPictures.h"

#include "../controls/GuiTestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <cstdlib>
#include <map>

namespace {

QImage RenderSvg(const QString& strPath) {
    QSvgRenderer renderer(strPath);
    const QSize size = renderer.defaultSize().isEmpty() ? QSize(64, 64) : renderer.defaultSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// Largest difference of any channel, compared premultiplied (a PNG stores straight alpha, so
// faint pixels come back rounded).
int MaxChannelDifference(const QImage& a, const QImage& b) {
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int nMax = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto* pLeft = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* pRight = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            for (const int nShift : {0, 8, 16, 24}) {
                const int nLeft = static_cast<int>((pLeft[x] >> nShift) & 0xFF);
                const int nRight = static_cast<int>((pRight[x] >> nShift) & 0xFF);
                nMax = std::max(nMax, std::abs(nLeft - nRight));
            }
        }
    }
    return nMax;
}

TEST(PrerenderedPictures, EachPngIsItsDrawing) {
    const QDir folder(QStringLiteral(NERIX_PICTURES_DIR));
    const QStringList drawings = folder.entryList({QStringLiteral("*.svg")}, QDir::Files);
    ASSERT_FALSE(drawings.isEmpty());
    for (const QString& strSvg : drawings) {
        SCOPED_TRACE(strSvg.toStdString());
        const QImage expected = RenderSvg(folder.filePath(strSvg));
        const QImage png(
            folder.filePath(QString(strSvg).replace(QStringLiteral(".svg"), QStringLiteral(".png"))), "PNG");
        ASSERT_FALSE(png.isNull()) << "no PNG: build the target prerender_pictures";
        ASSERT_EQ(png.size(), expected.size());
        EXPECT_LE(MaxChannelDifference(png, expected), 2) << "stale PNG: build the target prerender_pictures";
    }
}

// The frame's logo, a toolbar button and a dialog-bar icon come from the PNGs, at the drawings' size;
// a second load of a picture gives the same pixels.
TEST(PrerenderedPictures, ResourcesLoadThePngs) {
    InitMainWndPictures();
    const struct {
        const char* pszName;
        const char* pszType;
        const char* pszDrawing;
    } cases[] = {
        {"180", "PNG", "logo.svg"}, {"32834", "TOOLBAR", "tb_new.svg"}, {"199", "ICON", "start.svg"}};
    const QDir folder(QStringLiteral(NERIX_PICTURES_DIR));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CGdiPlusBitmapResource first;
        CGdiPlusBitmapResource second;
        ASSERT_TRUE(first.Load(QString::fromLatin1(c.pszName), QString::fromLatin1(c.pszType)));
        ASSERT_TRUE(second.Load(QString::fromLatin1(c.pszName), QString::fromLatin1(c.pszType)));
        const QImage expected = RenderSvg(folder.filePath(QString::fromLatin1(c.pszDrawing)));
        EXPECT_EQ(first.m_pBitmap->size(), expected.size());
        EXPECT_LE(MaxChannelDifference(*first.m_pBitmap, expected), 2);
        EXPECT_EQ(*first.m_pBitmap, *second.m_pBitmap);
    }
}

// Every picture the program's resource files give has one id: two files under one name would let
// the link order decide which window shows which picture.
TEST(PrerenderedPictures, EachPictureIdIsGivenOnce) {
    QDir program(QStringLiteral(NERIX_PICTURES_DIR));
    ASSERT_TRUE(program.cd(QStringLiteral("../..")));
    std::map<QString, QString> given; // resource path -> the resource file that gives it
    QDirIterator files(program.path(), {QStringLiteral("*.qrc")}, QDir::Files, QDirIterator::Subdirectories);
    int nFiles = 0;
    while (files.hasNext()) {
        const QString strQrc = files.next();
        ++nFiles;
        QFile file(strQrc);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << strQrc.toStdString();
        QXmlStreamReader xml(&file);
        QString strPrefix;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) {
                continue;
            }
            if (xml.name() == QStringLiteral("qresource")) {
                strPrefix = xml.attributes().value(QStringLiteral("prefix")).toString();
            } else if (xml.name() == QStringLiteral("file")) {
                const QString strAlias = xml.attributes().value(QStringLiteral("alias")).toString();
                const QString strName = strAlias.isEmpty() ? xml.readElementText() : strAlias;
                const QString strPath = strPrefix + QLatin1Char('/') + strName;
                const auto [it, bNew] = given.emplace(strPath, strQrc);
                EXPECT_TRUE(bNew) << strPath.toStdString() << " in " << strQrc.toStdString() << " and "
                                  << it->second.toStdString();
            }
        }
        EXPECT_FALSE(xml.hasError()) << strQrc.toStdString();
    }
    EXPECT_GE(nFiles, 3);
    EXPECT_EQ(given.count(QStringLiteral("/PNG/153")), 1u);
}

} // namespace
