#pragma once

#include "app/NoticeScreen.h"

namespace quillbay {

/**
 * Shown when the configuration file exists but cannot be read, instead of an empty window. It
 * names the file and the error; "Reset to defaults" keeps the broken file beside the new one.
 */
class ConfigErrorScreen : public NoticeScreen
{
    Q_OBJECT

public:
    ConfigErrorScreen(const QString &configFile, const QString &error, QWidget *parent = nullptr);

Q_SIGNALS:
    void resetRequested();
    void exitRequested();
};

} // namespace quillbay
