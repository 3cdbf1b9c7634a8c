/*
 * Hands the process's arguments to LazarixMain and returns its exit code.
 */
#include "watchdog/Lazarix.h"

int main(int argc, char **argv)
{
    return LazarixMain(argc, argv);
}
