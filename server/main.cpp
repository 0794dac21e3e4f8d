#include "CommandLine.h"

int main(int argc, char **argv)
{
    return quillbayserver::runCommandLine(argc, argv);
}
