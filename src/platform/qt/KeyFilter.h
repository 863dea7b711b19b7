// The key filter of the numeric fields of both windows, bound to an edit field's
// OnKeyPress.
#pragma once

// Digits, Backspace, comma, minus and point pass; any other key becomes Escape (27),
// which the field does not insert.
void NumericKeyFilter(char& Key);
