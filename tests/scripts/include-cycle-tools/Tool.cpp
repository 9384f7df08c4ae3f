/*
 * Returns success at once; its one dependency is the upper header.
 */
#include "upper/Upper.h"

int main() {
    return 0;
}
