#include "app/Application.h"

int main(int argc, char *argv[])
{
    return quillbay::runQuillbay(argc, argv);
}
