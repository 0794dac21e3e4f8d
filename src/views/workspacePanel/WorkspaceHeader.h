#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace quillbay {

/**
 * The top of the workspace panel: the workspace's name and, while one is loaded, a toolbar with
 * a folder-copy button (no action yet), the search toggle and the plus button, which opens the
 * add menu at its own centre.
 */
class WorkspaceHeader : public QWidget
{
    Q_OBJECT

public:
    explicit WorkspaceHeader(QWidget *parent = nullptr);

    /** Redraws from the panel's state. */
    void setState(const QString &name, bool isLoaded, bool isSearchVisible);

    QLabel *nameLabel() const { return m_name; }
    QToolButton *searchButton() const { return m_search; }
    QToolButton *addButton() const { return m_add; }

Q_SIGNALS:
    void searchToggled();
    /** The plus button was pressed; `windowPoint` is its centre in window coordinates. */
    void addMenuRequested(QPoint windowPoint);

protected:
    /** A theme change installs a new palette: the icons are drawn again in its colours. */
    void changeEvent(QEvent *event) override;

private:
    void applyIcons();

    bool m_searchVisible = false;
    QLabel *m_name = nullptr;
    QWidget *m_toolbar = nullptr;
    QToolButton *m_copy = nullptr;
    QToolButton *m_search = nullptr;
    QToolButton *m_add = nullptr;
};

} // namespace quillbay
