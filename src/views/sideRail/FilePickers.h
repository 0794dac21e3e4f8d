#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

namespace quillbay {

/**
 * The platform's pickers the rail asks with: one image file, or one folder under a title. An
 * empty answer means nothing was picked. The window uses `DesktopFilePickers`; tests answer with
 * their own.
 */
class FilePickers
{
public:
    virtual ~FilePickers();

    /** One image file (png, jpg, jpeg, gif, bmp); empty when cancelled. */
    virtual QCoro::Task<QString> pickImageFile(QWidget *parent) = 0;
    /** One existing folder; empty when cancelled. */
    virtual QCoro::Task<QString> pickFolder(QWidget *parent, QString title) = 0;
};

/** The toolkit's file dialogs, shown without a nested event loop. */
class DesktopFilePickers : public FilePickers
{
public:
    QCoro::Task<QString> pickImageFile(QWidget *parent) override;
    QCoro::Task<QString> pickFolder(QWidget *parent, QString title) override;
};

} // namespace quillbay
