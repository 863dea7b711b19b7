#include "platform/qt/Toolkit.h"
