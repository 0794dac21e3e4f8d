#pragma once

// Helpers for the tests of widgets. Header-only, so that the core tests' support library does not
// link Qt Widgets; only tests registered as UI tests include this.

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace quillbay::test {

/** The first push button below `screen` whose text is exactly `label`; null when there is none. */
inline QPushButton *buttonLabelled(QWidget *screen, const QString &label)
{
    for (QPushButton *button : screen->findChildren<QPushButton *>()) {
        if (button->text() == label) {
            return button;
        }
    }
    return nullptr;
}

/** The texts of every label below `screen`, in the order the widgets were made. */
inline QStringList labelTexts(QWidget *screen)
{
    QStringList texts;
    for (QLabel *label : screen->findChildren<QLabel *>()) {
        texts << label->text();
    }
    return texts;
}

} // namespace quillbay::test
