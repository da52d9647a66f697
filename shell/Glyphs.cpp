#include "Glyphs.h"

#include <QIconEngine>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cmath>

// The pictures are compiled into this static library; make sure they are registered.
static void InitShellResources() {
    Q_INIT_RESOURCE(Shell);
}

namespace harvix::shell {

namespace {

void EnsureResources() {
    static const bool Done = (InitShellResources(), true);
    (void)Done;
}

// Size in device pixels; the picture is drawn at that resolution, never scaled up from a
// smaller one.
QPixmap Render(const QString& Resource, QSize Size, qreal Ratio) {
    EnsureResources();
    QPixmap Picture(Size);
    Picture.fill(Qt::transparent);
    QSvgRenderer Renderer(Resource);
    if (Renderer.isValid()) {
        QPainter Painter(&Picture);
        Renderer.render(&Painter);
    }
    Picture.setDevicePixelRatio(Ratio);
    return Picture;
}

QSize DevicePixels(QSize Size, qreal Ratio) {
    return QSize(static_cast<int>(std::lround(Size.width() * Ratio)),
                 static_cast<int>(std::lround(Size.height() * Ratio)));
}

// Draws the SVG afresh for every size and device pixel ratio asked for. Every mode shows the
// same picture: a disabled button keeps its coloured glyph.
class TSvgIconEngine final : public QIconEngine {
public:
    explicit TSvgIconEngine(QString Resource) : FResource(std::move(Resource)) {}

    void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode, QIcon::State) override {
        EnsureResources();
        QSvgRenderer Renderer(FResource);
        if (Renderer.isValid())
            Renderer.render(Painter, Rect);
    }
    QPixmap pixmap(const QSize& Size, QIcon::Mode, QIcon::State) override {
        return Render(FResource, Size, 1.0);
    }
    // Size is already in device pixels here.
    QPixmap scaledPixmap(const QSize& Size, QIcon::Mode, QIcon::State, qreal Scale) override {
        return Render(FResource, Size, Scale > 0 ? Scale : 1.0);
    }
    QSize actualSize(const QSize& Size, QIcon::Mode, QIcon::State) override { return Size; }
    QIconEngine* clone() const override { return new TSvgIconEngine(FResource); }
    QString key() const override { return QStringLiteral("harvix-svg"); }

private:
    QString FResource;
};

QString GlyphResource(int Index) {
    return QStringLiteral(":/glyphs/%1.svg").arg(Index);
}

const QString ProductResource = QStringLiteral(":/harvix.svg");

} // namespace

QPixmap GlyphPixmap(int Index, qreal Ratio) {
    return Render(GlyphResource(Index), DevicePixels(QSize(GlyphSize, GlyphSize), Ratio), Ratio);
}

QIcon GlyphIcon(int Index) {
    return QIcon(new TSvgIconEngine(GlyphResource(Index)));
}

QPixmap ProductPicture(int Size, qreal Ratio) {
    return Render(ProductResource, DevicePixels(QSize(Size, Size), Ratio), Ratio);
}

QIcon ProductIcon() {
    return QIcon(new TSvgIconEngine(ProductResource));
}

} // namespace harvix::shell
