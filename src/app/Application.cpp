#include "app/Application.h"

#include <QApplication>

namespace quillbay {

int runQuillbay(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return 0;
}

} // namespace quillbay
