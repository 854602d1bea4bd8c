//------------------------------------------------------------------------------
//  scholixflorantis [-forcetaskset N] [-failsave] [-open FILE]: the game.
//------------------------------------------------------------------------------
#include "app/gameprogram.h"

int main(int argc, char** argv)
{
    return x_gamemain(argc, argv);
}
