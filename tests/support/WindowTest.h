// Helpers for the window tests: the whole shared state back to its process-start
// values, the windows created afresh, start and particle-set files written byte by byte.
#pragma once

#include <cstdint>
#include <string>

class TMainForm;

// Destroys the windows and sets every shared variable, module switch and the engine's
// settings block and hooks back to what they are when the process starts.
void ResetSharedState();

// ResetSharedState, then a new main window (its creation handler runs inside).
TMainForm* CreateMainWindow();

// Shows the main window and makes it the active window, as shortcuts and the focus
// need; false when the window system did not activate it.
bool ShowActive();

// The start file's content ("" leaves it empty); RemoveStartFile deletes it. Other
// files: WriteBytes, ReadBytes and PathExists of FileFixtures.h.
void WriteStartFileContent(const std::string& content);
void RemoveStartFile();

// A particle-set record of 3776 bytes, built field by field.
class TRecordBytes {
 public:
  TRecordBytes();
  TRecordBytes& Parameter(int index, long double value);  // 0 dt, 1 A1 ... 10 F2
  TRecordBytes& Particle(int i, long double x, long double y, long double z,
                         long double ux = 0, long double uy = 0, long double uz = 0);
  std::string Bytes;
};

// A set the view cannot draw: one particle at a quiet NaN position, one beside it.
std::string UndrawableSetBytes();
