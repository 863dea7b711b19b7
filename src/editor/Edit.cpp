#include "editor/Edit.h"
