/*
 * Hands the whole process to run(), which does not return.
 */
#include "run.hpp"

int main() { pel::host::run(); }
