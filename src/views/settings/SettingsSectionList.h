#pragma once

#include <QListWidget>

namespace quillbay {

/**
 * The desktop layout's column of section titles: compact rows, the selected one filled with
 * the theme's `containerColor1`, a line in the divider colour along the right edge. Pressing a
 * row sends `sectionPressed`; the view decides what is selected.
 */
class SettingsSectionList : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 200;
    static constexpr int rowHeight = 40;
    /** The accent bar at the start of the selected row. */
    static constexpr int selectionBarWidth = 4;

    SettingsSectionList(const QStringList &titles, QWidget *parent = nullptr);

    /** Marks the row as selected without sending `sectionPressed`. */
    void setSelectedIndex(int index);

Q_SIGNALS:
    void sectionPressed(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyTheme();

    QColor m_text;
    QColor m_hover;
};

} // namespace quillbay
