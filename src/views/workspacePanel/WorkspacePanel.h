#pragma once

#include <QWidget>

namespace quillbay {

/**
 * The column that shows the open workspace. Its width starts at 250 and follows the panel
 * divider, kept between 200 and 500 logical pixels. Registers itself in the service locator.
 */
class WorkspacePanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr double initialWidth = 250;
    static constexpr double minimumPanelWidth = 200;
    static constexpr double maximumPanelWidth = 500;

    explicit WorkspacePanel(QWidget *parent = nullptr);

    double panelWidth() const { return m_width; }

    void handleDragStart();
    void handleDragUpdate(double dx);
    void handleDragEnd();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyWidth();

    double m_width = initialWidth;
};

} // namespace quillbay
