// Renders the application's SVG icon to a square PNG for the desktop's icon theme:
//   tandor_render_icon <icon.svg> <icon.png> <side>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <cstdio>

// Exits with 2 for a wrong argument count and with 1 when the icon cannot be read or the PNG
// cannot be written.
int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fputs("usage: tandor_render_icon <icon.svg> <icon.png> <side>\n", stderr);
        return 2;
    }
    // toInt() gives 0 for text that is no number, so the test for side <= 0 also catches "abc".
    const int side = QString::fromLocal8Bit(argv[3]).toInt();
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid() || side <= 0) {
        std::fputs("tandor_render_icon: cannot read the icon\n", stderr);
        return 1;
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which would show wherever the icon draws nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fputs("tandor_render_icon: cannot write the PNG\n", stderr);
        return 1;
    }
    return 0;
}
