# Tests of scores/.
