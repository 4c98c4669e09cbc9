/*
 * Passes the command line to ProgramEntry; its result is the exit status.
 */
#include "program_entry.h"

int main(int argc, char** argv) { return zorvek::ProgramEntry(argc, argv); }
