#pragma once

#include <QWidget>

namespace quillbay {

class GlyphButton;

/** The foot of the rail: the gear button that asks for the settings view. */
class BottomButtonList : public QWidget
{
    Q_OBJECT

public:
    static constexpr int iconSize = 24;

    explicit BottomButtonList(QWidget *parent = nullptr);

    GlyphButton *settingsButton() const { return m_settings; }

Q_SIGNALS:
    /** The gear was pressed: whoever hosts the settings view shows it. */
    void settingsRequested();

private:
    GlyphButton *m_settings = nullptr;
};

} // namespace quillbay
