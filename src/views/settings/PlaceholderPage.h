#pragma once

#include <QStringList>
#include <QWidget>

namespace quillbay {

/**
 * A settings page that has nothing to set yet: a title in the large title style, 16 pixels of
 * space, then its lines, 8 pixels apart, all in a left-aligned column.
 */
class PlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    PlaceholderPage(const QString &title, const QStringList &lines, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QStringList lines() const { return m_lines; }

private:
    QString m_title;
    QStringList m_lines;
};

/** The page of a section whose settings are not part of the application yet. */
class NotBuiltPage : public QWidget
{
    Q_OBJECT

public:
    explicit NotBuiltPage(QWidget *parent = nullptr);
};

} // namespace quillbay
