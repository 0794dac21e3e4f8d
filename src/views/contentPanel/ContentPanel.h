#pragma once

#include <QWidget>

namespace quillbay {

/** The right-hand box in which the open file's editor shows; takes all the remaining width. */
class ContentPanel : public QWidget
{
    Q_OBJECT

public:
    explicit ContentPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quillbay
