#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace quillbay {

/**
 * A workspace's round 32 × 32 face in the settings table: its picture (the first picture file in
 * listing order inside its `.config` folder) scaled to cover the circle, or, without one or
 * when it cannot be loaded, its initials in bold at size 16.
 */
class WorkspaceAvatar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int diameter = 32;

    WorkspaceAvatar(const QString &folder, const QString &name, QWidget *parent = nullptr);

    /**
     * The initials as the table shows them, from the name unchanged (no upper-casing): white
     * space runs collapsed and trimmed, "Untitled" when nothing is left, then the first
     * character of each of the first two words. "my notes" gives "mn".
     */
    static QString initials(const QString &name);

    /** The picture file shown, or the empty text when the initials show. */
    QString pictureFile() const { return m_pixmap.isNull() ? QString() : m_pictureFile; }
    QString shownInitials() const { return m_initials; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_pictureFile;
    QPixmap m_pixmap;
    QString m_initials;
};

} // namespace quillbay
