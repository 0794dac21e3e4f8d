#pragma once

#include "widgets/fileTree/HoverableContainer.h"

#include <QIcon>
#include <QString>

namespace quillbay {

/**
 * The row of one file: its kind's icon and its name without the last extension. A click opens
 * the file in the content panel; the row is selected while the content panel shows this very
 * path, and follows it as it changes. Right click: the file menu and "Open As:". The row draws
 * its icon and name itself: a big listing makes one widget per file, not one per part.
 */
class FileTreeItem : public HoverableContainer
{
    Q_OBJECT

public:
    FileTreeItem(QString file, QWidget *parent = nullptr);

    QString file() const { return m_file; }
    /** The shown name: the file name without its last extension. */
    QString shownName() const;

    /** Wide enough for the whole name; the row may shrink to its icon, eliding the name. */
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /** Opens the file in the content panel, shutting an open-less board first; the open file stays as it is. */
    void loadFileInContentFolder();

protected:
    void onClick(Qt::KeyboardModifiers modifiers) override;
    void onRightClick(QPoint windowPoint) override;
    void onDragStart(QPoint grabOffset) override;
    bool acceptsEntity(const QString &entity) const override;
    void onEntityDropped(const QString &entity) override;
    void onDesktopDropped(const QStringList &paths) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _followContentPanel();
    void _showOpenAsMenu(QPoint windowPoint);

    QString m_file;
    QString m_name;
    QIcon m_icon;
};

} // namespace quillbay
