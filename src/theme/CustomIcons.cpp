#include "theme/CustomIcons.h"

#include "theme/CustomColors.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <map>

namespace quillbay {

namespace {

// Each icon is drawn for ordinary and for double-density screens, so it stays crisp on HiDPI
// displays without being scaled up from 14 pixels.
constexpr int kDevicePixelRatios[] = { 1, 2 };

QPixmap renderTinted(QSvgRenderer &renderer, const QColor &color, int devicePixelRatio)
{
    const int side = CustomIcons::kIconSize * devicePixelRatio;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, side, side));
        // Keeps the drawing's coverage (its alpha) and replaces every colour with the tint.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon createIcon(const QString &name, const QColor &color)
{
    const QString asset = QStringLiteral(":/assets/icons/%1.svg").arg(name);
    if (!QFile::exists(asset)) {
        return QIcon();
    }
    QSvgRenderer renderer(asset);
    if (!renderer.isValid()) {
        return QIcon();
    }
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QIcon icon;
    for (const int ratio : kDevicePixelRatios) {
        icon.addPixmap(renderTinted(renderer, color, ratio));
    }
    return icon;
}

} // namespace

const QIcon &CustomIcons::getIcon(const QString &name, const CustomColors &colors)
{
    // A node-based map, so references handed out stay valid as the cache grows. It is never
    // cleared and deliberately never destroyed: pixmaps must not outlive the GUI application,
    // which is gone by the time function-local statics are torn down.
    static auto *const cache = new std::map<QString, QIcon>();

    // The tint is part of the key: after a theme change the icons are drawn in its colour, so
    // an icon made for a dark panel does not stay, faint, on a light one. The themes in use are
    // few, so the cache stays small.
    const QString key = name + QLatin1Char('_') + colors.iconColor.name(QColor::HexArgb);
    auto found = cache->find(key);
    if (found == cache->end()) {
        found = cache->emplace(key, createIcon(name, colors.iconColor)).first;
    }
    return found->second;
}

} // namespace quillbay
