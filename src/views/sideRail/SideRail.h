#pragma once

#include <QWidget>

namespace quillbay {

/** The narrow column at the window's left edge that holds the workspace buttons. */
class SideRail : public QWidget
{
    Q_OBJECT

public:
    static constexpr int railWidth = 60;

    explicit SideRail(QWidget *parent = nullptr);
};

} // namespace quillbay
