#include "ui/About.h"

TAboutBox* AboutBox = nullptr;
