#include "game/game.h"

int main()
{
    Game game(0);
    game.run();
    return 0;
}
