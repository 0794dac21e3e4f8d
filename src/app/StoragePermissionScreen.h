#pragma once

#include "app/NoticeScreen.h"

namespace quillbay {

/** Replaces the main window when the workspaces folder cannot be prepared. */
class StoragePermissionScreen : public NoticeScreen
{
    Q_OBJECT

public:
    explicit StoragePermissionScreen(QWidget *parent = nullptr);

Q_SIGNALS:
    void exitRequested();
};

} // namespace quillbay
