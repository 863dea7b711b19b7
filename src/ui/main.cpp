/*
 * The program's entry hands its arguments to ProgramStart.
 */
#include "ui/ProgramStart.h"

int main(int argc, char** argv) { return ProgramStart(argc, argv); }
