#ifndef GAME_H
#define GAME_H
#include "base/xbase.h"
#endif
