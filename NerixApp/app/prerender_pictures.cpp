// Renders each SVG picture to the PNG the program loads in its place (pairs of arguments: the SVG,
// then the PNG). The program decodes the PNGs at start-up instead of drawing the SVGs; the target
// prerender_pictures runs this over NerixApp/mainwnd/pictures after a drawing changed.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

// The picture as CGdiPlusBitmapResource draws an SVG: at its own size, on transparency.
QImage Render(const QString& strSvgPath) {
    QSvgRenderer renderer(strSvgPath);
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

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 3 || arguments.size() % 2 == 0) {
        std::fprintf(stderr, "usage: nerix_prerender_pictures <svg> <png> [<svg> <png> ...]\n");
        return 2;
    }
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        const QImage image = Render(arguments[i]);
        if (image.isNull() || !image.save(arguments[i + 1], "PNG", 9)) {
            std::fprintf(stderr, "cannot render %s to %s\n", qPrintable(arguments[i]),
                         qPrintable(arguments[i + 1]));
            return 1;
        }
    }
    return 0;
}
