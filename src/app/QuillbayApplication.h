#pragma once

#include <QApplication>

namespace quillbay {

/**
 * The toolkit object, with the toolkit error hook: an error thrown from any event handler
 * (layout, painting, input, timers) is written to the console with its stack and counts as
 * handled, so the process goes on.
 */
class QuillbayApplication : public QApplication
{
    Q_OBJECT

public:
    QuillbayApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace quillbay
