#include "model/Global.h"
