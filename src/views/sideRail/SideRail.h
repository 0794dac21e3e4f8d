#pragma once

#include <QWidget>

#include <memory>

namespace quillbay {

class BottomButtonList;
class FilePickers;
class SideRailButtonList;

/**
 * The narrow column at the window's left edge: the workspace buttons, which take all the height
 * they can and scroll, and below them the settings button. 8 pixels of padding on the left and
 * at the bottom.
 */
class SideRail : public QWidget
{
    Q_OBJECT

public:
    static constexpr int railWidth = 60;
    static constexpr int padding = 8;

    explicit SideRail(QWidget *parent = nullptr);

    SideRailButtonList *buttonList() const { return m_buttons; }
    BottomButtonList *bottomList() const { return m_bottom; }
    /** The pickers the rail's buttons ask with; the toolkit's dialogs unless set. */
    void setFilePickers(std::shared_ptr<FilePickers> pickers);

private:
    SideRailButtonList *m_buttons = nullptr;
    BottomButtonList *m_bottom = nullptr;
};

} // namespace quillbay
