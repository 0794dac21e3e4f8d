#pragma once

#include <QWidget>

class QHBoxLayout;
class QPushButton;

namespace quillbay {

/**
 * A plain page with one centred dialog box (title, text, a row of text buttons), in the toolkit's
 * default look: it shows when start-up cannot go on, before any theme is loaded.
 */
class NoticeScreen : public QWidget
{
    Q_OBJECT

public:
    NoticeScreen(const QString &title, const QString &text, QWidget *parent = nullptr);

protected:
    /** Adds a text button to the box's button row and returns it. */
    QPushButton *addButton(const QString &label);

private:
    QHBoxLayout *m_buttons = nullptr;
};

} // namespace quillbay
