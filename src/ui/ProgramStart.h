#pragma once

// The program's main block: title, the three windows in order, the message loop.
int ProgramStart(int argc, char** argv);
