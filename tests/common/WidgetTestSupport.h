#pragma once

// Helpers for the tests of widgets. Header-only, so that the core tests' support library does not
// link Qt Widgets; only tests registered as UI tests include this.

#include "app/StartUp.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QWidget>
#include <QtTest>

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

/**
 * Clicks "Exit" on start-up's current screen and checks that start-up asks to end with exit code
 * 0. A failure here ends only this function: a caller with more to check after it looks at
 * QTest::currentTestFailed().
 */
inline void exitEndsWithCodeZero(StartUp &startUp)
{
    QSignalSpy exit(&startUp, &StartUp::exitRequested);
    QPushButton *button = buttonLabelled(startUp.currentScreen(), "Exit");
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(exit.count(), 1);
    QCOMPARE(exit.first().first().toInt(), 0);
}

} // namespace quillbay::test
