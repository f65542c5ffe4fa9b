/* A sample end-of-game add-on: it prints the result of the game. */
#include <stdio.h>

#include "zorpwack_addon.h"

long zorpwack_end_game(long zorps, long shots)
{
    printf("zorpwack_end_game: %ld zorps exterminated with %ld shots\n", zorps, shots);
    fflush(stdout);
    return 0;
}
