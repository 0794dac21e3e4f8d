#include "widgets/fileTree/TreeGlyphs.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quillbay::TreeGlyphs {

namespace {

// Drawn on a 16-unit grid, scaled to the pixmap.
void drawFolder(QPainter &p, qreal dx = 0, qreal dy = 0)
{
    QPainterPath path;
    path.moveTo(2 + dx, 4 + dy);
    path.lineTo(6 + dx, 4 + dy);
    path.lineTo(7.5 + dx, 5.5 + dy);
    path.lineTo(14 + dx, 5.5 + dy);
    path.lineTo(14 + dx, 13 + dy);
    path.lineTo(2 + dx, 13 + dy);
    path.closeSubpath();
    p.drawPath(path);
}

void drawGlyph(QPainter &p, Glyph glyph)
{
    switch (glyph) {
    case Glyph::folder:
        drawFolder(p);
        break;
    case Glyph::arrowRight:
        p.drawPolyline(QPolygonF({ QPointF(6, 4), QPointF(10, 8), QPointF(6, 12) }));
        break;
    case Glyph::arrowDown:
        p.drawPolyline(QPolygonF({ QPointF(4, 6), QPointF(8, 10), QPointF(12, 6) }));
        break;
    case Glyph::search:
    case Glyph::searchOff:
        p.drawEllipse(QPointF(7, 7), 4, 4);
        p.drawLine(QPointF(10, 10), QPointF(14, 14));
        if (glyph == Glyph::searchOff) {
            p.drawLine(QPointF(2, 2), QPointF(14, 14));
        }
        break;
    case Glyph::plus:
        p.drawLine(QPointF(8, 3), QPointF(8, 13));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
        break;
    case Glyph::folderCopy:
        p.drawPolyline(QPolygonF({ QPointF(1, 11), QPointF(1, 3), QPointF(4, 3) }));
        drawFolder(p, 1, 0);
        break;
    case Glyph::file:
        p.drawPolygon(QPolygonF({ QPointF(4, 2), QPointF(10, 2), QPointF(13, 5), QPointF(13, 14), QPointF(4, 14) }));
        break;
    }
}

QIcon drawIcon(Glyph glyph, const QColor &color, int size)
{
    QIcon result;
    for (const qreal ratio : { 1.0, 2.0 }) {
        QPixmap pixmap(QSize(size, size) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 16.0, size / 16.0);
        QPen pen(color, 1.4);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        drawGlyph(painter, glyph);
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}

} // namespace

QIcon icon(Glyph glyph, const QColor &color, int size)
{
    // Every folder row shows two glyphs; drawn anew, each row would paint four pixmaps. Never
    // destroyed, like the other icon caches: pixmaps must not outlive the GUI application.
    static auto *const cache = new QHash<QString, QIcon>();
    const QString key = QStringLiteral("%1_%2_%3").arg(static_cast<int>(glyph)).arg(color.rgba()).arg(size);
    auto found = cache->constFind(key);
    if (found == cache->constEnd()) {
        found = cache->insert(key, drawIcon(glyph, color, size));
    }
    return *found;
}

} // namespace quillbay::TreeGlyphs
