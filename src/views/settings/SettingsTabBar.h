#pragma once

#include <QStringList>
#include <QWidget>

namespace quillbay {

/**
 * The narrow layout's row of section titles, 60 pixels high: every title takes an equal share
 * of the width, in the small body style; the selected one is filled with `containerColor1` and
 * underlined in the primary colour. A line in the divider colour runs along the bottom.
 */
class SettingsTabBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 60;
    static constexpr int underline = 3;

    explicit SettingsTabBar(const QStringList &titles, QWidget *parent = nullptr);

    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    /** The box of one title, in the bar's coordinates. */
    QRect tabRect(int index) const;
    int count() const { return int(m_titles.size()); }
    /** The index of the title under the position; -1 when there is none. */
    int tabAt(QPoint position) const;
    /** The title as drawn in a box of the width: whole, or cut short with an ellipsis. */
    QString shownTitle(int index, int width) const;

Q_SIGNALS:
    void sectionPressed(int index);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QStringList m_titles;
    int m_selected = -1;
};

} // namespace quillbay
