#pragma once

#include "widgets/fileTree/HoverableContainer.h"

#include <QString>

namespace quillbay {

/**
 * The row of an entry that is neither a folder nor a regular file: a named pipe, a socket, a
 * device, or a link that leads nowhere. It shows the whole name and opens nothing: reading such
 * an entry can wait forever, and writing through a broken link would create its target
 * wherever it points. Right click offers only renaming and deleting, which act on the entry
 * itself. Drops land beside it, as on a file's row.
 */
class OtherEntryItem : public HoverableContainer
{
    Q_OBJECT

public:
    OtherEntryItem(QString path, QWidget *parent = nullptr);

    QString path() const { return m_path; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void onRightClick(QPoint windowPoint) override;
    bool acceptsEntity(const QString &entity) const override;
    void onEntityDropped(const QString &entity) override;
    void onDesktopDropped(const QStringList &paths) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_path;
    QString m_name;
};

} // namespace quillbay
