#pragma once

#include <QWidget>

namespace quillbay {

/** The column beside the workspace panel that slides open to show a second tree; shut at start. */
class BoardPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int openWidth = 200;

    explicit BoardPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quillbay
