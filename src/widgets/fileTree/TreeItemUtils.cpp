#include "widgets/fileTree/TreeItemUtils.h"

#include "platform/Background.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/ServiceLocator.h"
#include "services/FileManager.h"
#include "theme/AppTheme.h"
#include "theme/CustomColors.h"
#include "theme/CustomIcons.h"
#include "views/workspacePanel/WorkspacePanel.h"
#include "widgets/fileTree/FileTreeUtils.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QWidget>

namespace quillbay::TreeItemUtils {

namespace {

void copyFileReplacing(const QString &source, const QString &target)
{
    // Dropping a file into the folder it already lies in: removing the "old" copy first would
    // delete the only one.
    const QString sourceFile = QFileInfo(source).canonicalFilePath();
    if (!sourceFile.isEmpty() && sourceFile == QFileInfo(target).canonicalFilePath()) {
        return;
    }
    // Replaced in one step: removing the old file first would lose it when the copy then fails.
    copyFileAtomically(source, target);
}

void copyTree(const QString &source, const QString &target)
{
    if (!QDir().mkpath(target)) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot create folder %1").arg(target));
    }
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isDir() || !sourceInfo.isReadable()) {
        throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot list folder %1").arg(source));
    }
    const QFileInfoList entries
        = QDir(source).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString destination = Paths::join(target, entry.fileName());
        if (entry.isDir()) {
            copyTree(entry.filePath(), destination);
        } else if (entry.isFile()) {
            copyFileReplacing(entry.filePath(), destination);
        }
    }
}

} // namespace

QMimeData *entityMimeData(const QString &entity)
{
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(entityMimeType), entity.toUtf8());
    return data;
}

std::optional<QString> entityOf(const QMimeData *data)
{
    if (data == nullptr || !data->hasFormat(QString::fromLatin1(entityMimeType))) {
        return std::nullopt;
    }
    const QString entity = QString::fromUtf8(data->data(QString::fromLatin1(entityMimeType)));
    if (entity.isEmpty()) {
        return std::nullopt;
    }
    return entity;
}

QStringList desktopPathsOf(const QMimeData *data)
{
    QStringList paths;
    if (data == nullptr || entityOf(data) || !data->hasUrls()) {
        return paths;
    }
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile()) {
            paths.append(QDir::cleanPath(url.toLocalFile()));
        }
    }
    return paths;
}

QPixmap dragChip(const QIcon &icon, const QString &name, qreal devicePixelRatio)
{
    const CustomColors colors = customColors();
    QFont font;
    const QFontMetrics metrics(font);
    const int iconSize = CustomIcons::kIconSize + 2;
    const int padding = 8;
    const QSize size(
        padding * 3 + iconSize + metrics.horizontalAdvance(name), std::max(iconSize, metrics.height()) + 12);
    QPixmap chip(size * devicePixelRatio);
    chip.setDevicePixelRatio(devicePixelRatio);
    chip.fill(Qt::transparent);
    QPainter painter(&chip);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(shape, colors.containerColor1);
    painter.setPen(QColor(colors.iconColor.red(), colors.iconColor.green(), colors.iconColor.blue(), 60));
    painter.drawPath(shape);
    icon.paint(&painter, QRect(padding, (size.height() - iconSize) / 2, iconSize, iconSize));
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    painter.setFont(font);
    painter.drawText(QRect(padding * 2 + iconSize, 0, size.width() - padding * 2 - iconSize, size.height()),
        Qt::AlignVCenter | Qt::AlignLeft, name);
    return chip;
}

void startRowDrag(QWidget *row, const QString &entity, const QIcon &icon, const QString &name, QPoint grabOffset)
{
    auto *drag = new QDrag(row);
    drag->setMimeData(entityMimeData(entity));
    const QPixmap chip = dragChip(icon, name, row->devicePixelRatioF());
    drag->setPixmap(chip);
    const QSize chipSize = chip.deviceIndependentSize().toSize();
    drag->setHotSpot(
        QPoint(std::clamp(grabOffset.x(), 0, chipSize.width()), std::clamp(grabOffset.y(), 0, chipSize.height())));
    drag->exec(Qt::MoveAction);
}

void refuseIntoItself(const QString &source, const QString &folder, const QString &verb)
{
    if (QFileInfo(source).isDir() && Paths::isSameOrInside(folder, source)) {
        throw Exception(ErrorKind::InvalidInput, QStringLiteral("Cannot %1 folder %2 into itself").arg(verb, source));
    }
}

QCoro::Task<void> handleDragAccept(QString entity, QString folder, std::function<void()> completion)
{
    try {
        refuseIntoItself(entity, folder, QStringLiteral("move"));
        FileManager::instance().moveFileEntity(entity, Paths::join(folder, Paths::lastSegment(entity)));
    } catch (const std::exception &error) {
        FileManager::showSnackBar(QStringLiteral("Error moving item: %1").arg(errorText(error)), true);
        co_return;
    }
    if (completion) {
        completion();
    }
}

QCoro::Task<void> copyDirectoryRecursively(QString source, QString target)
{
    const auto work = [source, target] { copyTree(source, target); };
    co_await runInBackground(work);
}

QCoro::Task<void> handleFileDrop(QStringList paths, QString folder, std::function<void()> completion)
{
    try {
        for (const QString &path : paths) {
            const QFileInfo info(path);
            if (!info.exists()) {
                continue;
            }
            const QString destination = Paths::join(folder, Paths::lastSegment(path));
            if (info.isDir()) {
                refuseIntoItself(path, folder, QStringLiteral("copy"));
                co_await copyDirectoryRecursively(path, destination);
            } else {
                const auto work = [path, destination] { copyFileReplacing(path, destination); };
                co_await runInBackground(work);
            }
        }
    } catch (const std::exception &error) {
        FileManager::showSnackBar(QStringLiteral("Error copying items: %1").arg(errorText(error)), true);
        co_return;
    }
    if (completion) {
        completion();
    }
}

void reloadWorkspace()
{
    if (ServiceLocator::isRegistered<WorkspacePanel>()) {
        ServiceLocator::get<WorkspacePanel>()->reloadWorkSpace();
    }
}

} // namespace quillbay::TreeItemUtils
