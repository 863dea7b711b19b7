/*
 * Turns every key that cannot belong to a number into Escape.
 */
#include "platform/qt/KeyFilter.h"

void NumericKeyFilter(char& Key) {
  const bool passes = (Key >= '0' && Key <= '9') || Key == 8 || Key == ',' || Key == '-' || Key == '.';
  if (!passes) Key = 27;
}
