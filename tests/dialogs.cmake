# Tests of dialogs/.
