/*
 * Hands the process arguments to Entry::main and returns its status.
 */
#include "app/entry.h"

int main(int argc, char **argv)
{
    return Entry::main(argc, argv);
}
