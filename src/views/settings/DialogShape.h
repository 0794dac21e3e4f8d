#pragma once

#include <QPainterPath>
#include <QWidget>

namespace quillbay {

/** The settings dialog's corner radius. */
inline constexpr int settingsDialogRadius = 8;

/**
 * The settings dialog's rounded outline in `inside`'s coordinates, so that a child which
 * fills its box up to the dialog's edge (a selected row in a corner) keeps the round corners.
 * The whole widget when it is not inside the dialog.
 */
inline QPainterPath settingsDialogShape(const QWidget *inside)
{
    QPainterPath path;
    const QWidget *dialog = inside;
    while (dialog && dialog->objectName() != QLatin1String("SettingsDialog")) {
        dialog = dialog->parentWidget();
    }
    if (!dialog) {
        path.addRect(inside->rect());
        return path;
    }
    const QPoint offset = inside->mapTo(dialog, QPoint(0, 0));
    path.addRoundedRect(QRectF(dialog->rect()).translated(-offset), settingsDialogRadius, settingsDialogRadius);
    return path;
}

} // namespace quillbay
