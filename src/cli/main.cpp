#include "cli/SyncMain.h"

int main(int argc, char *argv[])
{
    return quillbay::runQuillbaySync(argc, argv);
}
