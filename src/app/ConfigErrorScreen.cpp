#include "app/ConfigErrorScreen.h"

#include <QPushButton>

namespace quillbay {

ConfigErrorScreen::ConfigErrorScreen(const QString &configFile, const QString &error, QWidget *parent)
    : NoticeScreen(QStringLiteral("Settings File Unreadable"),
        QStringLiteral("Quillbay cannot read its settings file:\n%1\n\n%2\n\n\"Reset to defaults\" keeps "
                       "this file beside the new one (renamed to end in \".broken-\" and the time), "
                       "then starts with the default settings.")
            .arg(configFile, error),
        parent)
{
    setObjectName(QStringLiteral("ConfigErrorScreen"));
    connect(addButton(QStringLiteral("Reset to defaults")), &QPushButton::clicked, this,
        &ConfigErrorScreen::resetRequested);
    connect(addButton(QStringLiteral("Exit")), &QPushButton::clicked, this, &ConfigErrorScreen::exitRequested);
}

} // namespace quillbay
