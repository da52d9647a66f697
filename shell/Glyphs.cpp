#include "Glyphs.h"

#include <QPainter>
#include <QString>
#include <QSvgRenderer>

// The pictures are compiled into this static library; make sure they are registered.
static void InitShellResources() {
    Q_INIT_RESOURCE(Shell);
}

namespace harvix {

namespace {

QPixmap Render(const QString& Resource, int Size);

void EnsureResources() {
    static const bool Done = (InitShellResources(), true);
    (void)Done;
}

QPixmap Render(const QString& Resource, int Size) {
    EnsureResources();
    QPixmap Picture(Size, Size);
    Picture.fill(Qt::transparent);
    QSvgRenderer Renderer(Resource);
    if (Renderer.isValid()) {
        QPainter Painter(&Picture);
        Renderer.render(&Painter);
    }
    return Picture;
}

} // namespace

QPixmap GlyphPixmap(int Index) {
    return Render(QStringLiteral(":/glyphs/%1.svg").arg(Index), GlyphSize);
}

QIcon GlyphIcon(int Index) {
    const QPixmap Picture = GlyphPixmap(Index);
    QIcon Icon;
    Icon.addPixmap(Picture, QIcon::Normal);
    Icon.addPixmap(Picture, QIcon::Active);
    Icon.addPixmap(Picture, QIcon::Selected);
    Icon.addPixmap(Picture, QIcon::Disabled);
    return Icon;
}

QPixmap ProductPicture(int Size) {
    return Render(QStringLiteral(":/harvix.svg"), Size);
}

} // namespace harvix
