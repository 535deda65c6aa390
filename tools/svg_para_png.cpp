// Converte desenhos SVG em PNG com fundo transparente, usando o QtSvg.
// Uso: svg_para_png <lista>  — cada linha da lista: entrada.svg<TAB>saida.png<TAB>largura<TAB>altura
// Compilação (feita por scripts/gerar_icones.py):
//   g++ -std=c++20 -fPIC svg_para_png.cpp $(pkg-config --cflags --libs Qt6Svg Qt6Gui Qt6Core)
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: svg_para_png <lista>\n");
        return 2;
    }
    QFile lista(QString::fromLocal8Bit(argv[1]));
    if (!lista.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "não consegui abrir a lista\n");
        return 2;
    }
    QTextStream in(&lista);
    int falhas = 0;
    while (!in.atEnd()) {
        const QStringList c = in.readLine().split(u'\t');
        if (c.size() != 4)
            continue;
        QSvgRenderer svg(c[0]);
        if (!svg.isValid()) {
            std::fprintf(stderr, "SVG inválido: %s\n", qPrintable(c[0]));
            ++falhas;
            continue;
        }
        QImage img(c[2].toInt(), c[3].toInt(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            svg.render(&p, QRectF(0, 0, img.width(), img.height()));
        }
        if (!img.convertToFormat(QImage::Format_ARGB32).save(c[1], "PNG")) {
            std::fprintf(stderr, "falha ao gravar %s\n", qPrintable(c[1]));
            ++falhas;
        }
    }
    return falhas == 0 ? 0 : 1;
}
